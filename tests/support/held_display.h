// X display numbers for tests that need a display with no server, or a stand-in server of their
// own, while other tests run beside them. A number is held through an abstract socket of its own,
// which the kernel gives one process at a time and frees when the process ends: two tests that
// hold numbers this way never get the same one, so a stand-in server of one test cannot appear on
// the display another test needs missing.
#ifndef TARVO_TESTS_SUPPORT_HELD_DISPLAY_H
#define TARVO_TESTS_SUPPORT_HELD_DISPLAY_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/graphics/DisplayConnection.h"

namespace held_display {

// Binds an abstract unix socket of this name: its descriptor, or -1 when another holds the name.
inline int bindAbstract(const std::string& name) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (name.size() + 1 >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Listens on 127.0.0.1 at `port`: its descriptor, or -1 when the port is taken.
inline int listenOnLoopback(int port) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                    listen(fd, 128) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Listens on the socket file at `path`: its descriptor, or -1 when the path is taken.
inline int listenOnFile(const std::string& path) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                    listen(fd, 128) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// A display number held by this process while the object exists.
class HeldDisplay {
  public:
    enum class Server {
        Missing,    // no server: nothing listens where libX11 looks for the display
        Listening,  // a stand-in: the kernel completes connections into its queue, which is all a
                    // probe sees of a server
        ListeningOnTcp,  // a stand-in on the TCP port of the display alone, as a server started
                         // with "-listen tcp -nolisten unix -nolisten local" has
        ListeningOnSocketFile,  // a stand-in on the socket file alone, as a server started with
                                // "-nolisten local" has, or as a container that mounts the
                                // host's socket folder sees the host's server: the abstract
                                // socket belongs to the host's network namespace
    };

    explicit HeldDisplay(Server server) {
        // Each process starts at a number of its own, so that parallel tests rarely meet.
        for (int number = 4000 + getpid() % 1000; number < 6000 && mNumber < 0; ++number) {
            take(number, server);
        }
    }
    ~HeldDisplay() {
        stop();
        if (mHold >= 0) {
            close(mHold);
        }
    }
    HeldDisplay(const HeldDisplay&) = delete;
    HeldDisplay& operator=(const HeldDisplay&) = delete;

    bool held() const { return mNumber >= 0; }
    std::string display() const { return ":" + std::to_string(mNumber); }
    // The stand-in server goes away; the number stays held, so the display stays missing.
    void stop() {
        if (mServer >= 0) {
            close(mServer);
            mServer = -1;
        }
        if (!mSocketFile.empty()) {
            unlink(mSocketFile.c_str());
            mSocketFile.clear();
        }
    }
    bool listening() const { return mServer >= 0; }

  private:
    void take(int number, Server server) {
        const int hold = bindAbstract("tarvo-test-display-" + std::to_string(number));
        if (hold < 0) {
            return;
        }
        const std::string name = ":" + std::to_string(number);
        startStandIn(server, number);
        const DisplayServer wanted =
            server == Server::Missing ? DisplayServer::Missing : DisplayServer::Listening;
        if ((server == Server::Missing || mServer >= 0) && othersFree(server, number) &&
            probeDisplayServer(name.c_str()) == wanted) {
            mHold = hold;
            mNumber = number;
            return;
        }
        stop();
        close(hold);
    }

    // Starts the stand-in `server` of display `number`, if it has one.
    void startStandIn(Server server, int number) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        if (server == Server::Listening) {
            // libX11 tries the abstract socket first.
            mServer = bindAbstract(path);
            if (mServer >= 0 && listen(mServer, 128) != 0) {
                stop();
            }
        } else if (server == Server::ListeningOnTcp) {
            mServer = listenOnLoopback(6000 + number);
        } else if (server == Server::ListeningOnSocketFile) {
            mkdir("/tmp/.X11-unix", 01777);  // where every X server puts its sockets
            mServer = listenOnFile(path);
            if (mServer >= 0) {
                mSocketFile = path;
            }
        }
    }

    // Whether the places where a stand-in on one of them does not listen are free: a probe would
    // otherwise see another server there. A stand-in on TCP alone needs both sockets of its
    // number free, one on the socket file the abstract socket.
    static bool othersFree(Server server, int number) {
        if (server == Server::ListeningOnTcp) {
            const std::string local = "unix:" + std::to_string(number);
            return probeDisplayServer(local.c_str()) == DisplayServer::Missing;
        }
        if (server == Server::ListeningOnSocketFile) {
            const int abstract = bindAbstract("/tmp/.X11-unix/X" + std::to_string(number));
            if (abstract >= 0) {
                close(abstract);
            }
            return abstract >= 0;
        }
        return true;
    }

    int mHold = -1;
    int mServer = -1;
    std::string mSocketFile;  // removed when the stand-in goes away
    int mNumber = -1;
};

}  // namespace held_display

#endif
