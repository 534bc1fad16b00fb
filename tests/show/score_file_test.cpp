/*
 * Tests the score-file layer. WriteFileWhole replaces a file as a whole and returns a FileStamp.
 * ReadScoreFile returns the file's bytes, nothing for a missing file, or a ScoreFileError.
 * MakeFolders creates a file's folders. Two helpers turn each call's outcome into one string, so
 * each case needs only one comparison. The failure tests check the exact message, that no extra
 * entry is left in the folder and that the old bytes remain; limits that would also bind the test
 * itself run in a forked child.
 */
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "score_files.h"
#include "show/score_error.h"
#include "show/score_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using show_test::Entries;
using show_test::ReadBytes;
using show_test::TempDir;
using show_test::WriteBytes;
using Names = std::vector<std::string>;

/// What WriteFileWhole threw, or "" when it wrote.
std::string WriteError(const fs::path& path, std::string_view bytes) {
    // An empty string stands for success, since every error message checked here is non-empty.
    try {
        (void)WriteFileWhole(path, bytes);
        return "";
    } catch (const ScoreFileError& error) {
        return error.what();
    }
}

/// What ReadScoreFile threw, "missing" when there is no file, or the bytes it read.
std::string ReadOutcome(const fs::path& path) {
    try {
        const auto file = ReadScoreFile(path);
        // A missing file comes back as an empty optional, not as an exception.
        return file ? file->bytes : "missing";
    } catch (const ScoreFileError& error) {
        // The "error: " prefix keeps an error apart from a file whose bytes happen to equal its
        // message.
        return std::string("error: ") + error.what();
    }
}

TEST(WriteFileWhole, ReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    // Each write returns the stamp of what it wrote, and StampAt must agree with it; two writes
    // must give different stamps, so that a later rewrite by someone else can be told apart.
    const FileStamp first = WriteFileWhole(file, "old\n");
    EXPECT_EQ(ReadBytes(file), "old\n");
    EXPECT_EQ(StampAt(file), first);
    const FileStamp second = WriteFileWhole(file, "new\n");
    EXPECT_EQ(ReadBytes(file), "new\n");
    EXPECT_EQ(StampAt(file), second);
    EXPECT_NE(first, second);
    // Only the target name is left; no temporary file remains beside it.
    EXPECT_EQ(Entries(dir.Path()), Names{"scores.tsv"});
    // The written file must be readable and writable by its owner only.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteFileWhole, LeavesNoNewFileWhenTheRenameFails) {
    // The last step fails: the name is a folder's, which no file may replace.
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    // A folder at the target name makes only the final rename fail; the checks below show that the
    // new copy was removed and the folder's contents were untouched.
    fs::create_directory(file);
    WriteBytes(file / "inside", "kept");
    EXPECT_EQ(WriteError(file, "new\n"), "同じ名前のフォルダがあります");
    EXPECT_EQ(Entries(dir.Path()), Names{"scores.tsv"});
    EXPECT_EQ(ReadBytes(file / "inside"), "kept");
}

TEST(WriteFileWhole, SaysSoWhenTheFolderIsMissing) {
    TempDir dir;
    EXPECT_EQ(WriteError(dir.Path() / "gone" / "scores.tsv", "new\n"), "フォルダがありません");
    // WriteFileWhole does not create a missing parent folder, and it leaves the existing folder
    // empty.
    EXPECT_EQ(Entries(dir.Path()), Names{});
}

TEST(WriteFileWhole, KeepsTheOldFileWholeWhenTheDiskFillsMidway) {
    // A file size limit makes the write fail after its first bytes, as a full disk does; it
    // binds root too. The limit would stop the test's own files, so a child takes it.
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    const std::string old = "チーム\tラウンド 1\nA\t7\n";
    WriteBytes(file, old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
        // Ignoring SIGXFSZ turns a write past the limit into a failing call instead of a signal
        // that kills the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes are allowed against 1 MiB to write, so the write fails partway through.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        const std::string error = WriteError(file, std::string(1 << 20, 'x'));
        ::_exit(error == "ファイルが大きすぎます" ? 0 : error.empty() ? 11 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: written, 12: another error";
    // Checked in the parent: the old bytes and a single entry show that the partial write never
    // replaced the file.
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Entries(dir.Path()), Names{"scores.tsv"});
}

TEST(WriteFileWhole, KeepsTheOldFileInAFolderThatCannotBeWritten) {
    if (!show_test::PermissionsApply()) GTEST_SKIP() << "root writes in any folder";
    TempDir dir;
    const fs::path folder = dir.Path() / "locked";
    fs::create_directory(folder);
    WriteBytes(folder / "scores.tsv", "old\n");
    // With r-x on the folder the file can still be read, but no entry can be created or renamed
    // there.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(WriteError(folder / "scores.tsv", "new\n"), "許可がありません");
    EXPECT_EQ(ReadBytes(folder / "scores.tsv"), "old\n");
    EXPECT_EQ(Entries(folder), Names{"scores.tsv"});
}

TEST(ReadScoreFile, ReadsOnlyARegularFileOfAtMostItsLimit) {
    TempDir dir;
    const fs::path d = dir.Path();
    WriteBytes(d / "file", "bytes\n");
    fs::create_directory(d / "folder");
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_symlink("/dev/zero", d / "zeros");
    fs::create_symlink(d / "file", d / "link");
    fs::create_symlink(d / "nowhere", d / "dangling");
    {
        WriteBytes(d / "largest", "");
        // Exactly kMostScoreFileBytes is accepted and one byte more is refused; resize_file pads
        // both files with zero bytes.
        fs::resize_file(d / "largest", kMostScoreFileBytes);
        WriteBytes(d / "too large", "");
        fs::resize_file(d / "too large", kMostScoreFileBytes + 1);
    }
    const std::string not_a_file = "error: ファイルではありません（フォルダや装置など）";
    EXPECT_EQ(ReadOutcome(d / "file"), "bytes\n");
    EXPECT_EQ(ReadOutcome(d / "link"), "bytes\n");
    EXPECT_EQ(ReadOutcome(d / "missing"), "missing");
    EXPECT_EQ(ReadOutcome(d / "dangling"), "missing");
    // A folder, a FIFO and a link to a device all get the same not-a-file error, checked before
    // any read.
    EXPECT_EQ(ReadOutcome(d / "folder"), not_a_file);
    EXPECT_EQ(ReadOutcome(d / "fifo"), not_a_file);
    EXPECT_EQ(ReadOutcome(d / "zeros"), not_a_file);
    EXPECT_EQ(ReadOutcome(d / "largest").size(), kMostScoreFileBytes);
    EXPECT_EQ(ReadOutcome(d / "too large"), "error: 大きすぎます（16 MiB まで）");
    // A path that runs through a regular file reads as missing, not as an error.
    EXPECT_EQ(ReadOutcome(d / "file" / "below"), "missing");
}

TEST(ReadScoreFile, SaysSoWhenTheFileCannotBeRead) {
    if (!show_test::PermissionsApply()) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    WriteBytes(dir.Path() / "scores.tsv", "secret\n");
    fs::permissions(dir.Path() / "scores.tsv", fs::perms::none);
    // With mode 0 the open is refused, and the outcome must be that error, not "missing".
    EXPECT_EQ(ReadOutcome(dir.Path() / "scores.tsv"), "error: 許可がありません");
}

TEST(MakeFolders, MakesTheMissingOnesForTheUserAlone) {
    TempDir dir;
    const fs::path kept = dir.Path() / "kept";
    fs::create_directory(kept);
    fs::permissions(kept, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // The trailing slash must not add an empty component. New folders get owner-only rwx, while
    // the existing folder keeps its group bits.
    MakeFolders(kept / "data" / "sorimbel/");
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(fs::status(kept / "data").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(kept / "data" / "sorimbel").permissions(), fs::perms::owner_all);
    // Calling it again when all folders exist must succeed without error.
    MakeFolders(kept / "data" / "sorimbel");

    WriteBytes(dir.Path() / "a file", "");
    try {
        // A file that stands where a folder is needed fails with a message of its own.
        MakeFolders(dir.Path() / "a file" / "sorimbel");
        ADD_FAILURE() << "made a folder below a file";
    } catch (const ScoreFileError& error) {
        EXPECT_STREQ(error.what(), "途中の名前がフォルダではありません");
    }
}

}  // namespace
