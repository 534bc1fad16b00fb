// What the tests ask of KWin over its session bus, from one process for the whole test (a
// bus client started for each question costs more than KWin takes to answer it). Reads lines
// from standard input until it ends, and answers each with "ok", or "error" and why:
//   run FILE NAME     loads the KWin script FILE as NAME and runs it; the script run before
//                     it is unloaded first, as it has printed all it will by then
//   shot OUTPUT FILE  a screenshot of that output as a PNG file (its screenshot interface:
//                     KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 lets any client ask)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>

#include <unistd.h>
#include <iostream>
#include <string>

namespace {

const QString kService = QStringLiteral("org.kde.KWin");

QString Scripting(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QString();
}

QString Shot(const QString& output, const QString& file) {
    int fds[2];
    if (pipe(fds) != 0) return QStringLiteral("no pipe");
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                       QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
    const QVariantMap options{{QStringLiteral("include-cursor"), false}, {QStringLiteral("native-resolution"), true}};
    call << output << options << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
    // KWin answers first and then writes the pixels from a thread of its own; the pipe's
    // write end stays open here as long as the call does, so read as many bytes as the
    // answer says, not to the end.
    QDBusPendingReply<QVariantMap> reply = QDBusConnection::sessionBus().asyncCall(call, 10000);
    close(fds[1]);
    reply.waitForFinished();
    QString error;
    if (reply.isError()) {
        error = reply.error().message();
    } else {
        const QVariantMap results = reply.value();
        const int width = results.value(QStringLiteral("width")).toInt();
        const int height = results.value(QStringLiteral("height")).toInt();
        const int stride = results.value(QStringLiteral("stride")).toInt();
        const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
        QByteArray data(width > 0 && height > 0 && stride >= width ? qsizetype(stride) * height : 0,
                        Qt::Uninitialized);
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t n = read(fds[0], data.data() + got, size_t(data.size() - got));
            if (n <= 0) break;
            got += n;
        }
        if (data.isEmpty() || got < data.size()) {
            error = QStringLiteral("an image of %1x%2 with %3 bytes").arg(width).arg(height).arg(got);
        } else {
            const QImage image(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format);
            if (!image.convertToFormat(QImage::Format_RGB32).save(file, "PNG"))
                error = QStringLiteral("cannot write");
        }
    }
    close(fds[0]);
    return error;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString lastScript;
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString error = QStringLiteral("unknown request");
        if (words.size() == 3 && words[0] == QLatin1String("run")) {
            if (!lastScript.isEmpty()) Scripting(QStringLiteral("unloadScript"), {lastScript});
            lastScript = words[2];
            error = Scripting(QStringLiteral("loadScript"), {words[1], words[2]});
            if (error.isEmpty()) error = Scripting(QStringLiteral("start"), {});
        } else if (words.size() == 3 && words[0] == QLatin1String("shot")) {
            error = Shot(words[1], words[2]);
        }
        std::cout << (error.isEmpty() ? std::string("ok") : "error " + error.toStdString()) << std::endl;
    }
    return 0;
}
