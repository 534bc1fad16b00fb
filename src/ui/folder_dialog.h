#pragma once

#include <filesystem>
#include <optional>

class QWidget;

/// Asks for the folder to scan with Qt's own dialog: folders only, opening at the desktop
/// (or home) with nothing preselected, no new-folder button, modal over the whole program.
/// Returns the chosen folder, or nothing when the user cancels.
[[nodiscard]] std::optional<std::filesystem::path> ChooseFolderWithDialog(QWidget* parent);

/// Keeps Qt's file dialog from reading and writing its history in the user's configuration,
/// so that nothing is remembered between runs. Call once, after the application object exists.
void KeepNoDialogHistory();
