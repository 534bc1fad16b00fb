// A screenshot of one of KWin's outputs, as a PNG file, through its screenshot interface on
// the session bus (KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 lets any client ask).
// Usage: kwin_shot OUTPUT FILE
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kwin_shot OUTPUT FILE\n");
        return 2;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("kwin_shot: pipe");
        return 1;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
    const QVariantMap options{{QStringLiteral("include-cursor"), false},
                              {QStringLiteral("native-resolution"), true}};
    call << QString::fromLocal8Bit(argv[1]) << options
         << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    // KWin answers first and then writes the pixels from a thread of its own; the pipe's
    // write end stays open here as long as the call does, so read as many bytes as the
    // answer says, not to the end.
    QDBusPendingReply<QVariantMap> reply = QDBusConnection::sessionBus().asyncCall(call, 10000);
    close(fds[1]);
    reply.waitForFinished();
    if (reply.isError()) {
        std::fprintf(stderr, "kwin_shot: %s\n", qPrintable(reply.error().message()));
        return 1;
    }
    const QVariantMap results = reply.value();
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || stride < width) {
        std::fprintf(stderr, "kwin_shot: an image of %dx%d\n", width, height);
        return 1;
    }
    QByteArray data(qsizetype(stride) * height, Qt::Uninitialized);
    for (qsizetype got = 0; got < data.size();) {
        const ssize_t n = read(fds[0], data.data() + got, size_t(data.size() - got));
        if (n <= 0) {
            std::fprintf(stderr, "kwin_shot: the pixels stopped after %lld bytes\n", static_cast<long long>(got));
            return 1;
        }
        got += n;
    }
    close(fds[0]);
    const QImage image(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format);
    if (!image.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kwin_shot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
