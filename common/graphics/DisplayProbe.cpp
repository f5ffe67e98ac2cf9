#include "common/graphics/DisplayProbe.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include "common/files/PrintableText.h"
#include "common/graphics/DisplayName.h"

namespace {

enum class SocketState { Listening, Absent, Other };

// Listening when either is, Absent when both are.
SocketState either(SocketState first, SocketState second) {
    if (first == SocketState::Listening || second == SocketState::Listening) {
        return SocketState::Listening;
    }
    return first == SocketState::Absent && second == SocketState::Absent ? SocketState::Absent
                                                                         : SocketState::Other;
}

// A TCP connect on loopback is answered at once; one still pending after a moment waits in a full
// listen queue, which a busy server has.
int pendingConnectResult(int fd) {
    pollfd pending = {fd, POLLOUT, 0};
    if (poll(&pending, 1, 100) <= 0) {
        return EINPROGRESS;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 ? error : errno;
}

// The error of a connect to `address`, 0 when the connection was accepted or waits in a listen
// queue; the connection is hung up at once. A server counts a client only once its set-up is done,
// so this neither takes a client's place nor makes Xvfb reset.
int connectError(const sockaddr* address, socklen_t length) {
    // Non-blocking: a full listen queue means a busy server, not a reason to wait here.
    const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return errno;
    }
    int error = connect(fd, address, length) == 0 ? 0 : errno;
    if (error == EINPROGRESS) {
        error = pendingConnectResult(fd);
    }
    close(fd);
    return error == EAGAIN || error == EINPROGRESS ? 0 : error;
}

SocketState stateAfter(int error) {
    if (error == 0) {
        return SocketState::Listening;
    }
    return error == ENOENT || error == ECONNREFUSED ? SocketState::Absent : SocketState::Other;
}

SocketState probeSocket(const std::string& path, bool abstract) {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        return SocketState::Other;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               path.size() + (abstract ? 0 : 1));
    return stateAfter(connectError(reinterpret_cast<const sockaddr*>(&address), length));
}

bool isLoopback(const addrinfo& address) {
    if (address.ai_family == AF_INET) {
        const auto* inet = reinterpret_cast<const sockaddr_in*>(address.ai_addr);
        return (ntohl(inet->sin_addr.s_addr) >> 24) == 127;
    }
    return address.ai_family == AF_INET6 &&
           IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(address.ai_addr)->sin6_addr);
}

// A loopback address that this machine cannot reach has nothing listening on it: ::1 with IPv6
// turned off (socket() fails) or on a loopback device without it (connect() fails), which
// /etc/hosts may still name localhost, or any address with the device down. libxcb goes on to the
// next address at once.
SocketState probeLoopback(const addrinfo& address) {
    const int error = connectError(address.ai_addr, address.ai_addrlen);
    if (error == EAFNOSUPPORT || error == EADDRNOTAVAIL || error == ENETUNREACH) {
        return SocketState::Absent;
    }
    return stateAfter(error);
}

// What listens at TCP port 6000+N of each address in turn, as libxcb tries them. An address off
// this machine is left to a real connection.
SocketState probeTcp(const addrinfo* addresses) {
    SocketState state = SocketState::Absent;
    for (const addrinfo* address = addresses; address != nullptr; address = address->ai_next) {
        state = either(state, isLoopback(*address) ? probeLoopback(*address) : SocketState::Other);
    }
    return state;
}

DisplayServer serverAfter(SocketState state) {
    if (state == SocketState::Listening) {
        return DisplayServer::Listening;
    }
    return state == SocketState::Absent ? DisplayServer::Missing : DisplayServer::Unknown;
}

void setProblem(std::string* problem, const std::string& line) {
    if (problem != nullptr) {
        *problem = line;
    }
}

}  // namespace

DisplayServer probeDisplayServer(const char* display, std::string* problem) {
    return DisplayProbe(display).look(problem);
}

DisplayProbe::DisplayProbe(const char* display) {
    if (display != nullptr) {
        mDisplay = display;
    }
}

DisplayServer DisplayProbe::look(std::string* problem) {
    if (!mDisplay.has_value() || mDisplay->empty()) {
        setProblem(problem, !mDisplay.has_value() ? "no X display: DISPLAY is not set"
                                                  : "no X display: DISPLAY is empty");
        return DisplayServer::Missing;
    }
    const std::string& display = *mDisplay;
    const std::optional<DisplayName> name = readDisplayName(display);
    if (!name.has_value()) {
        setProblem(problem, notADisplayName(display));
        return DisplayServer::NotADisplayName;
    }
    if (const std::optional<std::string> why = whyConnectsNowhere(*name)) {
        setProblem(problem, PrintableText::escape(display) + " connects to nothing: " + *why);
        return DisplayServer::ConnectsNowhere;
    }
    const DisplayServer server = isLocal(*name) ? lookLocal(*name) : lookAtHost(*name);
    if (server == DisplayServer::Missing) {
        setProblem(problem, "no X server at display " + PrintableText::escape(display));
    } else if (server == DisplayServer::HostNotKnown) {
        setProblem(problem, PrintableText::escape(display) + " names a host that is not known: " +
                                PrintableText::escape(name->host));
    }
    return server;
}

// Where libxcb connects for a local display: the abstract socket first, then the file, and for a
// name with neither protocol nor host, as a last resort, TCP port 6000+N at each address of
// localhost.
DisplayServer DisplayProbe::lookLocal(const DisplayName& name) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(name.number);
    SocketState state = either(probeSocket(path, true), probeSocket(path, false));
    if (state != SocketState::Listening && !name.protocol.has_value() && name.host.empty()) {
        const TcpAddresses& localhost = addresses(name);
        state = either(state,
                       localhost.error() == 0 ? probeTcp(localhost.first()) : SocketState::Other);
    }
    return serverAfter(state);
}

// libxcb connects to a named host over TCP alone. A host the resolver says does not exist has no
// server; a lookup that failed for now might succeed at libxcb's own try.
DisplayServer DisplayProbe::lookAtHost(const DisplayName& name) {
    const TcpAddresses& host = addresses(name);
    if (host.error() != 0) {
        return host.error() == EAI_NONAME ? DisplayServer::HostNotKnown : DisplayServer::Unknown;
    }
    return serverAfter(probeTcp(host.first()));
}

const TcpAddresses& DisplayProbe::addresses(const DisplayName& name) {
    if (!mAddresses.has_value()) {
        mAddresses.emplace(name.host, name.number);
    }
    return *mAddresses;
}
