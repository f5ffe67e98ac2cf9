#include "training/EvaluationTeam.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

// How long a helper waits before it asks again whether it may take individuals. It only waits
// while the window is open, where the training thread spends seconds on every individual.
constexpr std::chrono::milliseconds HELPER_PAUSE(5);

// On standard output, which the window's log shows, and on standard error. Each stream gets the
// whole line in one write, so that no other thread's text can land inside it.
void reportRefusedThread(int got, int wanted, const std::system_error& error) {
    std::ostringstream line;
    line << "Evaluating on " << got << (got == 1 ? " thread" : " threads") << " instead of "
         << wanted << ": the system refused another thread (" << error.what() << ")\n";
    const std::string text = line.str();
    std::cout << text << std::flush;
    std::cerr << text << std::flush;
}

}  // namespace

EvaluationTeam::EvaluationTeam(int helpers, MemberFactory makeMember, HelpersMayTake helpersMayTake,
                               const ThreadStarter& startThread)
    : mHelpersMayTake(std::move(helpersMayTake)) {
    startHelpers(helpers, makeMember, startThread);
}

std::thread EvaluationTeam::startStandardThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

void EvaluationTeam::startHelpers(int helpers, const MemberFactory& makeMember,
                                  const ThreadStarter& startThread) {
    // Reserved, so that keeping a started thread cannot throw and leave it joinable.
    mHelpers.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (int i = 0; i < helpers; ++i) {
        try {
            mHelpers.push_back(startThread([this, makeMember] { runHelper(makeMember); }));
        } catch (const std::system_error& error) {
            // Fewer threads only make the generation slower: the training thread takes whatever
            // the helpers do not.
            reportRefusedThread(i + 1, helpers + 1, error);
            return;
        }
    }
}

EvaluationTeam::~EvaluationTeam() {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEnding = true;
    }
    mWake.notify_all();
    for (std::thread& helper : mHelpers) {
        helper.join();
    }
}

int EvaluationTeam::machineThreads() {
    // The cores this process may use, so that a process pinned to fewer runs no more threads.
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
        return std::max(1, CPU_COUNT(&cores));
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool EvaluationTeam::evaluate(const std::vector<build::Individual*>& individuals, Member& own) {
    startGeneration(individuals);
    {
        const GenerationEnd end(*this);
        takeAll(own, false);
    }
    return mStopSeen;
}

void EvaluationTeam::startGeneration(const std::vector<build::Individual*>& individuals) {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mIndividuals = &individuals;
        mNext = 0;
        mStopSeen = false;
        mBusyHelpers = getHelperCount();
        ++mGeneration;
    }
    mWake.notify_all();
}

void EvaluationTeam::endGeneration() {
    // After a normal end nothing is left to hand out; after an exception on the training thread
    // the helpers take no more.
    mNext = mIndividuals->size();
    std::unique_lock<std::mutex> lock(mLock);
    // Helpers waiting for visual mode to end need not wait out their pause: nothing is left.
    mWake.notify_all();
    mDone.wait(lock, [this] { return mBusyHelpers == 0; });
    mIndividuals = nullptr;
}

void EvaluationTeam::runHelper(const MemberFactory& makeMember) {
    // The member's world is made, used and destroyed on this thread only.
    std::unique_ptr<Member> member = makeMember();
    unsigned seen = 0;
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        mWake.wait(lock, [&] { return mEnding || mGeneration != seen; });
        if (mEnding) {
            break;
        }
        seen = mGeneration;
        lock.unlock();
        takeAll(*member, true);
        lock.lock();
        if (--mBusyHelpers == 0) {
            mDone.notify_all();
        }
    }
    lock.unlock();
    member.reset();
}

void EvaluationTeam::takeAll(Member& member, bool helper) {
    const std::vector<build::Individual*>& individuals = *mIndividuals;
    while (!mStopSeen) {
        if (helper && !waitUntilHelperMayTake()) {
            return;
        }
        const std::size_t next = mNext.fetch_add(1);
        if (next >= individuals.size()) {
            return;
        }
        if (member.evaluate(individuals[next])) {
            mStopSeen = true;
        }
    }
}

bool EvaluationTeam::waitUntilHelperMayTake() {
    while (!mHelpersMayTake()) {
        if (mStopSeen || mNext >= mIndividuals->size()) {
            return false;
        }
        std::unique_lock<std::mutex> lock(mLock);
        mWake.wait_for(lock, HELPER_PAUSE);
    }
    return true;
}
