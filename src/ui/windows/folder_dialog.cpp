#include "windows/folder_dialog.h"

#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QToolButton>

namespace fs = std::filesystem;

namespace {

QString StartFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists()) return desktop;
    return QDir::homePath();
}

fs::path Bytes(const QString& text) {
    return fs::path(QFile::encodeName(text).toStdString());
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !ec;
}

/// The one entry of `parent` that Qt shows as `component`; nothing for none or several.
std::optional<fs::path> ShownEntry(const fs::path& parent, const QString& component) {
    std::optional<fs::path> match;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (QFile::decodeName(QByteArray::fromStdString(name.native())) != component) continue;
        if (match) return std::nullopt;
        match = parent / name;
    }
    if (ec) return std::nullopt;
    return match;
}

/// Qt's dialog refuses a folder whose path does not exist as its QString says; this one
/// first looks for the real entries behind it.
class FolderDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    std::optional<fs::path> chosen;

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !files.front().isEmpty() && !Exists(Bytes(files.front()))) {
            const std::optional<fs::path> real = ResolveShownPath(files.front());
            std::error_code ec;
            if (real && fs::is_directory(*real, ec) && !ec) {
                chosen = real;
                QDialog::accept();
                return;
            }
        }
        // Qt's own checks: the not-found message, or acceptance of a real folder.
        QFileDialog::accept();
    }
};

}  // namespace

std::optional<fs::path> ResolveShownPath(const QString& shown) {
    if (!shown.startsWith(QLatin1Char('/'))) return std::nullopt;
    const fs::path literal = Bytes(shown);
    if (Exists(literal)) return literal;
    fs::path path("/");
    for (const QString& component : shown.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const fs::path direct = path / Bytes(component);
        if (Exists(direct)) {
            path = direct;
            continue;
        }
        const std::optional<fs::path> entry = ShownEntry(path, component);
        if (!entry) return std::nullopt;
        path = *entry;
    }
    return path;
}

std::optional<fs::path> ChooseFolderWithDialog(QWidget* parent) {
    FolderDialog dialog(parent, QStringLiteral("検索フォルダ指定"), StartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    // ReadOnly also takes rename, delete and new folder out of the dialog's context menu:
    // choosing a folder must never change anything in it.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (auto* newFolder = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) newFolder->hide();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (dialog.chosen) return dialog.chosen;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return std::nullopt;
    return Bytes(chosen.front());
}

void KeepNoDialogHistory() {
    // The dialog keeps its history under the user-scope "QtProject" settings. Pointing user
    // settings at a path that can never be a folder makes every read find nothing and every
    // write fail quietly; this program has no settings of its own.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}
