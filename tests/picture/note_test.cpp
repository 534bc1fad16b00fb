/*
 * Tests the note beside a picture: FindNoteFile picks a regular file with the picture's stem and a
 * .txt extension in any letter case, ReadNote reads at most kMaxNoteBytes of it, and DecodeNote
 * chooses between UTF-8 and Shift_JIS and tidies the text. Each case builds its files in a fresh
 * TempDir. The lookup tests cover case preference, non-UTF-8 names, folders, fifos, devices and
 * links; the read tests cover missing and unreadable notes and characters cut at the read limit;
 * the decode test lists byte strings with the text each should give.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include "picture/note.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Writes the bytes exactly, creating or truncating the file.
void WriteText(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The name FindNoteFile gives for `picture` in `dir`, "" for none.
[[nodiscard]] std::string NoteNameFor(const TempDir& dir, const std::string& picture) {
    // Compares native filename bytes, so names that are not UTF-8 match byte for byte.
    const std::optional<fs::path> note = FindNoteFile(dir.path() / picture);
    if (!note) return "";
    EXPECT_EQ(note->parent_path(), dir.path());
    return note->filename().native();
}

// All-lower-case "txt" is preferred, then "TXT" over other mixes. The stem must match in case
// ("E.txt" is not found for "e.jpg"), while the picture's own extension may be in any case. A
// picture that is not a JPEG by name gets no note.
TEST(NoteLookup, TakesAnyLetterCaseOfTxtBesideThePictureAndOnlyRegularFiles) {
    const struct {
        const char* what;
        std::string picture;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string expected;
    } cases[] = {
        {"lower case beside upper case", "01_q.JPG", {"01_q.txt"}, {}, "01_q.txt"},
        {"upper case beside lower case", "a.jpg", {"a.TXT"}, {}, "a.TXT"},
        {"mixed case", "b.Jpg", {"b.tXt"}, {}, "b.tXt"},
        {"of several, lower case first", "c.jpg", {"c.TXT", "c.Txt", "c.txt"}, {}, "c.txt"},
        {"of several without lower case, upper case", "d.jpg", {"d.tXt", "d.TXT"}, {}, "d.TXT"},
        {"none", "e.jpg", {"e.jpg.txt", "E.txt", "e.text", "e.txt~", "ee.txt"}, {}, ""},
        {"a folder is no note", "f.jpg", {}, {"f.txt"}, ""},
        {"a folder is passed over for a file", "g.jpg", {"g.Txt"}, {"g.txt"}, "g.Txt"},
        {"a name that is not UTF-8", "\xff\xfe\x80.jpg", {"\xff\xfe\x80.txt"}, {}, "\xff\xfe\x80.txt"},
        {"a Shift_JIS name",
         "\x93\x9a\x82\xa6.JPG",
         {"\x93\x9a\x82\xa6.Txt", "\x93\x9a.txt"},
         {},
         "\x93\x9a\x82\xa6.Txt"},
        {"not a picture's name", "h.png", {"h.txt"}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh directory per case, so one case's files never count in another.
        const TempDir dir;
        // The picture itself is an empty file; the lookup goes by the name alone.
        WriteText(dir.path() / c.picture, "");
        for (const std::string& name : c.files) WriteText(dir.path() / name, "note");
        // A folder named like a note must be passed over, whether or not a file in another case
        // stands beside it.
        for (const std::string& name : c.folders) fs::create_directory(dir.path() / name);
        EXPECT_EQ(NoteNameFor(dir, c.picture), c.expected);
    }
}

TEST(NoteLookup, FollowsLinksToFilesButNeverToAFifoOrADevice) {
    const TempDir dir;
    // A fifo opened for reading waits for a writer, so finding one as a note would hang ReadNote.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path() / "device.txt");
    // The .TXT name is a link to a device, and the .Txt name beside it is a regular file; the
    // lookup must skip the first and go on to the second rather than stop.
    fs::create_symlink("/dev/zero", dir.path() / "device_then_file.TXT");
    WriteText(dir.path() / "device_then_file.Txt", "read this");
    WriteText(dir.path() / "elsewhere", "linked");
    fs::create_symlink(dir.path() / "elsewhere", dir.path() / "link.txt");

    EXPECT_EQ(NoteNameFor(dir, "fifo.jpg"), "");
    EXPECT_EQ(NoteNameFor(dir, "device.jpg"), "");
    EXPECT_EQ(NoteNameFor(dir, "device_then_file.jpg"), "device_then_file.Txt");
    EXPECT_EQ(NoteNameFor(dir, "link.jpg"), "link.txt");
    // Nothing here waits for a writer or reads forever.
    const auto start = std::chrono::steady_clock::now();
    // Reading /dev/zero would never end, and the fifo would block; the two-second bound catches
    // either.
    EXPECT_EQ(ReadNote(dir.path() / "fifo.jpg"), QString());
    EXPECT_EQ(ReadNote(dir.path() / "device.jpg"), QString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(ReadNote(dir.path() / "device_then_file.jpg"), QStringLiteral("read this"));
    EXPECT_EQ(ReadNote(dir.path() / "link.jpg"), QStringLiteral("linked"));
}

TEST(NoteRead, AMissingNoteIsNone) {
    const TempDir dir;
    EXPECT_EQ(ReadNote(dir.path() / "a.jpg"), QString());
    // A folder that does not exist gives no note, not an error.
    EXPECT_EQ(ReadNote(dir.path() / "no folder" / "a.jpg"), QString());
}

// Permission denied needs a user that the file's mode keeps out. As root, a forked child drops
// to nobody (65534).
TEST(NoteRead, AnUnreadableNoteIsNone) {
    const TempDir dir;
    // Leaves the directory searchable by others, so the child that drops to nobody can reach the
    // files and only the files' modes decide.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    WriteText(dir.path() / "locked.txt", "secret");
    // Mode 0 keeps out every user but one who can override modes, which the child checks for
    // below.
    ASSERT_EQ(::chmod((dir.path() / "locked.txt").c_str(), 0), 0);
    WriteText(dir.path() / "open.txt", "for all");
    ASSERT_EQ(::chmod((dir.path() / "open.txt").c_str(), 0644), 0);

    // Flushes stdio before fork, so buffered output is not written once by each process.
    std::fflush(nullptr);
    // The child does the reading, so the parent, which may be root, keeps its privileges for the
    // rest of the run.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped first: after setuid to a non-root user, setgid would no longer be
        // allowed. Exit code 77 asks the parent to skip.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        if (::geteuid() == 0) ::_exit(77);
        // Someone with the power to override the mode (a capability) is not kept out.
        if (::access((dir.path() / "locked.txt").c_str(), R_OK) == 0) ::_exit(78);
        // _exit ends the child without running gtest's or the program's exit handlers; 1 and 2 say
        // which read went wrong.
        if (ReadNote(dir.path() / "open.jpg") != QStringLiteral("for all")) ::_exit(1);
        ::_exit(ReadNote(dir.path() / "locked.jpg").isEmpty() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int rc = WEXITSTATUS(status);
    // 77 and 78 from the child mean the test cannot be made here, not that it failed.
    if (rc == 77) GTEST_SKIP() << "cannot drop root privileges to nobody (65534) here";
    if (rc == 78) GTEST_SKIP() << "this user reads the file despite its mode (capabilities)";
    EXPECT_EQ(rc, 0) << "1: a readable note was not read, 2: the unreadable one was";
}

TEST(NoteRead, ReadsTheFirst64KiBAndKeepsACharacterCutThereOutOfTheEncodingsChoice) {
    const TempDir dir;
    // "あ" in UTF-8 astride the end of what is read, two bytes before it and one after: the
    // file goes on, so the rest is UTF-8.
    std::string utf8(kMaxNoteBytes - 2, 'a');
    // The three bytes of "あ" start two bytes before the limit, so the read ends one byte short of
    // the whole character.
    utf8 += "\xe3\x81\x82 and more";
    WriteText(dir.path() / "u.txt", utf8);
    // The two bytes of the cut character are dropped and the rest decodes as UTF-8, leaving only
    // the 'a's.
    EXPECT_EQ(ReadNote(dir.path() / "u.jpg"), QString(qsizetype(kMaxNoteBytes - 2), u'a'));
    // The same bytes as a whole file end in damaged UTF-8: Shift_JIS, its last two bytes one
    // character.
    WriteText(dir.path() / "v.txt", utf8.substr(0, kMaxNoteBytes));
    // The file now ends at the limit, so it is not cut and its last two bytes are bad UTF-8; as
    // Shift_JIS they form one character, giving kMaxNoteBytes - 2 letters plus one.
    const QString damaged = ReadNote(dir.path() / "v.jpg");
    EXPECT_EQ(damaged.size(), qsizetype(kMaxNoteBytes - 1));
    EXPECT_TRUE(damaged.startsWith(QString(qsizetype(kMaxNoteBytes - 2), u'a')));
    // Exactly 64 KiB of "あ" is not cut at all.
    std::string whole;
    while (whole.size() + 3 <= kMaxNoteBytes) whole += "\xe3\x81\x82";
    // Pads with kMaxNoteBytes % 3 'b's; if the limit is 65536 that is 21845 "あ" and one 'b', 21846
    // characters in all.
    whole += std::string(kMaxNoteBytes - whole.size(), 'b');
    WriteText(dir.path() / "w.txt", whole);
    EXPECT_EQ(ReadNote(dir.path() / "w.jpg").size(), qsizetype(kMaxNoteBytes / 3 + kMaxNoteBytes % 3));
}

TEST(NoteDecode, UTF8OrShiftJISTidiedForTheView) {
    // "答え：東京" in each encoding.
    const std::string utf8 = "\xe7\xad\x94\xe3\x81\x88\xef\xbc\x9a\xe6\x9d\xb1\xe4\xba\xac";
    // Each answer character is two bytes here, ten in all, where UTF-8 takes fifteen.
    const std::string sjis = "\x93\x9a\x82\xa6\x81\x46\x93\x8c\x8b\x9e";
    const QString answer = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // 64 KiB less one of "あ"s in Shift_JIS, then the lead byte of another.
    std::string sjisCut = "x";
    while (sjisCut.size() + 2 < kMaxNoteBytes) sjisCut += "\x82\xa0";
    // The string is "x", then pairs, then one lead byte, so its size minus those two bytes is
    // twice the number of "あ"s; at a limit of 65536 that is 32767 of them.
    sjisCut += '\x82';
    // 64 KiB of UTF-8 ending in the first three bytes of an emoji.
    std::string utf8Cut = std::string(kMaxNoteBytes - 3 - 3, 'a') + "\xe3\x81\x82" + "\xf0\x9f\x98";

    // The `cut` flag says the bytes stopped at the read limit, so a partial character at their end
    // may be dropped instead of choosing Shift_JIS. Other cases show a BOM dropped, CR and CRLF
    // becoming LF, control characters but tab and newline removed (U+0085 among them), a byte
    // Shift_JIS has no character for left out, blank lines trimmed from both ends, and an
    // ideographic space counted as blank.
    const struct {
        const char* what;
        std::string bytes;
        bool cut;
        QString expected;
    } cases[] = {
        {"empty", "", false, QString()},
        {"ASCII", "Answer: Tokyo", false, QStringLiteral("Answer: Tokyo")},
        {"UTF-8", utf8, false, answer},
        {"UTF-8 with a BOM", "\xef\xbb\xbf" + utf8, false, answer},
        {"a BOM alone", "\xef\xbb\xbf", false, QString()},
        {"Shift_JIS", sjis, false, answer},
        {"CP932's own: a circled one, a wave dash as Windows has it", "\x87\x40\x81\x60", false,
         QStringLiteral("①～")},
        {"an overlong form is not UTF-8", "\xc0\xaf", false, QStringLiteral("ﾀｯ")},
        {"Shift_JIS cut after a lead byte", sjisCut, true,
         QStringLiteral("x") + QString(qsizetype(sjisCut.size() - 2) / 2, u'あ')},
        {"UTF-8 cut in an emoji", utf8Cut, true, QString(qsizetype(kMaxNoteBytes - 6), u'a') + QStringLiteral("あ")},
        {"CRLF and a CR alone", "one\r\ntwo\rthree\r\n", false, QStringLiteral("one\ntwo\nthree")},
        {"control characters but newline and tab", "a\x01\x1b[0mb\x7f\tc\xc2\x85\n\x1a", false,
         QStringLiteral("a[0mb\tc")},
        {"Shift_JIS with a byte it has no character for", sjis + "\xfd", false, answer},
        {"blank lines before, blanks after", "\n \r\n  indented\n\n \t\n", false, QStringLiteral("  indented")},
        {"blanks only", " \t\r\n\xe3\x80\x80", false, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeNote(c.bytes, c.cut), c.expected) << c.what;
    }
}

}  // namespace
