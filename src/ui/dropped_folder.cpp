#include "dropped_folder.h"

#include <system_error>

#include <QFile>
#include <QList>
#include <QMimeData>
#include <QUrl>

std::optional<std::filesystem::path> DroppedFolder(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1) return std::nullopt;
    const QUrl& url = urls.front();
    // A file URL naming another machine is remote too.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) return std::nullopt;
    const QString local = url.toLocalFile();
    if (local.isEmpty()) return std::nullopt;
    // The system's own bytes for the name, as the folder dialog gives them.
    const std::filesystem::path folder(QFile::encodeName(local).toStdString());
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || ec) return std::nullopt;
    return folder;
}
