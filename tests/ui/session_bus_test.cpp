/*
 * Tests how the program decides whether a session bus is named. SessionBusNamed takes an address
 * string and a runtime folder. SessionBusIfNamed reads them from the environment. UnixSocket
 * leaves a real socket file at `runtime/bus` so that case can be told from a plain file of the
 * same name. ScopedEnv sets the two variables for the second test and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "desktop/session_bus.h"

namespace {

/// A listening-ready Unix socket at `path`, as a session bus daemon leaves it.
class UnixSocket {
public:
    // The path is cut to sun_path's size minus one, so the zeroed address always keeps its
    // terminator. bound_ is true only if both socket and bind succeeded. Binding creates the
    // socket file; nothing listens or accepts.
    explicit UnixSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    }
    // Only the descriptor is closed; the socket file stays until its QTemporaryDir removes the
    // folder.
    ~UnixSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Not copyable, so the descriptor is closed exactly once.
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;
    [[nodiscard]] bool Bound() const { return bound_; }

private:
    // -1 when socket() failed; the destructor then skips close.
    int fd_;
    bool bound_ = false;
};

// An address alone decides, even an unreachable one. Without one, a runtime folder counts only if
// its `bus` entry exists and is a socket.
TEST(SessionBusTest, NamedOnlyByAnAddressOrARuntimeSocket) {
    QTemporaryDir withSocket, withFile, empty;
    ASSERT_TRUE(withSocket.isValid() && withFile.isValid() && empty.isValid());
    const std::string socketDir = withSocket.path().toStdString();
    const std::string fileDir = withFile.path().toStdString();
    const std::string emptyDir = empty.path().toStdString();
    const UnixSocket bus(socketDir + "/bus");
    ASSERT_TRUE(bus.Bound());
    // A plain file at the same name as the socket, so that presence alone is shown not to suffice.
    std::ofstream(fileDir + "/bus") << "not a socket";

    struct Case {
        const char* what;
        const char* address;
        const char* runtimeDir;
        bool named;
    };
    // An empty address is treated like none. The last row is named only through the socket in
    // socketDir.
    const Case cases[] = {
        {"an address", "unix:path=/nowhere", nullptr, true},
        {"an address, whatever the runtime folder", "unix:path=/nowhere", emptyDir.c_str(), true},
        {"nothing at all", nullptr, nullptr, false},
        {"empty address, no runtime folder", "", nullptr, false},
        {"empty runtime folder name", nullptr, "", false},
        {"runtime folder without a bus", nullptr, emptyDir.c_str(), false},
        {"runtime folder whose bus is a plain file", "", fileDir.c_str(), false},
        {"runtime folder with the bus socket", "", socketDir.c_str(), true},
    };
    for (const Case& c : cases) EXPECT_EQ(SessionBusNamed(c.address, c.runtimeDir), c.named) << c.what;
}

/// Sets an environment variable for one scope, putting back what was there.
class ScopedEnv {
public:
    // The old state is captured before anything changes. A null value unsets the variable rather
    // than setting it empty.
    ScopedEnv(const char* name, const QByteArray* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value != nullptr) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    // Puts back exactly what was there: set, even if empty, when it had been set, and unset
    // otherwise.
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    // Not copyable, so the variable is restored only once.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// No address, and a runtime folder without a bus socket: the connection returned must not be
// connected.
TEST(SessionBusTest, NoBusNamedGivesAConnectionThatIsNotConnected) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray runtimePath = runtime.path().toLocal8Bit();
    const ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // Pointing XDG_RUNTIME_DIR at a fresh empty folder keeps a real bus on the test machine out of
    // the result.
    const ScopedEnv runtimeDir("XDG_RUNTIME_DIR", &runtimePath);
    EXPECT_FALSE(SessionBusIfNamed().isConnected());
}

}  // namespace
