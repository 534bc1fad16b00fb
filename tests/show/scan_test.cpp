/*
 * Tests IsPictureName and ScanFolder, which fills a Show's FileList, Names and SlideCount from a
 * folder's top-level entries. The picture-name cases run as one parameterized suite. The folder
 * tests build real trees in a TempDir out of files, subfolders, FIFOs, sockets and symbolic links,
 * then check which names are kept, their order, and that each FileList entry is the folder joined
 * with its name. The failure tests start from a filled Show and require a ScanError with an exact
 * message, emptied lists and SlidePos -1, while ShowRunning and SlideOrder stay as they were.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "show/scan.h"
#include "show/show.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using show_test::TempDir;

// The exact messages ScanError must carry for a missing path, an over-long path and a refused one;
// the tests compare what() to them byte for byte, so any change of wording fails them.
const std::string kNotFound = "指定されたパスが見つかりません";
const std::string kTooLong = "指定されたパスが長すぎます";
const std::string kNoAccess = "指定されたパスにアクセスできません";

// Creates or truncates p with one byte; the temporary ofstream closes the file at the end of the
// statement, so the file exists before the next step runs.
void Touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

// Leaves a bound Unix socket node at p, so a socket with a picture name sits in the folder;
// closing the descriptor keeps the node on disk.
void MakeSocket(const fs::path& p) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path also needs room for the terminating NUL copied below, hence strictly less than its
    // size; a longer temp path fails this assertion instead of overflowing the array.
    ASSERT_LT(p.native().size(), sizeof(addr.sun_path));
    std::memcpy(addr.sun_path, p.c_str(), p.native().size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0) << std::strerror(errno);
    close(fd);
}

/// The folder's top-level names in the order readdir delivers them, "." and ".." left out.
std::vector<std::string> ReaddirOrder(const fs::path& dir) {
    // A folder that cannot be opened yields an empty list, which then differs from any non-empty
    // expected list.
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
}

// Flattens Names into plain strings, so that whole lists compare with one EXPECT_EQ and print
// readably on failure.
std::vector<std::string> NamesOf(const Show& show) {
    std::vector<std::string> names;
    for (const auto& n : show.Names) names.push_back(n.native());
    return names;
}

// Checks what every successful scan must keep: FileList and Names of equal length, SlideCount
// equal to that length, and each FileList[i] equal to dir / Names[i], ending in Names[i] and free
// of doubled slashes.
void ExpectConsistent(const Show& show, const fs::path& dir) {
    ASSERT_EQ(show.FileList.size(), show.Names.size());
    EXPECT_EQ(show.SlideCount, static_cast<std::int32_t>(show.FileList.size()));
    for (std::size_t i = 0; i < show.FileList.size(); ++i) {
        EXPECT_EQ(show.FileList[i], dir / show.Names[i]);
        EXPECT_EQ(show.FileList[i].filename(), show.Names[i]);
        EXPECT_EQ(show.FileList[i].native().find("//"), std::string::npos) << show.FileList[i];
    }
}

// One picture-name case: the text given to IsPictureName and whether it must be taken as a
// picture.
struct NameCase {
    const char* name;
    bool picture;
};

// Lets gtest print a failing case as its quoted name instead of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class PictureName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PictureName, FollowsTheExtensionRule) {
    EXPECT_EQ(IsPictureName(GetParam().name), GetParam().picture) << GetParam().name;
}

// The accepted cases are .jpg in any mix of letter case, with leading dots, several dots,
// non-ASCII or non-UTF-8 stems, or a full path. The refused cases are other extensions, a trailing
// space or dot, a bare jpg with no dot, an empty name and .jpg only on a folder component. The
// test names are case0, case1 and so on, because the names themselves are not valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Names, PictureName,
    ::testing::Values(NameCase{"a.jpg", true}, NameCase{"a.JPG", true}, NameCase{"a.Jpg", true},
                      NameCase{"a.jPg", true}, NameCase{".jpg", true}, NameCase{".JPG", true},
                      NameCase{".a.jpg", true}, NameCase{"a.b.jpg", true}, NameCase{"a.png.jpg", true},
                      NameCase{"\xff\xfe.jpg", true}, NameCase{"写真.JPG", true}, NameCase{"/some/dir/a.jpg", true},
                      NameCase{"/some/dir.jpg/a", false}, NameCase{"a.jpeg", false}, NameCase{"a.jpe", false},
                      NameCase{"a.jpg.png", false}, NameCase{"a.jpg ", false}, NameCase{"a.jp", false},
                      NameCase{"ajpg", false}, NameCase{"jpg", false}, NameCase{"a.", false}, NameCase{"", false},
                      NameCase{"a.jpg.", false}, NameCase{"a.j\xd0\xb0g", false},
                      // Only the ASCII letters are folded: fullwidth or dotless letters do not count.
                      NameCase{"a.\xef\xbc\xaa\xef\xbc\xb0\xef\xbc\xa7", false}, NameCase{"a.jp\x87", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return "case" + std::to_string(info.index); });

// Every kind of entry that can carry a picture-like name is made; only regular files, and links
// that resolve to regular files, are expected back.
TEST(ScanFolder, TakesTopLevelJpegFilesOnly) {
    TempDir tmp;
    const fs::path dir = tmp.Path();
    for (const char* n : {"a.JPG", "b.jpg", "c.Jpg", "d.jpeg", "e.png", ".jpg", ".a.jpg", "\xff\xfe.jpg", "m.jpe",
                          "noext", "k.jpg.png"})
        Touch(dir / n);
    fs::create_directory(dir / "f.jpg");
    Touch(dir / "f.jpg" / "inner.jpg");  // inside a subfolder: not entered
    // A FIFO, a socket and a link to a device carry picture names but are not regular files, so
    // the scan must skip them.
    ASSERT_EQ(mkfifo((dir / "g.jpg").c_str(), 0644), 0);
    MakeSocket(dir / "h.jpg");
    fs::create_symlink("/dev/zero", dir / "i.jpg");
    // Links that loop through each other or to themselves, and a dangling link, cannot be
    // resolved; each must be skipped rather than make the scan fail.
    fs::create_symlink("loop2.jpg", dir / "loop1.jpg");
    fs::create_symlink("loop1.jpg", dir / "loop2.jpg");
    fs::create_symlink("self.jpg", dir / "self.jpg");
    fs::create_symlink("missing", dir / "x.jpg");
    fs::create_symlink("b.jpg", dir / "link.jpg");     // a link to a regular file: taken
    fs::create_symlink("f.jpg", dir / "linkdir.jpg");  // a link to a folder: skipped

    // The preset values show what the scan resets: SlideCount and SlidePos are overwritten, while
    // ShowRunning and SlideOrder must come through untouched.
    Show show;
    show.ShowRunning = true;
    show.SlideOrder = {5, 4};
    show.SlidePos = 3;
    show.SlideCount = 99;
    ScanFolder(show, dir);

    // Non-digit characters compare by byte: '.' sorts before letters, 'A' before lowercase, and
    // the name that starts with a byte above 0x7f comes last.
    EXPECT_EQ(NamesOf(show),
              (std::vector<std::string>{".a.jpg", ".jpg", "a.JPG", "b.jpg", "c.Jpg", "link.jpg", "\xff\xfe.jpg"}));
    ExpectConsistent(show, dir);
    EXPECT_EQ(show.SlideCount, 7);
    // SlidePos is reset to -1 even though the old value 3 lies within the new count of 7.
    EXPECT_EQ(show.SlidePos, -1);
    EXPECT_TRUE(show.ShowRunning);
    EXPECT_EQ(show.SlideOrder, (std::vector<std::int32_t>{5, 4}));
}

TEST(ScanFolder, ListsManyFilesInNameOrderWhateverTheFolderLists) {
    TempDir tmp;
    // Digits in the folder's own name must not matter: names are compared, not paths.
    const fs::path dir = tmp.Path() / "quiz 10";
    fs::create_directory(dir);
    std::vector<int> numbers;
    // 7919 shares no factor with 1000, so i*7919 mod 1000 gives 300 distinct values in scrambled
    // order; for example i=1 gives 919 and i=2 gives 838.
    for (int i = 0; i < 300; ++i) numbers.push_back(i * 7919 % 1000);  // distinct, scrambled
    for (const int n : numbers) Touch(dir / ("p" + std::to_string(n) + ".jpg"));
    // The sort is numeric, so p9 comes before p10 and p100; the scan must compare digit runs by
    // value, because by bytes p10 would come before p9.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> expected;
    for (const int n : numbers) expected.push_back("p" + std::to_string(n) + ".jpg");
    // If readdir already returned the sorted names, a scan that kept readdir's order would pass
    // unnoticed, so the test refuses that case.
    ASSERT_NE(ReaddirOrder(dir), expected) << "the folder lists in name order already: nothing is shown";

    Show show;
    ScanFolder(show, dir);
    EXPECT_EQ(NamesOf(show), expected);
    ExpectConsistent(show, dir);
}

TEST(ScanFolder, FolderWithTrailingSlashJoinsOnce) {
    TempDir tmp;
    Touch(tmp.Path() / "a.jpg");
    Show show;
    // The '/' is appended as text because operator/ would not add it; the joined entry must still
    // have exactly one slash before the name.
    ScanFolder(show, tmp.Path().native() + "/");
    ASSERT_EQ(show.FileList.size(), 1u);
    EXPECT_EQ(show.FileList[0].native(), tmp.Path().native() + "/a.jpg");
    EXPECT_EQ(show.Names[0].native(), "a.jpg");
}

TEST(ScanFolder, RescanReplacesTheListEntirely) {
    TempDir one, two;
    Touch(one.Path() / "a.jpg");
    Touch(one.Path() / "b.jpg");
    Touch(two.Path() / "c.png");
    Show show;
    ScanFolder(show, one.Path());
    EXPECT_EQ(show.SlideCount, 2);
    show.SlidePos = 1;
    // The second folder holds no picture, so the two old entries must vanish and SlidePos 1 must
    // not outlive the new count of 0.
    ScanFolder(show, two.Path());
    EXPECT_TRUE(show.FileList.empty());
    EXPECT_TRUE(show.Names.empty());
    EXPECT_EQ(show.SlideCount, 0);
    EXPECT_EQ(show.SlidePos, -1);
    Touch(two.Path() / "d.jpg");
    ScanFolder(show, two.Path());
    EXPECT_EQ(NamesOf(show), (std::vector<std::string>{"d.jpg"}));
    ExpectConsistent(show, two.Path());
}

// A Show in mid-presentation with stale lists; each failing scan starts from it, so the test can
// see which fields the failure clears and which it keeps.
Show FilledShow() {
    Show show;
    show.FileList = {"/old/a.jpg", "/old/b.jpg"};
    show.Names = {"a.jpg", "b.jpg"};
    show.SlideCount = 2;
    show.SlidePos = 1;
    show.SlideOrder = {1, 0};
    show.ShowRunning = true;
    return show;
}

// Requires a ScanError whose text is exactly message. Even on failure the lists must be empty,
// SlideCount 0 and SlidePos -1, while ShowRunning and SlideOrder stay as FilledShow set them.
void ExpectFailedScan(const fs::path& folder, const std::string& message) {
    Show show = FilledShow();
    try {
        ScanFolder(show, folder);
        // Reached only if ScanFolder returned normally.
        ADD_FAILURE() << "no ScanError for " << folder;
    } catch (const ScanError& e) {
        EXPECT_EQ(std::string(e.what()), message) << folder;
    }
    EXPECT_TRUE(show.FileList.empty());
    EXPECT_TRUE(show.Names.empty());
    EXPECT_EQ(show.SlideCount, 0);
    EXPECT_EQ(show.SlidePos, -1);
    EXPECT_TRUE(show.ShowRunning);
    EXPECT_EQ(show.SlideOrder, (std::vector<std::int32_t>{1, 0}));
}

TEST(ScanFolder, MissingFolderFails) {
    TempDir tmp;
    ExpectFailedScan(tmp.Path() / "gone", kNotFound);
    ExpectFailedScan(tmp.Path() / "gone" / "deeper", kNotFound);
    // An empty path also counts as not found.
    ExpectFailedScan("", kNotFound);
}

TEST(ScanFolder, FileInsteadOfFolderFailsAsNotFound) {
    TempDir tmp;
    Touch(tmp.Path() / "plain.jpg");
    // A regular file with a picture name is not a folder; it gets the not-found message rather
    // than a message of its own, and so does a path below it.
    ExpectFailedScan(tmp.Path() / "plain.jpg", kNotFound);
    ExpectFailedScan(tmp.Path() / "plain.jpg" / "sub", kNotFound);
}

TEST(ScanFolder, DanglingLinkAsFolderFailsAsNotFound) {
    TempDir tmp;
    fs::create_symlink("nowhere", tmp.Path() / "link");
    // The link itself exists but resolves to nothing, so it is reported like a missing folder.
    ExpectFailedScan(tmp.Path() / "link", kNotFound);
}

TEST(ScanFolder, TooLongPathFails) {
    TempDir tmp;
    // 300 bytes exceed the usual 255-byte limit for one name. Forty components of 121 bytes each
    // (the name plus a slash) make about 4840 bytes, past Linux's 4096-byte PATH_MAX.
    ExpectFailedScan(tmp.Path() / std::string(300, 'n'), kTooLong);  // one name too long
    fs::path deep = tmp.Path();
    for (int i = 0; i < 40; ++i) deep /= std::string(120, 'd');  // whole path beyond PATH_MAX
    ExpectFailedScan(deep, kTooLong);
}

TEST(ScanFolder, OtherFailuresCarryAJapaneseMessage) {
    TempDir tmp;
    // A link to itself cannot be resolved because it loops. Only the prefix shared by all three
    // known messages is checked, so any of them passes.
    fs::create_symlink("loop", tmp.Path() / "loop");
    Show show = FilledShow();
    try {
        ScanFolder(show, tmp.Path() / "loop");
        ADD_FAILURE() << "no ScanError";
    } catch (const ScanError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("指定されたパス", 0), 0u) << what;
    }
    EXPECT_TRUE(show.FileList.empty());
    EXPECT_EQ(show.SlideCount, 0);
    EXPECT_EQ(show.SlidePos, -1);
}

// Permission denied needs a user that the folder's mode keeps out. As root, a forked child
// drops to nobody (65534); otherwise the folder's mode alone keeps this user out.
TEST(ScanFolder, UnreadableFolderFails) {
    TempDir tmp;
    // The parent must stay enterable by an unprivileged child; otherwise the scan would fail on
    // the parent instead of on locked.
    ASSERT_EQ(chmod(tmp.Path().c_str(), 0755), 0);
    const fs::path locked = tmp.Path() / "locked";
    fs::create_directory(locked);
    Touch(locked / "a.jpg");
    // Mode 0000 refuses locked to any user without an override; the file inside only keeps the
    // folder from being empty.
    ASSERT_EQ(chmod(locked.c_str(), 0000), 0);

    // Flushes stdio buffers, so output buffered before the fork is not written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgid must come before setuid, because once the user id is dropped the group can no
        // longer be changed. Exit code 77 makes the parent skip the test instead of failing it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        // Catches a drop that reported success yet left the process as root.
        if (geteuid() == 0) _exit(77);
        // Someone with the power to override the mode (a capability) is not kept out.
        if (DIR* d = opendir(locked.c_str())) {
            closedir(d);
            _exit(78);
        }
        // Exit codes carry the outcome to the parent, because gtest assertions in the forked child
        // would not reach the parent's report.
        Show show = FilledShow();
        int rc = 1;
        try {
            ScanFolder(show, locked);
        } catch (const ScanError& e) {
            rc = std::string(e.what()) == kNoAccess ? 0 : 2;
        } catch (...) {
            rc = 3;
        }
        if (rc == 0 && !(show.FileList.empty() && show.Names.empty() && show.SlideCount == 0 && show.SlidePos == -1 &&
                         show.ShowRunning))
            rc = 4;
        // _exit skips the atexit handlers and static destructors the child inherited from the
        // parent.
        _exit(rc);
    }
    int status = 0;
    // The parent reaps the child before judging; a child killed by a signal fails the WIFEXITED
    // assertion.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int rc = WEXITSTATUS(status);
    if (rc == 77) GTEST_SKIP() << "cannot drop root privileges to nobody (65534) here";
    if (rc == 78) GTEST_SKIP() << "this user reads the folder despite its mode (capabilities)";
    EXPECT_EQ(rc, 0) << "1: no error, 2: other message, 3: other exception, 4: state not emptied";
}

}  // namespace
