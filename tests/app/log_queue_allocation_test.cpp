// A writer queues its text for the log while it holds the log's lock: however much it writes at
// once, the queue must not grow its storage, which would copy all that it holds.
#include <string>

#include <gtest/gtest.h>

#include "app/LogQueue.h"
#include "tests/support/allocation_counter.h"

namespace {

// Whole lines, at most `bytes` of them.
std::string lines(const std::string& name, std::size_t bytes) {
    std::string text;
    for (int i = 0;; ++i) {
        const std::string line = name + " line " + std::to_string(i) + " \xc3\xa4\xe2\x82\xac\n";
        if (text.size() + line.size() > bytes) {
            return text;
        }
        text += line;
    }
}

}  // namespace

TEST(LogQueueAllocation, AWriteOfAnySizeKeepsTheNewestLinesWithoutGrowingTheQueue) {
    constexpr std::size_t kLimit = 64 * 1024;
    struct Case {
        const char* what;
        std::size_t queued;
        std::size_t written;
    };
    const Case cases[] = {
        {"a sixth of the limit onto a full queue", kLimit, kLimit / 6},
        {"half the limit onto a queue three quarters full", kLimit * 3 / 4, kLimit / 2},
        {"twice the limit onto a queue of one line", 32, 2 * kLimit},
        {"ten times the limit onto a full queue", kLimit, 10 * kLimit},
    };
    for (const Case& c : cases) {
        LogQueue queue(kLimit);
        // The first push sets the queue's room aside.
        const std::string before = lines("old", c.queued);
        queue.push(before.data(), before.size());
        ASSERT_EQ(queue.size(), before.size()) << c.what;
        const std::string written = lines("new", c.written);
        const std::string all = before + written;

        const long allocations = allocation_count();
        queue.push(written.data(), written.size());
        EXPECT_EQ(allocation_count(), allocations) << c.what;

        ASSERT_LE(queue.size(), kLimit) << c.what;
        const LogQueue::Batch batch = queue.takeAll();
        EXPECT_TRUE(batch.afterDrop) << c.what;
        ASSERT_GE(batch.text.size(), kLimit / 2) << c.what;
        EXPECT_TRUE(all.compare(all.size() - batch.text.size(), batch.text.size(), batch.text) == 0)
            << c.what << ": not the newest text";
        EXPECT_EQ(all[all.size() - batch.text.size() - 1], '\n')
            << c.what << ": not a line's start";
    }
}
