// A stand-in for the desktop's screen saver on a test's private session bus: it grants every
// Inhibit and prints one line per call, "Inhibit APP|REASON -> COOKIE" or "UnInhibit COOKIE".
#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace {

class ScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        // Cookies that are neither 0 nor 1, so that a client inventing one shows.
        const uint cookie = next_++;
        Print(QStringLiteral("Inhibit %1|%2 -> %3").arg(application, reason).arg(cookie));
        return cookie;
    }
    void UnInhibit(uint cookie) { Print(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    static void Print(const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
    uint next_ = 41;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    ScreenSaver screen_saver;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screen_saver,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "stand-in: cannot register on the bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "screen_saver_standin.moc"
