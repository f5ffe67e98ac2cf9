// X display names read as libX11 reads them, and what a name alone tells: whether it is one,
// whether libX11 connects anywhere for it, and whether it goes to the local sockets.
#ifndef TARVO_COMMON_GRAPHICS_DISPLAYNAME_H
#define TARVO_COMMON_GRAPHICS_DISPLAYNAME_H

#include <optional>
#include <string>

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

// None where libX11 reads no display name in `display`.
std::optional<DisplayName> readDisplayName(const std::string& display);

// Why libxcb connects to nothing for `name`, if it does not: its sockets take only the protocol
// unix (or none), TCP only tcp, inet and inet6 with a host other than unix, and a host in
// brackets only as an IPv6 address. Strace shows no connect at all for these.
std::optional<std::string> whyConnectsNowhere(const DisplayName& name);

// Whether libxcb connects to `name` through the local socket of its number: with the protocol
// "unix", or with none and no host but "unix".
bool isLocal(const DisplayName& name);

// The line for a `display` that is no display name.
std::string notADisplayName(const std::string& display);

#endif
