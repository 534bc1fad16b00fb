#pragma once

#include <filesystem>
#include <string>

/// What the stepper needs of the screen. Each operation may throw to report a failure.
/// (Not named "Display": the X11 headers that Qt pulls in already take that name.)
class ShowDisplay {
public:
    virtual ~ShowDisplay() = default;
    /// Replaces the picture with a card carrying `text`.
    virtual void DrawCard(const std::u16string& text) = 0;
    /// Replaces the picture with the one read from `path`; throws when it cannot be loaded.
    virtual void LoadPicture(const std::filesystem::path& path) = 0;
    /// Leaves the picture area empty.
    virtual void ClearPicture() = 0;
    /// Brings the settings window back.
    virtual void ShowSettings() = 0;
};
