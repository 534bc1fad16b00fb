#include "folder_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>

namespace {

QString StartFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists()) return desktop;
    return QDir::homePath();
}

}  // namespace

std::optional<std::filesystem::path> ChooseFolderWithDialog(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("検索フォルダ指定"), StartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    // ReadOnly also takes rename, delete and new folder out of the dialog's context menu:
    // choosing a folder must never change anything in it.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly |
                      QFileDialog::ReadOnly);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton")))
        newFolder->hide();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(chosen.front()).toStdString());
}

void KeepNoDialogHistory() {
    // The dialog keeps its history under the user-scope "QtProject" settings. Pointing user
    // settings at a path that can never be a folder makes every read find nothing and every
    // write fail quietly; this program has no settings of its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}
