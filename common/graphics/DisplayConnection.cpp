#include "common/graphics/DisplayConnection.h"

#include <SDL/SDL.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "common/files/PrintableText.h"
#include "common/graphics/SignalDispositions.h"

// Last: its macros (None, Bool, ...) clash with other headers.
#include <X11/Xlib.h>

namespace {

// A display name as libxcb reads [PROTOCOL/][HOST]:NUMBER[.SCREEN], the reading that libX11
// uses: the last '/' ends the protocol, the last ':' the host (IPv6 and DECnet hosts hold colons
// of their own), and NUMBER and SCREEN go through strtoul into an int, so that ":057" and
// ":4294967353" are both display 57.
struct DisplayName {
    std::optional<std::string> protocol;
    std::string host;
    int number = 0;
    int screen = 0;
};

std::optional<DisplayName> readDisplayName(const std::string& display) {
    DisplayName read;
    const std::size_t slash = display.rfind('/');
    if (slash != std::string::npos) {
        read.protocol = display.substr(0, slash);
    }
    const std::string name = slash == std::string::npos ? display : display.substr(slash + 1);
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    read.host = name.substr(0, colon);
    const char* number = name.c_str() + colon + 1;
    char* end = nullptr;
    read.number = static_cast<int>(std::strtoul(number, &end, 10));
    if (end == number) {
        return std::nullopt;
    }
    if (*end == '\0') {
        return read;
    }
    if (*end != '.') {
        return std::nullopt;
    }
    const char* screen = end + 1;
    read.screen = static_cast<int>(std::strtoul(screen, &end, 10));
    if (end == screen || *end != '\0') {
        return std::nullopt;
    }
    return read;
}

// Whether libxcb connects to `name` through the local socket of its number: with the protocol
// "unix", or with none and no host but "unix". Any other protocol with no host fails every try.
bool isLocal(const DisplayName& name) {
    if (name.protocol.has_value()) {
        return *name.protocol == "unix";
    }
    return name.host.empty() || name.host == "unix";
}

bool isSocket(const std::string& path) {
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether `display` is the path of a socket, with or without a ".SCREEN" after it: libxcb built
// for launchd connects to such a value, where other builds read it as any other name.
bool isSocketPath(const std::string& display) {
    if (isSocket(display)) {
        return true;
    }
    const std::size_t dot = display.rfind('.');
    return dot != std::string::npos && dot + 1 < display.size() &&
           display.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
           isSocket(display.substr(0, dot));
}

enum class SocketState { Listening, Absent, Other };

// Connects to one unix socket and hangs up at once; a server counts a client only once its set-up
// is done, so this neither takes a client's place nor makes Xvfb reset.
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
    // Non-blocking: a full listen queue means a busy server, not a reason to wait here.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return SocketState::Other;
    }
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    const int error = errno;
    close(fd);
    if (result == 0 || error == EAGAIN || error == EINPROGRESS) {
        return SocketState::Listening;
    }
    return error == ENOENT || error == ECONNREFUSED ? SocketState::Absent : SocketState::Other;
}

}  // namespace

DisplayServer probeDisplayServer(const char* display, std::string* problem) {
    if (display == nullptr || *display == '\0') {
        if (problem != nullptr) {
            *problem = display == nullptr ? "no X display: DISPLAY is not set"
                                          : "no X display: DISPLAY is empty";
        }
        return DisplayServer::Missing;
    }
    const std::optional<DisplayName> name = readDisplayName(display);
    if (!name.has_value()) {
        if (display[0] == '/' && isSocketPath(display)) {
            return DisplayServer::Unknown;
        }
        if (problem != nullptr) {
            *problem = PrintableText::escape(display) +
                       " is not an X display name (one looks like HOST:NUMBER or :NUMBER)" +
                       (display[0] == '/' ? ", nor the path of a socket" : "");
        }
        return DisplayServer::NotADisplayName;
    }
    if (!isLocal(*name)) {
        return DisplayServer::Unknown;
    }
    // libX11 tries the abstract socket first, then the file.
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(name->number);
    const SocketState abstract = probeSocket(path, true);
    if (abstract == SocketState::Listening) {
        return DisplayServer::Listening;
    }
    const SocketState file = probeSocket(path, false);
    if (file == SocketState::Listening) {
        return DisplayServer::Listening;
    }
    if (abstract == SocketState::Absent && file == SocketState::Absent) {
        if (problem != nullptr) {
            *problem = "no X server at display " + PrintableText::escape(display);
        }
        return DisplayServer::Missing;
    }
    return DisplayServer::Unknown;
}

bool openDisplayWithRetries(const std::function<bool()>& tryOpen, std::string& problem,
                            const DisplayRetryTimes& times) {
    const char* variable = std::getenv("DISPLAY");
    const std::string display = variable != nullptr ? variable : "";
    const DisplayServer server =
        probeDisplayServer(variable != nullptr ? display.c_str() : nullptr, &problem);
    if (server == DisplayServer::Missing || server == DisplayServer::NotADisplayName) {
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    auto pause = times.firstPause;
    while (!tryOpen()) {
        const DisplayServer now = probeDisplayServer(display.c_str(), &problem);
        if (now == DisplayServer::Missing) {
            return false;  // went away while we tried
        }
        const auto left = times.total - std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start);
        if (left <= std::chrono::milliseconds::zero()) {
            // A server that refused, one without the screen asked for and a host that never
            // answered look alike from here.
            problem = "no connection to display " + PrintableText::escape(display) +
                      " succeeded in " + std::to_string(times.total.count()) + " ms of tries";
            return false;
        }
        std::this_thread::sleep_for(std::min(pause, left));
        pause *= 2;
    }
    problem.clear();
    return true;
}

Display* openX11Display(std::string& problem) {
    Display* display = nullptr;
    openDisplayWithRetries(
        [&display] {
            display = XOpenDisplay(nullptr);
            return display != nullptr;
        },
        problem);
    return display;
}

void preferX11VideoDriver() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
}

namespace {

bool initSdlVideoWithRetries() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Another driver the user chose (dummy in tests) does not need the display.
    if (driver != nullptr && std::strcmp(driver, "x11") != 0) {
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    // SDL's X11 driver opens the display once to look, closes it and opens it again for good.
    // When no other client is connected, Xvfb resets at that close and drops the second
    // connection, and can do so at every try: a connection of our own, held until SDL is in,
    // keeps the server from resetting.
    Display* keeper = nullptr;
    std::string problem;
    const bool opened = openDisplayWithRetries(
        [&keeper] {
            if (keeper == nullptr) {
                keeper = XOpenDisplay(nullptr);
            }
            return keeper != nullptr && SDL_Init(SDL_INIT_VIDEO) == 0;
        },
        problem);
    if (keeper != nullptr) {
        XCloseDisplay(keeper);
    }
    if (opened) {
        return true;
    }
    // Without a connection SDL did not try, and ours says why.
    if (keeper == nullptr) {
        SDL_SetError("%s", problem.c_str());
    }
    return false;
}

}  // namespace

bool initSdlVideo() {
    // SDL would otherwise turn Ctrl+C and kill into quit events that the window ignores.
    return keepingSignalDispositions(initSdlVideoWithRetries);
}
