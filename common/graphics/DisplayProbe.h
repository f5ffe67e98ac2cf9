// What can be told about the X server of a display name without talking X to it: whether
// anything listens where libX11 would connect for the name, read as libX11 reads it.
#ifndef TARVO_COMMON_GRAPHICS_DISPLAYPROBE_H
#define TARVO_COMMON_GRAPHICS_DISPLAYPROBE_H

#include <optional>
#include <string>

#include "common/graphics/TcpAddresses.h"

struct DisplayName;

// What can be told about the X server of a DISPLAY value without talking X to it.
enum class DisplayServer {
    Missing,          // DISPLAY unset or empty, or nothing listens where libX11 connects for the
                      // display it names: for a local display its sockets, and for ":N" TCP port
                      // 6000+N on localhost after them; for a host whose every address is loopback,
                      // that port at each address (an address this machine cannot reach, such as
                      // ::1 with IPv6 turned off, has nothing listening)
    NotADisplayName,  // libX11 cannot read the value as a display name (this libX11 does not
                      // take a socket's path either), so no try can succeed
    ConnectsNowhere,  // libX11 reads the name but connects to nothing for it: a protocol other
                      // than unix with no host, one it does not know, or an IPv4 address in
                      // brackets
    HostNotKnown,     // the resolver says the name's host does not exist
    Listening,        // a server accepts connections where libX11 connects for the display
    Unknown,          // a host with an address off this machine, a host whose lookup failed for
                      // now, or sockets that fail oddly: only a real connection can tell
};

// Looks at the server of `display` (a DISPLAY value, null for none), reading the name as libX11
// does: ":057" is display 57; "unix:N" and "unix/:N" are the local sockets alone, where ":N" falls
// back to TCP on localhost, and a named host is reached over TCP alone. When the server is
// missing or no try could connect, `problem` (if given) receives one line saying why.
DisplayServer probeDisplayServer(const char* display, std::string* problem = nullptr);

// Looks at the server of one display as often as asked, as probeDisplayServer does, but looks the
// TCP addresses up at the first look that needs them alone: the later looks connect to those.
class DisplayProbe {
  public:
    explicit DisplayProbe(const char* display);

    DisplayServer look(std::string* problem = nullptr);
    // Whether a look needed the TCP addresses and their lookup failed: a connection of our own
    // would only wait for the resolver again.
    bool lookupFailed() const { return mAddresses.has_value() && mAddresses->error() != 0; }

  private:
    DisplayServer lookLocal(const DisplayName& name);
    DisplayServer lookAtHost(const DisplayName& name);
    const TcpAddresses& addresses(const DisplayName& name);

    std::optional<std::string> mDisplay;
    std::optional<TcpAddresses> mAddresses;
};

#endif
