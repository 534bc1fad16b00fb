#include "windows/dropped_folder.h"

#include <system_error>

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QUrl>

std::optional<std::filesystem::path> DroppedFolder(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1) return std::nullopt;
    const QUrl& url = urls.front();
    // A file URL naming another machine is remote too.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
        return std::nullopt;
    // The path's own bytes from its percent-encoding: a name that is not UTF-8 (Shift-JIS from
    // a zip, say) would come back from a QString with replacement characters.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    const std::filesystem::path folder(bytes.toStdString());
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || ec) return std::nullopt;
    return folder;
}
