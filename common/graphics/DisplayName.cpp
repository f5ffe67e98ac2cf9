#include "common/graphics/DisplayName.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>

#include "common/files/PrintableText.h"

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

namespace {

// Whether `host` is "[ADDRESS]" with an IPv4 address inside, which libxcb looks up as a numeric
// IPv6 address alone and so connects nowhere for, as strace shows. Read as the resolver reads a
// numeric IPv4 address ("127.1" too), which asks no name server.
bool isBracketedIpv4(const std::string& host) {
    if (host.size() < 2 || host.front() != '[' || host.back() != ']') {
        return false;
    }
    addrinfo hints = {};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_INET;
    addrinfo* address = nullptr;
    const bool ipv4 =
        getaddrinfo(host.substr(1, host.size() - 2).c_str(), nullptr, &hints, &address) == 0;
    if (ipv4) {
        freeaddrinfo(address);
    }
    return ipv4;
}

// Why libxcb connects to nothing for the protocol of `name`, if it does not.
std::optional<std::string> whyProtocolConnectsNowhere(const DisplayName& name) {
    if (!name.protocol.has_value() || *name.protocol == "unix") {
        return std::nullopt;
    }
    const std::string& protocol = *name.protocol;
    if (protocol != "tcp" && protocol != "inet" && protocol != "inet6") {
        return "the text before the last '/' is the protocol to libX11, which knows only unix, "
               "tcp, inet and inet6";
    }
    if (name.host.empty()) {
        return "libX11 takes a protocol other than unix only with a host";
    }
    if (name.host == "unix") {
        return "libX11 takes the host unix only with the protocol unix or none";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> whyConnectsNowhere(const DisplayName& name) {
    if (std::optional<std::string> why = whyProtocolConnectsNowhere(name)) {
        return why;
    }
    if (!isLocal(name) && isBracketedIpv4(name.host)) {
        return "libX11 takes only an IPv6 address in brackets";
    }
    return std::nullopt;
}

bool isLocal(const DisplayName& name) {
    if (name.protocol.has_value()) {
        return *name.protocol == "unix";
    }
    return name.host.empty() || name.host == "unix";
}

namespace {

bool isSocket(const std::string& path) {
    struct stat status = {};
    return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Whether `display` is the path of a socket, with or without a ".SCREEN" after it: libxcb built
// for launchd connects to such a value; the one here has no launchd support and reads no display
// name in it.
bool isSocketPath(const std::string& display) {
    if (isSocket(display)) {
        return true;
    }
    const std::size_t dot = display.rfind('.');
    return dot != std::string::npos && dot + 1 < display.size() &&
           display.find_first_not_of("0123456789", dot + 1) == std::string::npos &&
           isSocket(display.substr(0, dot));
}

}  // namespace

std::string notADisplayName(const std::string& display) {
    return PrintableText::escape(display) +
           " is not an X display name (one looks like HOST:NUMBER or :NUMBER)" +
           (display[0] == '/' && isSocketPath(display)
                ? ", and libX11 here does not connect to a socket's path"
                : "");
}
