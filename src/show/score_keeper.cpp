/*
 * Keeps the sheet and its file in step: the constructor reads and parses the file once, and each
 * edit goes through Saving, which calls Save to write the whole sheet while a change is unsaved.
 * ours_ holds the stamp this keeper last read or wrote, so Save can tell another program's file
 * from its own. When a file cannot be taken, file_ moves to a free name beside asked_ and notice_
 * says why. unsaved_ stays true from the start of Save until a write succeeds, so the next edit
 * retries a failed save.
 */
#include "show/score_keeper.h"

#include <utility>

#include "show/score_error.h"
#include "show/score_place.h"
#include "show/score_text.h"
#include "show/utf8.h"

namespace fs = std::filesystem;

namespace {

std::string Shown(const fs::path& path) {
    return ValidUtf8(path.native());
}

}  // namespace

ScoreKeeper::ScoreKeeper(fs::path file) : asked_(std::move(file)), file_(asked_) {
    // An empty path reads nothing and leaves file_ empty, so every Save reports that there is
    // nowhere to save.
    if (file_.empty()) return;
    try {
        auto read = ReadScoreFile(file_);
        // Nothing at the name: the sheet stays empty and ours_ stays none, so a file that appears
        // there before the first save counts as someone else's.
        if (!read) return;
        sheet_ = ParseScoreSheet(read->bytes);
        // The stamp is taken only after parsing succeeds, so a damaged file never becomes ours and
        // is never written over.
        ours_ = read->stamp;
    } catch (const ScoreFileError& error) {
        sheet_ = {};
        notice_ = "得点のファイル " + Shown(asked_) + " を読めません: " + error.what() + "。";
        // ours_ stays none; with no free name, file_ becomes empty.
        const auto beside = FreeNameBeside(asked_);
        file_ = beside.value_or(fs::path());
        notice_ += beside ? "得点は " + Shown(*beside) + " に保存します" : "ほかに保存できる名前がありません";
    }
}

ScoreEdit ScoreKeeper::NameTeam(std::size_t team, std::string_view text) {
    return Saving(sheet_.NameTeam(team, text));
}

ScoreEdit ScoreKeeper::SetPoints(std::size_t team, int round, std::string_view text) {
    return Saving(sheet_.SetPoints(team, round, text));
}

ScoreEdit ScoreKeeper::RemoveTeam(std::size_t team) {
    return Saving(sheet_.RemoveTeam(team));
}

ScoreEdit ScoreKeeper::StartRound() {
    return Saving(sheet_.StartRound());
}

ScoreEdit ScoreKeeper::NewNight() {
    return Saving(sheet_.NewNight());
}

ScoreEdit ScoreKeeper::Saving(SheetChange change) {
    if (change == SheetChange::Changed) unsaved_ = true;
    // An edit that changes nothing still retries a save that failed.
    if (change == SheetChange::Refused || !unsaved_) return {change, {!unsaved_, {}}};
    return {change, Save()};
}

ScoreSave ScoreKeeper::Save() {
    // Set first, so every failing path below leaves it true.
    unsaved_ = true;
    if (file_.empty()) return {false, "得点を保存する場所がありません"};
    std::string message;
    try {
        MakeFolders(file_.parent_path());
        const auto there = StampAt(file_);
        // Comparing optionals also catches a file that appeared where ours_ is none.
        if (there && there != ours_) {
            // Someone else has put a file there since: it stays, and the sheet goes beside it.
            const auto beside = FreeNameBeside(asked_);
            if (!beside) throw ScoreFileError("ほかのプログラムが書き換えました。ほかに保存できる名前がありません");
            notice_ = "得点のファイル " + Shown(file_) + " はほかで書き換えられました。得点は " + Shown(*beside) +
                      " に保存します";
            message = notice_;
            file_ = *beside;
            // If the write below throws, nothing at the new name is ours, so the next save treats
            // whatever appears there as foreign.
            ours_.reset();
        }
        ours_ = WriteFileWhole(file_, ScoreSheetText(sheet_));
    } catch (const ScoreFileError& error) {
        return {false, "得点を " + Shown(file_) + " に保存できません: " + error.what()};
    }
    unsaved_ = false;
    return {true, message};
}
