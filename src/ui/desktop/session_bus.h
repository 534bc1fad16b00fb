#pragma once

#include <QDBusConnection>

/// True when the environment names a session bus: a non-empty `address`
/// (DBUS_SESSION_BUS_ADDRESS), or a socket named "bus" in `runtimeDir` (XDG_RUNTIME_DIR).
/// Either may be null.
[[nodiscard]] bool SessionBusNamed(const char* address, const char* runtimeDir);

/// The session bus when the environment names one, otherwise a connection that is not
/// connected. Asking libdbus for a bus nobody named would make it start one of its own
/// (autolaunch), which writes under the home folder.
[[nodiscard]] QDBusConnection SessionBusIfNamed();
