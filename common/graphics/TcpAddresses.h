// The addresses that libxcb connects to over TCP for a display, looked up once. A name server that
// takes queries and never answers holds up every lookup for its timeouts (10 s with resolv.conf's
// defaults), and libxcb looks the host up at each try already.
#ifndef TARVO_COMMON_GRAPHICS_TCPADDRESSES_H
#define TARVO_COMMON_GRAPHICS_TCPADDRESSES_H

#include <string>

struct addrinfo;

class TcpAddresses {
  public:
    // Looks up port 6000+`number` (cut to 16 bits) of `host` as libxcb does: any family whatever
    // the protocol, "localhost" for no host, and "[ADDRESS]" only as a numeric IPv6 address.
    TcpAddresses(const std::string& host, int number);
    ~TcpAddresses();
    TcpAddresses(const TcpAddresses&) = delete;
    TcpAddresses& operator=(const TcpAddresses&) = delete;

    // 0, or the lookup's error code (one of getaddrinfo's EAI_ codes).
    int error() const { return mError; }
    // The list of addresses in the order libxcb tries them; null when the lookup failed.
    const addrinfo* first() const { return mAddresses; }

  private:
    addrinfo* mAddresses = nullptr;
    int mError = 0;
};

#endif
