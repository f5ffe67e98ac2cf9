// A network of a test process's own, for what a program sees where the machine's differs from the
// test machine's: IPv6 turned off, a loopback device without ::1, a resolver that cannot reach
// its name server, or one whose name server (silent_name_server.h) never answers. The process
// enters fresh user, network and mount namespaces, in which it is root without privileges outside
// them, brings its loopback device up and mounts the test's own name-service files. There is no way
// back, so a test runs in a process of its own there.
#ifndef TARVO_TESTS_SUPPORT_NETWORK_NAMESPACE_H
#define TARVO_TESTS_SUPPORT_NETWORK_NAMESPACE_H

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

// After netinet/in.h, which keeps the kernel's headers from defining its types again.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/ipv6.h>
#include <linux/seccomp.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace network_namespace {

struct Setup {
    std::string hosts;         // /etc/hosts
    std::string hostSources;   // the sources of the "hosts:" line of /etc/nsswitch.conf
    std::string resolver;      // /etc/resolv.conf
    bool loopbackUp = true;    // false: the loopback device stays down, as in a bare namespace
    bool ipv6Loopback = true;  // false: the loopback device has no ::1
    bool ipv6Sockets = true;   // false: socket() refuses IPv6, as with ipv6.disable=1
};

struct Entered {
    bool entered = false;
    bool refused = false;  // the system does not let an unprivileged process do it: a skip
    std::string why;       // the step that failed, and its error
};

namespace detail {

// `alsoRefusal`: an error that means a refusal at this step besides the usual ones.
inline Entered failed(const std::string& step, int alsoRefusal = 0) {
    const int error = errno;
    // Refusals of unprivileged namespaces, by the kernel's settings or by a security module.
    const bool refused = error == EPERM || error == EACCES || error == ENOSPC || error == EUSERS ||
                         error == ENOSYS || error == alsoRefusal;
    return {false, refused, step + ": " + std::strerror(error)};
}

inline bool writeFile(const std::string& path, const std::string& text, int flags) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

// Root in the user namespace is the caller's own user outside it.
inline bool mapToRoot(uid_t user, gid_t group) {
    return writeFile("/proc/self/setgroups", "deny", 0) &&
           writeFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1", 0) &&
           writeFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1", 0);
}

inline bool bringLoopbackUp() {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request = {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (fd >= 0) {
        close(fd);
    }
    return up;
}

// Without IPv6, or with ::1 gone already, there is nothing to remove.
inline bool removeIpv6Loopback() {
    const int fd = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno == EAFNOSUPPORT;
    }
    in6_ifreq request = {};
    request.ifr6_addr = in6addr_loopback;
    request.ifr6_prefixlen = 128;
    request.ifr6_ifindex = static_cast<int>(if_nametoindex("lo"));
    const bool removed = ioctl(fd, SIOCDIFADDR, &request) == 0 || errno == EADDRNOTAVAIL;
    const int error = errno;
    close(fd);
    errno = error;
    return removed;
}

// Mounts `text` over `target` through a file that is removed once mounted.
inline bool mountText(const std::string& text, const std::string& target) {
    char folder[] = "/tmp/tarvo-network-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return false;
    }
    const std::string source = std::string(folder) + "/file";
    const bool mounted = writeFile(source, text, O_CREAT | O_TRUNC) &&
                         mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
    const int error = errno;
    unlink(source.c_str());
    rmdir(folder);
    errno = error;
    return mounted;
}

// A seccomp filter that fails socket(AF_INET6, ...) with EAFNOSUPPORT, as a kernel without IPv6
// does. Only for the processor families it knows.
inline bool refuseIpv6Sockets() {
#if defined(__x86_64__)
    constexpr unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned arch = AUDIT_ARCH_AARCH64;
#else
    errno = ENOSYS;
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_INET6, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAFNOSUPPORT),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace detail

// Enters the namespaces in the calling process, which must have one thread only.
inline Entered enter(const Setup& setup) {
    using namespace detail;
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0) {
        return failed("unshare", EINVAL);  // EINVAL: a kernel built without them
    }
    if (!mapToRoot(user, group)) {
        return failed("mapping the user");
    }
    // Mounts made here stay here.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return failed("making the mounts private");
    }
    if (setup.loopbackUp && !bringLoopbackUp()) {
        return failed("bringing lo up");
    }
    if (!setup.ipv6Loopback && !removeIpv6Loopback()) {
        return failed("removing ::1 from lo");
    }
    if (!mountText(setup.hosts, "/etc/hosts")) {
        return failed("mounting /etc/hosts");
    }
    if (!mountText("hosts: " + setup.hostSources + "\n", "/etc/nsswitch.conf")) {
        return failed("mounting /etc/nsswitch.conf");
    }
    if (!mountText(setup.resolver, "/etc/resolv.conf")) {
        return failed("mounting /etc/resolv.conf");
    }
    if (!setup.ipv6Sockets && !refuseIpv6Sockets()) {
        return failed("refusing IPv6 sockets");
    }
    return {true, false, ""};
}

}  // namespace network_namespace

#endif
