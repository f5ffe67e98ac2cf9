// A file its permission bits forbid to read. Tests run as root in CI, and root reads every file
// through the capabilities that override those bits; a thread can give them up for itself alone
// (capabilities belong to a thread, not to the process), after which the bits hold for it as for
// any other user.
#ifndef TARVO_TESTS_SUPPORT_READ_PERMISSION_H
#define TARVO_TESTS_SUPPORT_READ_PERMISSION_H

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace read_permission {

// Sets, for the calling thread only, whether the capabilities that let root read and search
// every file are in force. Taking them back works since they stay permitted. False when the
// system refused.
inline bool overrideForThisThread(bool inForce) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        __u32& effective = data[CAP_TO_INDEX(capability)].effective;
        const __u32 permitted = data[CAP_TO_INDEX(capability)].permitted & CAP_TO_MASK(capability);
        effective = inForce ? effective | permitted : effective & ~CAP_TO_MASK(capability);
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Takes every permission from the file at path; true when done.
inline bool forbid(const std::string& path) {
    return ::chmod(path.c_str(), 0) == 0;
}

// Whether the calling thread is refused the file for want of permission, as the test needs.
inline bool refusedHere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES;
}

}  // namespace read_permission

#endif
