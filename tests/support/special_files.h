// Paths that are no regular files, made at test time because git cannot keep them: a directory and
// a FIFO where a reader expects a file. A reader that opened the FIFO would wait in its open for a
// writer forever; while a FIFO made here lives, a watcher plays that writer: it opens the FIFO as
// soon as a reader waits on it and closes it at once, so that such a reader sees an empty file and
// its test fails instead of hanging.
#ifndef TARVO_TESTS_SUPPORT_SPECIAL_FILES_H
#define TARVO_TESTS_SUPPORT_SPECIAL_FILES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace special_files {

enum class Kind { kDirectory, kFifo };

inline const char* kindName(Kind kind) {
    return kind == Kind::kDirectory ? "Directory" : "Fifo";
}

// The test binary's scratch folder (TEST_TMPDIR, set by ctest), or /tmp outside ctest.
inline std::string scratchFolder() {
    const char* folder = std::getenv("TEST_TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

class SpecialFile {
  public:
    // Replaces whatever file is at path with a fresh directory or FIFO.
    SpecialFile(Kind kind, std::string path) : mKind(kind), mPath(std::move(path)) {
        std::remove(mPath.c_str());
        mMade = kind == Kind::kDirectory ? ::mkdir(mPath.c_str(), 0755) == 0
                                         : ::mkfifo(mPath.c_str(), 0644) == 0;
        if (mMade && kind == Kind::kFifo) {
            mWatcher = std::thread([this] { releaseReaders(); });
        }
    }
    ~SpecialFile() {
        mStop = true;
        if (mWatcher.joinable()) {
            mWatcher.join();
        }
        if (mMade) {
            mKind == Kind::kDirectory ? ::rmdir(mPath.c_str()) : ::unlink(mPath.c_str());
        }
    }
    SpecialFile(const SpecialFile&) = delete;
    SpecialFile& operator=(const SpecialFile&) = delete;

    bool made() const { return mMade; }
    const std::string& path() const { return mPath; }
    // A reader opened the FIFO and had to be let go.
    bool readerWasReleased() const { return mReleased; }

  private:
    void releaseReaders() {
        while (!mStop) {
            // Opening for writing without blocking succeeds only while a reader has it open.
            const int fd = ::open(mPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                mReleased = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    Kind mKind;
    std::string mPath;
    bool mMade = false;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mReleased{false};
    std::thread mWatcher;
};

}  // namespace special_files

#endif
