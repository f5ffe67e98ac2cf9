// How a generation's individuals are shared out among the training thread and the helper threads,
// with members that only record what they were given.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "training/EvaluationTeam.h"
#include "training/TrainingFiles.h"

namespace {

struct Evaluation {
    const Organism* individual;
    int member;  // 0: the training thread's own member
    bool helpersMayTakeAtStart;
    bool stopReportedAtStart;
};

// What the members did, in the order the evaluations started; any thread.
class Record {
  public:
    void add(const Evaluation& evaluation) {
        std::lock_guard<std::mutex> guard(mLock);
        mEvaluations.push_back(evaluation);
    }
    void addThread(int member, std::thread::id built, std::thread::id used,
                   std::thread::id destroyed) {
        std::lock_guard<std::mutex> guard(mLock);
        mThreads.push_back({member, built, used, destroyed});
    }
    std::vector<Evaluation> evaluations() {
        std::lock_guard<std::mutex> guard(mLock);
        return mEvaluations;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mLock);
        mEvaluations.clear();
    }
    struct Threads {
        int member;
        std::thread::id built, used, destroyed;
    };
    std::vector<Threads> threads() {
        std::lock_guard<std::mutex> guard(mLock);
        return mThreads;
    }

  private:
    std::mutex mLock;
    std::vector<Evaluation> mEvaluations;
    std::vector<Threads> mThreads;
};

struct Script {
    std::atomic<bool> helpersMayTake{true};
    // The evaluation of this individual reports a stop.
    const Organism* stopAt = nullptr;
    std::atomic<bool> stopReported{false};
    // Evaluations of these individuals wait (for a few seconds at most) until the stop was
    // reported, so that no helper can finish the list while the stopping one is descheduled.
    std::vector<const Organism*> waitForStop;
    // After evaluating this individual, a member sets helpersMayTake to allowAfter.
    const Organism* switchAt = nullptr;
    bool allowAfter = true;
    std::atomic<bool> switched{false};
    // Evaluations of these individuals wait (for a few seconds at most) until the switch, so that
    // the helpers cannot run ahead while the switching thread is descheduled.
    std::vector<const Organism*> waitForSwitch;
    // After the switch the training thread waits (as briefly) until a helper has evaluated one,
    // so that it cannot finish the list before the helpers wake.
    bool ownWaitsForHelpers = false;
    std::atomic<int> helperEvaluations{0};
};

// Waits until `done` holds, for a few seconds at most.
template <class Condition>
void waitBriefly(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

bool contains(const std::vector<const Organism*>& list, const Organism* individual) {
    return std::find(list.begin(), list.end(), individual) != list.end();
}

class RecordingMember : public EvaluationTeam::Member {
  public:
    RecordingMember(int id, Record& record, Script& script)
        : mId(id), mRecord(record), mScript(script), mBuilt(std::this_thread::get_id()) {}
    ~RecordingMember() override {
        mRecord.addThread(mId, mBuilt, mUsed, std::this_thread::get_id());
    }

    bool evaluate(Organism* individual) override {
        mUsed = std::this_thread::get_id();
        mRecord.add({individual, mId, mScript.helpersMayTake.load(), mScript.stopReported.load()});
        // Long enough for every thread to take its share.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        if (mId != 0) {
            ++mScript.helperEvaluations;
        }
        if (contains(mScript.waitForStop, individual)) {
            waitBriefly([this] { return mScript.stopReported.load(); });
        }
        if (contains(mScript.waitForSwitch, individual)) {
            waitBriefly([this] { return mScript.switched.load(); });
        }
        if (mId == 0 && mScript.ownWaitsForHelpers && mScript.switched) {
            waitBriefly([this] { return mScript.helperEvaluations > 0; });
        }
        if (individual == mScript.switchAt) {
            mScript.helpersMayTake = mScript.allowAfter;
            mScript.switched = true;
        }
        if (individual == mScript.stopAt) {
            mScript.stopReported = true;
            return true;
        }
        return false;
    }

  private:
    int mId;
    Record& mRecord;
    Script& mScript;
    std::thread::id mBuilt;
    std::thread::id mUsed;
};

class EvaluationTeamTest : public ::testing::Test {
  protected:
    std::unique_ptr<EvaluationTeam> makeTeam(int helpers) {
        auto nextId = std::make_shared<std::atomic<int>>(1);
        return std::make_unique<EvaluationTeam>(
            helpers,
            [this, nextId] {
                return std::make_unique<RecordingMember>((*nextId)++, mRecord, mScript);
            },
            [this] { return mScript.helpersMayTake.load(); });
    }
    std::unique_ptr<Population> population(int size) {
        Genome* genome = TrainingFiles::readStartGenome(
            std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes", "start genome");
        EXPECT_NE(genome, nullptr);
        auto result = std::make_unique<Population>(genome, size);
        delete genome;
        return result;
    }
    // Where each individual stands in the list, in the order the evaluations started.
    std::vector<long> indicesOf(const std::vector<Evaluation>& evaluations,
                                const std::vector<Organism*>& individuals) {
        std::vector<long> indices;
        for (const Evaluation& e : evaluations) {
            indices.push_back(std::find(individuals.begin(), individuals.end(), e.individual) -
                              individuals.begin());
        }
        return indices;
    }

    Record mRecord;
    Script mScript;
};

TEST_F(EvaluationTeamTest, EveryIndividualIsEvaluatedOnceInEveryGenerationOnAnyNumberOfThreads) {
    auto individuals = population(64);
    for (int helpers : {0, 1, 7}) {
        for (size_t size : {0u, 1u, 5u, 64u}) {
            SCOPED_TRACE(std::to_string(helpers) + " helpers, " + std::to_string(size));
            auto team = makeTeam(helpers);
            RecordingMember own(0, mRecord, mScript);
            const std::vector<Organism*> list(individuals->organisms.begin(),
                                              individuals->organisms.begin() + size);
            for (int generation = 0; generation < 3; ++generation) {
                mRecord.clear();
                EXPECT_FALSE(team->evaluate(list, own));
                std::vector<long> indices = indicesOf(mRecord.evaluations(), list);
                std::sort(indices.begin(), indices.end());
                std::vector<long> expected(size);
                for (size_t i = 0; i < size; ++i) {
                    expected[i] = static_cast<long>(i);
                }
                EXPECT_EQ(indices, expected);
            }
        }
    }
}

TEST_F(EvaluationTeamTest, EachHelperBuildsUsesAndDestroysItsMemberOnItsOwnThread) {
    auto individuals = population(64);
    RecordingMember own(0, mRecord, mScript);
    {
        auto team = makeTeam(3);
        EXPECT_EQ(team->getHelperCount(), 3);
        team->evaluate(individuals->organisms, own);
    }
    // The helpers' members are gone with the team; the own one is still alive.
    const auto threads = mRecord.threads();
    ASSERT_EQ(threads.size(), 3u);
    int used = 0;
    for (const auto& t : threads) {
        EXPECT_NE(t.built, std::this_thread::get_id());
        EXPECT_EQ(t.destroyed, t.built);
        if (t.used != std::thread::id()) {
            EXPECT_EQ(t.used, t.built);
            ++used;
        }
    }
    EXPECT_GT(used, 0);
}

TEST_F(EvaluationTeamTest, WhileHelpersMayNotTakeTheTrainingThreadTakesEveryIndividual) {
    auto individuals = population(32);
    auto team = makeTeam(3);
    RecordingMember own(0, mRecord, mScript);
    mScript.helpersMayTake = false;
    team->evaluate(individuals->organisms, own);
    const auto evaluations = mRecord.evaluations();
    ASSERT_EQ(evaluations.size(), 32u);
    for (const Evaluation& e : evaluations) {
        EXPECT_EQ(e.member, 0);
    }
}

TEST_F(EvaluationTeamTest, HelpersStepAsideInTheMiddleOfAGenerationAndComeBackLater) {
    auto individuals = population(64);
    const std::vector<Organism*>& list = individuals->organisms;
    auto team = makeTeam(3);
    RecordingMember own(0, mRecord, mScript);

    // Visual mode comes on while individual 8 is evaluated.
    mScript.switchAt = list[8];
    mScript.allowAfter = false;
    mScript.waitForSwitch.assign(list.begin() + 9, list.end());
    team->evaluate(list, own);
    auto evaluations = mRecord.evaluations();
    // A helper that had just been allowed may start one more; after that only the training thread.
    const long lateHelpers = std::count_if(
        evaluations.begin(), evaluations.end(),
        [](const Evaluation& e) { return e.member != 0 && !e.helpersMayTakeAtStart; });
    EXPECT_LE(lateHelpers, 3);
    // Before the switch at most 12 individuals went to other threads.
    const long byOwn = std::count_if(evaluations.begin(), evaluations.end(),
                                     [](const Evaluation& e) { return e.member == 0; });
    EXPECT_GE(byOwn, 64 - 12 - 3);

    // Visual mode ends after the training thread's third individual: the helpers come back.
    mRecord.clear();
    mScript.helpersMayTake = false;
    mScript.switchAt = list[2];
    mScript.allowAfter = true;
    mScript.switched = false;
    mScript.waitForSwitch.clear();
    mScript.ownWaitsForHelpers = true;
    mScript.helperEvaluations = 0;
    team->evaluate(list, own);
    evaluations = mRecord.evaluations();
    ASSERT_EQ(evaluations.size(), 64u);
    EXPECT_EQ(indicesOf({evaluations.begin(), evaluations.begin() + 3}, list),
              (std::vector<long>{0, 1, 2}));
    EXPECT_TRUE(std::any_of(evaluations.begin(), evaluations.end(),
                            [](const Evaluation& e) { return e.member != 0; }));
}

TEST_F(EvaluationTeamTest, StopEndsTheHandingOutAndTheEvaluationsUnderWayFinish) {
    auto individuals = population(40);
    const std::vector<Organism*>& list = individuals->organisms;
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(std::to_string(helpers) + " helpers");
        mRecord.clear();
        auto team = makeTeam(helpers);
        RecordingMember own(0, mRecord, mScript);
        mScript.stopAt = list[5];
        mScript.waitForStop.assign(list.begin() + 6, list.end());

        EXPECT_TRUE(team->evaluate(list, own));

        const std::vector<Evaluation> evaluations = mRecord.evaluations();
        std::vector<long> indices = indicesOf(evaluations, list);
        std::sort(indices.begin(), indices.end());
        ASSERT_FALSE(indices.empty());
        // A prefix of the list: nothing was skipped, and the rest kept their scores.
        for (size_t i = 0; i < indices.size(); ++i) {
            EXPECT_EQ(indices[i], static_cast<long>(i));
        }
        EXPECT_GE(indices.size(), 6u);
        EXPECT_LT(indices.size(), list.size());
        // Only a thread that had taken its individual as the stop came may still start it.
        const long afterStop =
            std::count_if(evaluations.begin(), evaluations.end(),
                          [](const Evaluation& e) { return e.stopReportedAtStart; });
        EXPECT_LE(afterStop, helpers);
        mScript.stopReported = false;
        mScript.waitForStop.clear();
    }
}

// Starts threads as the system does, but refuses the one with the given number (1 for the first).
class RefusingStarter {
  public:
    explicit RefusingStarter(int refused) : mRefused(refused) {}
    std::thread operator()(std::function<void()> body) {
        if (++*mCalls == mRefused) {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "thread refused");
        }
        return std::thread(std::move(body));
    }
    int calls() const { return *mCalls; }

  private:
    int mRefused;
    std::shared_ptr<int> mCalls = std::make_shared<int>(0);
};

// Keeps apart each write that reaches it, to show whether a line came in one piece.
class WriteRecorder : public std::streambuf {
  public:
    const std::vector<std::string>& writes() const { return mWrites; }

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        mWrites.emplace_back(text, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            mWrites.emplace_back(1, traits_type::to_char_type(ch));
        }
        return traits_type::not_eof(ch);
    }

  private:
    std::vector<std::string> mWrites;
};

// Records what reaches a stream while it lives.
class StreamRecording {
  public:
    explicit StreamRecording(std::ostream& stream)
        : mStream(stream), mPrevious(stream.rdbuf(&mRecorder)) {}
    ~StreamRecording() { mStream.rdbuf(mPrevious); }
    StreamRecording(const StreamRecording&) = delete;
    StreamRecording& operator=(const StreamRecording&) = delete;
    const std::vector<std::string>& writes() const { return mRecorder.writes(); }

  private:
    WriteRecorder mRecorder;
    std::ostream& mStream;
    std::streambuf* mPrevious;
};

TEST_F(EvaluationTeamTest, RefusedThreadLeavesTheTeamWithTheHelpersItGot) {
    auto individuals = population(24);
    const std::vector<Organism*>& list = individuals->organisms;
    struct Case {
        int refused;
        int helpers;
        const char* line;  // its beginning
    };
    const Case cases[] = {
        {3, 2, "Evaluating on 3 threads instead of 8: the system refused another thread ("},
        {1, 0, "Evaluating on 1 thread instead of 8: the system refused another thread ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("thread " + std::to_string(c.refused) + " refused");
        mRecord.clear();
        const RefusingStarter starter(c.refused);
        auto nextId = std::make_shared<std::atomic<int>>(1);
        std::unique_ptr<EvaluationTeam> team;
        {
            // Standard output is what the window's log shows.
            const StreamRecording out(std::cout);
            const StreamRecording err(std::cerr);
            team = std::make_unique<EvaluationTeam>(
                7,
                [this, nextId] {
                    return std::make_unique<RecordingMember>((*nextId)++, mRecord, mScript);
                },
                [] { return true; }, starter);
            for (const StreamRecording* stream : {&out, &err}) {
                // One write of one whole line: another thread's text cannot land inside it.
                ASSERT_EQ(stream->writes().size(), 1u);
                const std::string& said = stream->writes()[0];
                EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
                EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
                EXPECT_EQ(said.substr(said.size() - 2), ")\n") << said;
            }
        }

        EXPECT_EQ(team->getHelperCount(), c.helpers);
        EXPECT_EQ(starter.calls(), c.refused);

        // The team it got scores the whole generation.
        RecordingMember own(0, mRecord, mScript);
        EXPECT_FALSE(team->evaluate(list, own));
        std::vector<long> indices = indicesOf(mRecord.evaluations(), list);
        std::sort(indices.begin(), indices.end());
        ASSERT_EQ(indices.size(), list.size());
        for (size_t i = 0; i < indices.size(); ++i) {
            EXPECT_EQ(indices[i], static_cast<long>(i));
        }
    }
}

// A generation in which the training thread's own member throws while helpers evaluate.
struct ThrowingGeneration {
    std::atomic<int> helpersBegun{0};
    std::atomic<int> helpersEvaluating{0};
    std::atomic<bool> thrown{false};
    std::atomic<int> evaluated{0};
};

// Waits, for at most ten seconds, until the condition holds.
template <typename Condition>
void waitFor(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Still evaluating well after the training thread's member has thrown.
class SlowHelperMember : public EvaluationTeam::Member {
  public:
    explicit SlowHelperMember(ThrowingGeneration& generation) : mGeneration(generation) {}
    bool evaluate(Organism*) override {
        ++mGeneration.helpersEvaluating;
        ++mGeneration.helpersBegun;
        waitFor([this] { return mGeneration.thrown.load(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++mGeneration.evaluated;
        --mGeneration.helpersEvaluating;
        return false;
    }

  private:
    ThrowingGeneration& mGeneration;
};

class ThrowingMember : public EvaluationTeam::Member {
  public:
    explicit ThrowingMember(ThrowingGeneration& generation) : mGeneration(generation) {}
    bool evaluate(Organism*) override {
        waitFor([this] { return mGeneration.helpersBegun > 0; });
        mGeneration.thrown = true;
        throw std::runtime_error("world broken");
    }

  private:
    ThrowingGeneration& mGeneration;
};

TEST_F(EvaluationTeamTest, ExceptionOnTheTrainingThreadReachesTheCallerAfterTheHelpersEnded) {
    auto individuals = population(16);
    const std::vector<Organism*> list = individuals->organisms;
    ThrowingGeneration generation;
    EvaluationTeam team(
        3, [&generation] { return std::make_unique<SlowHelperMember>(generation); },
        [] { return true; });
    ThrowingMember throwing(generation);

    EXPECT_THROW(team.evaluate(list, throwing), std::runtime_error);
    ASSERT_EQ(generation.helpersEvaluating, 0);
    EXPECT_GE(generation.helpersBegun, 1);

    // The team is ready for the next generation, which its helpers score alongside.
    generation.evaluated = 0;
    SlowHelperMember own(generation);
    EXPECT_FALSE(team.evaluate(list, own));
    EXPECT_EQ(generation.evaluated, static_cast<int>(list.size()));
}

}  // namespace
