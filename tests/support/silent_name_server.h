// A name server that takes every query and never answers, as one that is overloaded or cut off
// behind a firewall that drops its replies: each lookup then waits out the resolver's timeouts.
// It listens on 127.0.0.1 port 53, so it needs a network of its own (network_namespace.h) whose
// resolv.conf names 127.0.0.1, and it tells how many lookups of a name reached it.
#ifndef TARVO_TESTS_SUPPORT_SILENT_NAME_SERVER_H
#define TARVO_TESTS_SUPPORT_SILENT_NAME_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace silent_name_server {

// The question of one query: its transaction id, name and type.
struct Question {
    std::uint16_t id = 0;
    std::string name;
    std::uint16_t type = 0;
};

// Reads the header and the first question of a DNS query; none for a datagram that holds none.
inline std::optional<Question> readQuestion(const unsigned char* data, std::size_t size) {
    constexpr std::size_t headerSize = 12;
    if (size < headerSize) {
        return std::nullopt;
    }
    Question question;
    question.id = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    std::size_t at = headerSize;
    while (at < size && data[at] != 0) {
        const std::size_t length = data[at];
        if (length > 63 || at + 1 + length >= size) {
            return std::nullopt;
        }
        question.name += (question.name.empty() ? "" : ".") +
                         std::string(reinterpret_cast<const char*>(data + at + 1), length);
        at += 1 + length;
    }
    if (at + 3 > size) {
        return std::nullopt;
    }
    question.type = static_cast<std::uint16_t>(data[at + 1] << 8 | data[at + 2]);
    return question;
}

class SilentNameServer {
  public:
    SilentNameServer() {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        mSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (mSocket >= 0 &&
            bind(mSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(mSocket);
            mSocket = -1;
        }
        if (mSocket >= 0) {
            mReading = std::thread([this] { read(); });
        }
    }
    ~SilentNameServer() {
        if (mSocket >= 0) {
            mStop = true;
            mReading.join();
            close(mSocket);
        }
    }
    SilentNameServer(const SilentNameServer&) = delete;
    SilentNameServer& operator=(const SilentNameServer&) = delete;

    bool listening() const { return mSocket >= 0; }

    // The lookups of `name` that reached it: its address queries told apart by their transaction
    // ids, since a resolver sends a query again with the same id when it gets no answer.
    int lookupsOf(const std::string& name) const {
        const std::lock_guard<std::mutex> lock(mMutex);
        int lookups = 0;
        for (const auto& [id, asked] : mAddressQueries) {
            lookups += asked == name ? 1 : 0;
        }
        return lookups;
    }

    void forget() {
        const std::lock_guard<std::mutex> lock(mMutex);
        mAddressQueries.clear();
    }

  private:
    void read() {
        constexpr std::uint16_t addressType = 1;  // A; a resolver asks for AAAA beside it
        unsigned char datagram[512];
        while (!mStop) {
            pollfd readable = {mSocket, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) {
                continue;
            }
            const ssize_t size = recv(mSocket, datagram, sizeof datagram, 0);
            const std::optional<Question> question =
                size > 0 ? readQuestion(datagram, static_cast<std::size_t>(size)) : std::nullopt;
            if (question.has_value() && question->type == addressType) {
                const std::lock_guard<std::mutex> lock(mMutex);
                mAddressQueries.insert({question->id, question->name});
            }
        }
    }

    int mSocket = -1;
    std::atomic<bool> mStop{false};
    std::thread mReading;
    mutable std::mutex mMutex;
    std::set<std::pair<std::uint16_t, std::string>> mAddressQueries;
};

}  // namespace silent_name_server

#endif
