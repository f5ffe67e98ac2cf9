// The text waiting for the log: taken out in the order written, in batches of whole lines and whole
// characters, and bounded, losing its oldest lines first when more is written than it holds.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LogQueue.h"

namespace {

void pushText(LogQueue& queue, const std::string& text) {
    queue.push(text.data(), text.size());
}

std::string numberedLines(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += "line " + std::to_string(i) + " \xc3\xa4\xe2\x82\xac\n";
    }
    return text;
}

// Whether `text` is a run of whole UTF-8 characters (not whether each is valid).
bool wholeCharacters(const std::string& text) {
    const auto continues = [](char byte) {
        // A UTF-8 continuation byte has the top bits 10.
        return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    };
    // A leading continuation byte means the text starts inside a character.
    if (!text.empty() && continues(text.front())) {
        return false;
    }
    std::size_t last = text.size();
    // Walks back over the trailing continuation bytes to reach the last lead byte.
    while (last > 0 && continues(text[last - 1])) {
        --last;
    }
    if (last == 0) {
        // All continuation bytes: only the empty text passes.
        return text.empty();
    }
    const unsigned char lead = static_cast<unsigned char>(text[last - 1]);
    // The lead byte gives the length. For "a€" (61 E2 82 AC), last stops at 2, lead E2 gives 3,
    // and 4 - 1 = 3 matches.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.size() - (last - 1) == length;
}

}  // namespace

TEST(LogQueue, BatchesHoldWholeLinesAndTogetherGiveBackExactlyWhatWasWritten) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t batch;
        bool wholeLines;
    };
    const std::string longLine =
        std::string(300, 'x') + "\xe2\x82\xac" + std::string(300, 'y') + "\n";
    const std::vector<Case> cases = {
        {"many short lines", numberedLines(0, 200), 100, true},
        {"lines longer than a batch, cut between characters", longLine + longLine, 301, false},
        {"a byte a batch", numberedLines(0, 3), 1, false},
        {"all in one batch", numberedLines(0, 50), 1 << 20, true},
    };
    for (const Case& c : cases) {
        // The limit is far above every case's text, so nothing drops and afterDrop must stay
        // false.
        LogQueue queue(1 << 20);
        pushText(queue, c.text);
        std::string taken;
        int batches = 0;
        while (!queue.empty()) {
            const LogQueue::Batch batch = queue.take(c.batch);
            ASSERT_FALSE(batch.text.empty()) << c.what;
            EXPECT_FALSE(batch.afterDrop) << c.what;
            // A batch too small for a character takes the character.
            EXPECT_LE(batch.text.size(), std::max<std::size_t>(c.batch, 3)) << c.what;
            EXPECT_TRUE(wholeCharacters(batch.text)) << c.what << ": " << batch.text;
            if (c.wholeLines) {
                EXPECT_EQ(batch.text.back(), '\n') << c.what;
            }
            taken += batch.text;
            // Guards against a queue that never empties.
            ASSERT_LT(++batches, 100000) << c.what;
        }
        EXPECT_EQ(taken, c.text) << c.what;
    }
}

TEST(LogQueue, WritingFarMoreThanItHoldsKeepsTheNewestWholeLinesAndMarksTheGapOnce) {
    constexpr std::size_t kLimit = 4096;
    LogQueue queue(kLimit);
    std::string written;
    for (int i = 0; i < 4000; ++i) {
        const std::string line = numberedLines(i, 1);
        pushText(queue, line);
        written += line;
        ASSERT_LE(queue.size(), kLimit) << "after line " << i;
    }
    ASSERT_GT(written.size(), 10 * kLimit);

    std::string kept;
    bool first = true;
    while (!queue.empty()) {
        const LogQueue::Batch batch = queue.take(512);
        // Only the first batch after the drop carries the mark.
        EXPECT_EQ(batch.afterDrop, first);
        first = false;
        kept += batch.text;
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept, written.substr(written.size() - kept.size())) << "the newest text, in order";
    // The byte before the kept text is a line end, so the kept text starts a whole line.
    EXPECT_EQ(written[written.size() - kept.size() - 1], '\n') << "it starts a line";
    EXPECT_GE(kept.size(), kLimit / 2);

    // Text written after the gap was taken out carries no mark.
    pushText(queue, "later\n");
    const LogQueue::Batch later = queue.take(512);
    EXPECT_EQ(later.text, "later\n");
    EXPECT_FALSE(later.afterDrop);
}

TEST(LogQueue, ALineLongerThanTheLimitKeepsItsEndBetweenCharacters) {
    constexpr std::size_t kLimit = 1000;
    // 1000 × 3 + 4 = 3004 bytes with no line end before "end\n", so the kept tail can only begin
    // on a character boundary inside the line.
    LogQueue queue(kLimit);
    std::string line;
    for (int i = 0; i < 1000; ++i) {
        line += "\xe2\x82\xac";
    }
    line += "end\n";
    pushText(queue, line);
    ASSERT_LE(queue.size(), kLimit);
    const LogQueue::Batch batch = queue.takeAll();
    EXPECT_TRUE(batch.afterDrop);
    EXPECT_TRUE(wholeCharacters(batch.text));
    EXPECT_EQ(batch.text, line.substr(line.size() - batch.text.size()));
    EXPECT_TRUE(queue.empty());
}
