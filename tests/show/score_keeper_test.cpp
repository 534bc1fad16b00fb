/*
 * Tests ScoreKeeper, which loads a ScoreSheet from a score file when constructed and writes the
 * whole sheet back after each edit that changes it. Each edit reports its outcome as a ScoreEdit
 * holding a SheetChange and a save result. The round trips use names built to trip up readers and
 * writers, and ten thousand teams over ten rounds. A file that cannot be read, is damaged, or was
 * rewritten elsewhere since the keeper's last save is left as it is; the keeper moves to the first
 * free scores-N.tsv beside it and says so in Notice. A failed save keeps the sheet marked unsaved
 * until a later save succeeds.
 */
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "score_files.h"
#include "show/score_file.h"
#include "show/score_keeper.h"
#include "show/score_text.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using show_test::Entries;
using show_test::ReadBytes;
using show_test::TempDir;
using show_test::WriteBytes;
using Names = std::vector<std::string>;

// Concatenates piece the given number of times; a zero or negative count gives an empty string.
std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

/// Names a spreadsheet, a terminal or a careless reader could mangle.
const std::vector<std::string> kOddNames = {
    "クイズ研究会",
    "فريق النجوم",                       // right to left
    "\u200Fצוות\u200E 42",               // with direction marks
    "\u202Eevil override",               // an override that turns the rest around
    "👨‍👩‍👧‍👦 family",  // joined emoji
    "🇯🇵🇫🇷",                              // flags
    "e\u0301te\u0301",                   // combining accents
    "𠮷野家",                            // beyond the basic plane
    Repeated("🎉", 200),                  // 200 characters, 800 bytes
    "チーム",                            // the heading's first cell
    "\"quoted\" and 'apostrophe'",
    "=1+1",
    "#1 comment-like",
    "zero\u200Bwidth\uFEFFspace",
    "back\\slash",
};

TEST(ScoreKeeper, WritesEveryChangeAndReadsItBackUnchanged) {
    TempDir dir;
    const fs::path file = dir.Path() / "data" / "sorimbel" / "scores.tsv";
    {
        // The folders on the path do not exist yet; constructing the keeper only reads, and the
        // folders appear at the first save.
        ScoreKeeper keeper(file);
        EXPECT_EQ(keeper.Notice(), "");
        EXPECT_EQ(keeper.File(), file);
        EXPECT_EQ(keeper.Sheet(), ScoreSheet());
        // Reading wrote nothing, not even the folders.
        EXPECT_EQ(Entries(dir.Path()), Names{});

        ASSERT_EQ(keeper.StartRound().change, SheetChange::Changed);
        for (std::size_t t = 0; t < kOddNames.size(); ++t) {
            const ScoreEdit edit = keeper.NameTeam(t, kOddNames[t]);
            ASSERT_EQ(edit.change, SheetChange::Changed) << kOddNames[t];
            ASSERT_TRUE(edit.save.saved) << edit.save.message;
            EXPECT_EQ(edit.save.message, "");
        }
        // A tab or newline inside a name would break the tab-separated lines, so each is stored as
        // a space, as the reread name below shows.
        ASSERT_EQ(keeper.NameTeam(kOddNames.size(), "tab\tand\nnewline").change, SheetChange::Changed);
        // Points are given as text; "7.5" is stored as 15 half points and "3" as 6, as read back
        // further down.
        ASSERT_EQ(keeper.SetPoints(0, 1, "7.5").change, SheetChange::Changed);
        ASSERT_EQ(keeper.SetPoints(1, 1, "3").change, SheetChange::Changed);
        EXPECT_FALSE(keeper.Unsaved());
        // The file on disk must parse to exactly the sheet held in memory after the last edit.
        EXPECT_EQ(ParseScoreSheet(ReadBytes(file)), keeper.Sheet());
    }
    // A second keeper rereads the same file and must get every odd name back byte for byte.
    const ScoreKeeper again(file);
    EXPECT_EQ(again.Notice(), "");
    const auto& teams = again.Sheet().Teams();
    ASSERT_EQ(teams.size(), kOddNames.size() + 1);
    for (std::size_t t = 0; t < kOddNames.size(); ++t) EXPECT_EQ(teams[t].name, kOddNames[t]);
    EXPECT_EQ(teams.back().name, "tab and newline");
    EXPECT_EQ(teams[0].points[0], 15);
    EXPECT_EQ(teams[1].points[0], 6);
    EXPECT_EQ(Entries(file.parent_path()), Names{"scores.tsv"});
    // Folders created on the way get owner-only access.
    EXPECT_EQ(fs::status(dir.Path() / "data").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(file.parent_path()).permissions(), fs::perms::owner_all);
}

TEST(ScoreKeeper, SavesOnlyWhatChanged) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    ScoreKeeper keeper(file);
    // A blank name and points refused on an empty sheet are not changes, so no file is created
    // yet.
    EXPECT_EQ(keeper.NameTeam(0, "  ").change, SheetChange::Unchanged);
    EXPECT_EQ(keeper.SetPoints(0, 1, "7").change, SheetChange::Refused);
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(keeper.NameTeam(0, "A").save.saved);
    const auto stamp = StampAt(file);
    // Setting the same name again is Unchanged and must not rewrite the file, as the unchanged
    // stamp shows.
    EXPECT_EQ(keeper.NameTeam(0, "A").change, SheetChange::Unchanged);
    EXPECT_EQ(StampAt(file), stamp);
}

TEST(ScoreKeeper, GoesOnWithTheNextRoundAfterARestartAndFromOneOnANewNight) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    {
        ScoreKeeper keeper(file);
        ASSERT_EQ(keeper.NameTeam(0, "A").change, SheetChange::Changed);
        ASSERT_EQ(keeper.StartRound().change, SheetChange::Changed);
        ASSERT_EQ(keeper.SetPoints(0, 1, "4").change, SheetChange::Changed);
        // Round 2 has started; nobody has scored in it when the program stops.
        ASSERT_EQ(keeper.StartRound().change, SheetChange::Changed);
    }
    {
        ScoreKeeper keeper(file);
        // The rereading keeper counts two rounds from the file even though round 2 has no points,
        // so its next StartRound makes round 3.
        EXPECT_EQ(keeper.Sheet().Rounds(), 2);
        ASSERT_TRUE(keeper.StartRound().save.saved);
        EXPECT_EQ(keeper.Sheet().Rounds(), 3);
        ASSERT_EQ(keeper.SetPoints(0, 3, "1").change, SheetChange::Changed);
        // 4 points in round 1 plus 1 in round 3 make 5 points, reported as a total of 10 half
        // points.
        EXPECT_EQ(keeper.Sheet().Total(0), 10);
    }
    {
        ScoreKeeper keeper(file);
        EXPECT_EQ(keeper.Sheet().Rounds(), 3);
        // NewNight empties the sheet and saves it, so the file then holds only the heading's first
        // cell.
        const ScoreEdit night = keeper.NewNight();
        EXPECT_EQ(night.change, SheetChange::Changed);
        EXPECT_TRUE(night.save.saved);
        EXPECT_EQ(keeper.Sheet(), ScoreSheet());
    }
    EXPECT_EQ(ReadBytes(file), "チーム\n");
    ScoreKeeper keeper(file);
    EXPECT_EQ(keeper.Sheet(), ScoreSheet());
    // After a new night, the first StartRound is round 1 again.
    ASSERT_EQ(keeper.StartRound().change, SheetChange::Changed);
    EXPECT_EQ(keeper.Sheet().Rounds(), 1);
}

TEST(ScoreKeeper, ReadsAndWritesTenThousandTeams) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    ScoreSheet sheet;
    for (int r = 0; r < 10; ++r) ASSERT_EQ(sheet.StartRound(), SheetChange::Changed);
    // The sheet is built directly and written with ScoreSheetText, so reading is tested apart from
    // the keeper's own saves.
    for (std::size_t t = 0; t < ScoreSheet::kMostTeams; ++t) {
        ASSERT_EQ(sheet.NameTeam(t, "チーム " + std::to_string(t) + " 🎉"), SheetChange::Changed);
        for (int r = 1; r <= 10; ++r) {
            // t*r mod 41 spreads the values over 0 to 40 half points, zero included.
            ASSERT_EQ(sheet.SetPoints(t, r, std::optional<HalfPoints>(static_cast<HalfPoints>(t * r % 41))),
                      SheetChange::Changed);
        }
    }
    (void)WriteFileWhole(file, ScoreSheetText(sheet));
    ScoreKeeper keeper(file);
    EXPECT_EQ(keeper.Notice(), "");
    EXPECT_EQ(keeper.Sheet(), sheet);
    // The same edit applied to the keeper and to the local sheet must leave the reread file equal
    // to that sheet.
    ASSERT_TRUE(keeper.SetPoints(9999, 10, "0.5").save.saved);
    ASSERT_EQ(sheet.SetPoints(9999, 10, "0.5"), SheetChange::Changed);
    EXPECT_EQ(ScoreKeeper(file).Sheet(), sheet);
}

/// Puts something at `file` that the keeper must not take as its sheet.
struct Damage {
    // Case label shown in failure messages.
    const char* name;
    std::function<void(const fs::path& file)> make;
    std::string reason;  // the start of what the notice says after "を読めません: "
};

// A fixed seed gives the same bytes on every run, so a failure repeats.
std::string Garbage(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    return bytes;
}

// A valid heading for two rounds, which the damaged contents below build on.
const std::string kHeading = "チーム\tラウンド 1\tラウンド 2\n";

const Damage kDamage[] = {
    {"cut short", [](const fs::path& f) { WriteBytes(f, kHeading + "A\t7\t7."); }, "最後の行に行末がありません"},
    {"1 MiB of garbage", [](const fs::path& f) { WriteBytes(f, Garbage(1 << 20) + "\n"); }, "1 行目: "},
    {"garbage after good lines",
     [](const fs::path& f) { WriteBytes(f, kHeading + "A\t1\t2\n" + Garbage(4096) + "\n"); }, "3 行目: "},
    {"not UTF-8", [](const fs::path& f) { WriteBytes(f, kHeading + "Caf\xE9\t1\t\n"); },
     "2 行目: UTF-8 のテキストではありません"},
    {"another program's table", [](const fs::path& f) { WriteBytes(f, "name\tscore\nA\t7\n"); },
     "1 行目: 得点の表の見出し"},
    {"too many columns", [](const fs::path& f) { WriteBytes(f, kHeading + "A\t1\t2\t3\n"); },
     "2 行目: 列が多すぎます"},
    {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }, "空のファイルです"},
    {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "ファイルではありません"},
    {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0) << std::strerror(errno); },
     "ファイルではありません"},
    {"a link to a device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "ファイルではありません"},
    {"too large",
     [](const fs::path& f) {
         WriteBytes(f, kHeading);
         fs::resize_file(f, kMostScoreFileBytes + 1);
     },
     "大きすぎます"},
};

TEST(ScoreKeeper, NeverWritesOverAFileItCannotReadAndSavesBesideIt) {
    for (const auto& damage : kDamage) {
        TempDir dir;
        const fs::path file = dir.Path() / "scores.tsv";
        damage.make(file);
        // The entry's own type and bytes are recorded before the keeper runs, to prove afterwards
        // that nothing at the old name changed; symlink_status keeps the device link from being
        // followed.
        const auto before = fs::symlink_status(file).type();
        const std::string bytes = fs::is_regular_file(fs::symlink_status(file)) ? ReadBytes(file) : "";

        ScoreKeeper keeper(file);
        EXPECT_EQ(keeper.Sheet(), ScoreSheet()) << damage.name;
        // The notice is checked in three parts: the fixed opening plus this case's reason, the
        // ending that names scores-2.tsv, and the absence of a newline.
        const std::string opening = "得点のファイル " + file.string() + " を読めません: ";
        EXPECT_EQ(keeper.Notice().substr(0, opening.size() + damage.reason.size()), opening + damage.reason)
            << damage.name << ": " << keeper.Notice();
        const std::string ending = "。得点は " + (dir.Path() / "scores-2.tsv").string() + " に保存します";
        EXPECT_TRUE(keeper.Notice().ends_with(ending)) << damage.name << ": " << keeper.Notice();
        EXPECT_EQ(keeper.Notice().find('\n'), std::string::npos) << damage.name;
        EXPECT_EQ(keeper.File(), dir.Path() / "scores-2.tsv") << damage.name;

        EXPECT_TRUE(keeper.NameTeam(0, "A").save.saved) << damage.name;
        // The first save goes only to the new name and holds just the new sheet with team A.
        EXPECT_EQ(ReadBytes(dir.Path() / "scores-2.tsv"), "チーム\nA\n") << damage.name;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << damage.name;
        if (!bytes.empty()) {
            EXPECT_EQ(ReadBytes(file), bytes) << damage.name;
        }
        // No third entry appears: only the damaged original and the new file exist.
        EXPECT_EQ(Entries(dir.Path()), (Names{"scores-2.tsv", "scores.tsv"})) << damage.name;
    }
}

TEST(ScoreKeeper, SavesBesideAtTheFirstFreeName) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    WriteBytes(file, "damaged");
    WriteBytes(dir.Path() / "scores-2.tsv", "an earlier evening's\n");
    // A dangling link still takes up its name, so scores-3 is taken too and the keeper moves on to
    // scores-4.
    fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "scores-3.tsv");
    ScoreKeeper keeper(file);
    EXPECT_EQ(keeper.File(), dir.Path() / "scores-4.tsv");
    ASSERT_TRUE(keeper.NameTeam(0, "A").save.saved);
    EXPECT_EQ(ReadBytes(dir.Path() / "scores-2.tsv"), "an earlier evening's\n");
    EXPECT_EQ(ReadBytes(dir.Path() / "scores-4.tsv"), "チーム\nA\n");
}

TEST(ScoreKeeper, NeverWritesOverAFileItCannotOpen) {
    if (!show_test::PermissionsApply()) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    WriteBytes(file, kHeading);
    fs::permissions(file, fs::perms::none);
    ScoreKeeper keeper(file);
    // An unreadable file is treated like a damaged one: the keeper moves to scores-2.tsv and the
    // original bytes stay as they were.
    EXPECT_EQ(keeper.Notice(), "得点のファイル " + file.string() + " を読めません: 許可がありません。得点は " +
                                   (dir.Path() / "scores-2.tsv").string() + " に保存します");
    ASSERT_TRUE(keeper.NameTeam(0, "A").save.saved);
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(file), kHeading);
}

TEST(ScoreKeeper, MovesBesideAFileSomeoneElseWroteSince) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    ScoreKeeper first(file);
    ASSERT_TRUE(first.NameTeam(0, "first's").save.saved);
    ScoreKeeper second(file);
    // second saves over the file first wrote, so the file no longer matches what first last saved
    // there.
    ASSERT_TRUE(second.NameTeam(1, "second's").save.saved);

    // first finds the change at its next save, leaves second's file as it is and writes its whole
    // sheet to scores-2.tsv; the same message comes back both in the edit and in Notice.
    const ScoreEdit edit = first.NameTeam(1, "first's too");
    EXPECT_TRUE(edit.save.saved);
    const std::string moved = "得点のファイル " + file.string() + " はほかで書き換えられました。得点は " +
                              (dir.Path() / "scores-2.tsv").string() + " に保存します";
    EXPECT_EQ(edit.save.message, moved);
    EXPECT_EQ(first.Notice(), moved);
    EXPECT_EQ(first.File(), dir.Path() / "scores-2.tsv");
    EXPECT_EQ(ReadBytes(file), "チーム\nfirst's\nsecond's\n");
    EXPECT_EQ(ReadBytes(dir.Path() / "scores-2.tsv"), "チーム\nfirst's\nfirst's too\n");

    // Its own file again the next time: no message.
    const ScoreEdit next = first.NameTeam(2, "third");
    EXPECT_TRUE(next.save.saved);
    EXPECT_EQ(next.save.message, "");
    EXPECT_EQ(first.File(), dir.Path() / "scores-2.tsv");
}

TEST(ScoreKeeper, WritesAgainAtItsNameWhenTheFileWasRemoved) {
    TempDir dir;
    const fs::path file = dir.Path() / "scores.tsv";
    ScoreKeeper keeper(file);
    ASSERT_TRUE(keeper.NameTeam(0, "A").save.saved);
    fs::remove(file);
    // A removed file is not treated as someone else's write: the keeper writes it again at the
    // same name, with no message.
    const ScoreEdit edit = keeper.NameTeam(1, "B");
    EXPECT_TRUE(edit.save.saved);
    EXPECT_EQ(edit.save.message, "");
    EXPECT_EQ(ReadBytes(file), "チーム\nA\nB\n");
}

TEST(ScoreKeeper, KeepsTheSheetWhenASaveFailsAndSavesItAllLater) {
    // A file where the keeper's folder should be stops every save, even root's.
    TempDir dir;
    const fs::path folder = dir.Path() / "sorimbel";
    const fs::path file = folder / "scores.tsv";
    // A plain file where the keeper's folder should be makes the folder step of each save fail.
    WriteBytes(folder, "in the way");
    ScoreKeeper keeper(file);
    const ScoreEdit edit = keeper.NameTeam(0, "A");
    EXPECT_EQ(edit.change, SheetChange::Changed);
    EXPECT_FALSE(edit.save.saved);
    EXPECT_EQ(edit.save.message, "得点を " + file.string() + " に保存できません: 途中の名前がフォルダではありません");
    EXPECT_TRUE(keeper.Unsaved());
    // Saves keep failing while the obstacle remains, but each edit still changes the sheet.
    EXPECT_FALSE(keeper.StartRound().save.saved);
    EXPECT_EQ(keeper.Sheet().Teams().size(), 1u);

    fs::remove(folder);
    // An edit that changes nothing still saves what waits.
    const ScoreEdit retry = keeper.NameTeam(0, "A");
    EXPECT_EQ(retry.change, SheetChange::Unchanged);
    EXPECT_TRUE(retry.save.saved) << retry.save.message;
    EXPECT_FALSE(keeper.Unsaved());
    // The file holds both the round started while saves were failing and team A.
    EXPECT_EQ(ReadBytes(file), "チーム\tラウンド 1\nA\t\n");
}

TEST(ScoreKeeper, KeepsTheOldFileWhenItsFolderCannotBeWritten) {
    if (!show_test::PermissionsApply()) GTEST_SKIP() << "root writes in any folder";
    TempDir dir;
    const fs::path folder = dir.Path() / "sorimbel";
    const fs::path file = folder / "scores.tsv";
    fs::create_directory(folder);
    {
        ScoreKeeper keeper(file);
        ASSERT_TRUE(keeper.NameTeam(0, "A").save.saved);
    }
    const std::string old = ReadBytes(file);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // A new keeper reads the file without trouble; only writing in the folder is refused.
    ScoreKeeper keeper(file);
    const ScoreEdit edit = keeper.NameTeam(1, "B");
    EXPECT_FALSE(edit.save.saved);
    EXPECT_EQ(edit.save.message, "得点を " + file.string() + " に保存できません: 許可がありません");
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(Entries(folder), Names{"scores.tsv"});

    fs::permissions(folder, fs::perms::owner_all);
    // Save retries the waiting sheet once the folder can be written, and the file then holds both
    // teams.
    EXPECT_TRUE(keeper.Save().saved);
    EXPECT_EQ(ReadBytes(file), "チーム\nA\nB\n");
}

TEST(ScoreKeeper, SaysSoWhenThereIsNowhereToSave) {
    // With an empty path there is nowhere to save: edits still change the sheet, and each save
    // reports failure.
    ScoreKeeper keeper{fs::path()};
    const ScoreEdit edit = keeper.NameTeam(0, "A");
    EXPECT_EQ(edit.change, SheetChange::Changed);
    EXPECT_FALSE(edit.save.saved);
    EXPECT_EQ(edit.save.message, "得点を保存する場所がありません");
    EXPECT_EQ(keeper.Sheet().Teams().size(), 1u);
}

}  // namespace
