/*
 * Decides from the environment whether a session bus exists before Qt's D-Bus layer is asked for
 * one, so that none is started when there is none.
 */
#include "desktop/session_bus.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>

bool SessionBusNamed(const char* address, const char* runtimeDir) {
    if (address != nullptr && *address != '\0') return true;
    if (runtimeDir == nullptr || *runtimeDir == '\0') return false;
    const std::string bus = std::string(runtimeDir) + "/bus";
    struct stat st {};
    // Only a socket counts; a file or folder named bus does not.
    return ::stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

QDBusConnection SessionBusIfNamed() {
    if (SessionBusNamed(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")))
        return QDBusConnection::sessionBus();
    // A name no connection was ever opened under: a connection that never connects.
    return QDBusConnection(QStringLiteral("sorimbel-no-session-bus"));
}
