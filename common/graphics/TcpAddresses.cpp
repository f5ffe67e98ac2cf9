/*
 * Resolves a display's TCP port once through getaddrinfo, keeping the address list and the error
 * code; the destructor frees the list.
 */
#include "common/graphics/TcpAddresses.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstdint>

TcpAddresses::TcpAddresses(const std::string& host, int number) {
    // Display 1 gives port 6001; display 60000 gives 66000, which wraps to 464.
    const auto port = static_cast<std::uint16_t>(6000U + static_cast<unsigned>(number));
    addrinfo hints = {};
    hints.ai_flags = AI_NUMERICSERV;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    std::string name = host.empty() ? "localhost" : host;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        // For example, "[::1]" becomes "::1", accepted only as a numeric IPv6 address.
        name = name.substr(1, name.size() - 2);
        hints.ai_flags |= AI_NUMERICHOST;
        hints.ai_family = AF_INET6;
    }
    mError = getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &mAddresses);
    if (mError != 0) {
        // A null list tells the destructor to skip freeaddrinfo.
        mAddresses = nullptr;
    }
}

TcpAddresses::~TcpAddresses() {
    if (mAddresses != nullptr) {
        freeaddrinfo(mAddresses);
    }
}
