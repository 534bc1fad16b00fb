#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "show/score_file.h"
#include "show/scores.h"

/// What a save did.
struct ScoreSave {
    bool saved = true;    ///< the sheet as it stands is in the file
    std::string message;  ///< one Japanese line for the host; empty when there is nothing to say
};

/// What an edit did: the sheet's answer and, when it changed the sheet, the save after it.
struct ScoreEdit {
    SheetChange change = SheetChange::Unchanged;
    ScoreSave save;
};

/// The evening's sheet and its file. The sheet is read when the keeper is made and written
/// in full after every change, so nothing the host types is lost to a restart. A file the
/// keeper cannot take as its own (unreadable, damaged, not a score file, or written by
/// someone else since) is never written over: the sheet goes to the first free name beside
/// it. A save that fails keeps the sheet and says why; the next change or Save tries again.
class ScoreKeeper {
public:
    /// Reads the sheet at `file`; nothing there is an empty sheet. A file that cannot be read
    /// as a sheet leaves the sheet empty and the saves beside it, and Notice says so. Writes
    /// nothing. An empty path leaves nowhere to save.
    explicit ScoreKeeper(std::filesystem::path file);

    [[nodiscard]] const ScoreSheet& Sheet() const { return sheet_; }
    /// Where the next save writes; empty when nowhere.
    [[nodiscard]] const std::filesystem::path& File() const { return file_; }
    /// Why the sheet started empty or moved to another file, in one Japanese line; empty when
    /// neither happened.
    [[nodiscard]] const std::string& Notice() const { return notice_; }
    /// True while a change is not in the file.
    [[nodiscard]] bool Unsaved() const { return unsaved_; }

    // The sheet's edits (see ScoreSheet), each change saved at once.
    ScoreEdit NameTeam(std::size_t team, std::string_view text);
    ScoreEdit SetPoints(std::size_t team, int round, std::string_view text);
    ScoreEdit RemoveTeam(std::size_t team);
    /// A show has started: the sheet's next round, Sheet().Rounds().
    ScoreEdit StartRound();
    /// A new evening: an empty sheet, whose next show is round 1.
    ScoreEdit NewNight();

    /// Writes the sheet now, whether or not it changed.
    ScoreSave Save();

private:
    ScoreEdit Saving(SheetChange change);

    std::filesystem::path asked_;  // free names are looked for beside it
    std::filesystem::path file_;
    std::optional<FileStamp> ours_;  // what this keeper last read or wrote at file_; none: nothing
    ScoreSheet sheet_;
    std::string notice_;
    bool unsaved_ = false;
};
