#pragma once

#include <filesystem>
#include <optional>

class QString;
class QWidget;

/// Asks for the folder to scan with Qt's own dialog: folders only, opening at the desktop
/// (or home) with nothing preselected, no new-folder button, modal over the whole program.
/// Returns the chosen folder, or nothing when the user cancels.
[[nodiscard]] std::optional<std::filesystem::path> ChooseFolderWithDialog(QWidget* parent);

/// The real path of `shown`, an absolute path as Qt shows it: its own bytes when they exist,
/// otherwise each component in turn is the one entry of its parent that Qt shows as that
/// component (a name that is not UTF-8 comes back from Qt with replacement characters).
/// Nothing when a component matches no entry, or several.
[[nodiscard]] std::optional<std::filesystem::path> ResolveShownPath(const QString& shown);

/// Keeps Qt's file dialog from reading and writing its history in the user's configuration,
/// so that nothing is remembered between runs. Call once, after the application object exists.
void KeepNoDialogHistory();
