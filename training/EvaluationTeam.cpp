#include "training/EvaluationTeam.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

namespace {

// How long a helper waits before it asks again whether it may take individuals. It only waits
// while the window is open, where the training thread spends seconds on every individual.
constexpr std::chrono::milliseconds HELPER_PAUSE(5);

}  // namespace

EvaluationTeam::EvaluationTeam(int helpers, MemberFactory makeMember, HelpersMayTake helpersMayTake)
    : mHelpersMayTake(std::move(helpersMayTake)) {
    for (int i = 0; i < helpers; ++i) {
        mHelpers.emplace_back([this, makeMember] { runHelper(makeMember); });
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
    {
        std::lock_guard<std::mutex> guard(mLock);
        mIndividuals = &individuals;
        mNext = 0;
        mStopSeen = false;
        mBusyHelpers = getHelperCount();
        ++mGeneration;
    }
    mWake.notify_all();
    takeAll(own, false);

    std::unique_lock<std::mutex> lock(mLock);
    // Helpers waiting for visual mode to end need not wait out their pause: nothing is left.
    mWake.notify_all();
    mDone.wait(lock, [this] { return mBusyHelpers == 0; });
    mIndividuals = nullptr;
    return mStopSeen;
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
