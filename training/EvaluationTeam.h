// Evaluates the individuals of one generation on several threads at once: the training thread and
// helper threads, each with a world of its own. Individuals are handed out one at a time in list
// order; since a score depends on the individual alone, which thread scores which one changes
// nothing that is printed. While the helpers may not take individuals (visual mode), the training
// thread takes them one at a time, and the helpers go on once they may again.
#ifndef TARVO_TRAINING_EVALUATIONTEAM_H
#define TARVO_TRAINING_EVALUATIONTEAM_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/BuildConfig.h"

class EvaluationTeam {
  public:
    // One thread's means of scoring individuals: a world of its own.
    class Member {
      public:
        virtual ~Member() = default;
        // Scores the individual and stores the score in it; true when a stop was requested
        // during the evaluation.
        virtual bool evaluate(build::Individual* individual) = 0;
    };
    // Runs once on each helper thread, which then owns what it built, until the team ends.
    using MemberFactory = std::function<std::unique_ptr<Member>()>;
    // Asked before every individual a helper takes; any thread.
    using HelpersMayTake = std::function<bool()>;
    // Starts a thread that runs the function; throws std::system_error when the system refuses.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    // Starts `helpers` threads (none for 0), each building its member with makeMember. When the
    // system refuses a thread, the team keeps the helpers it got, possibly none, and says so in one
    // line on the standard output stream and the standard error stream.
    EvaluationTeam(int helpers, MemberFactory makeMember, HelpersMayTake helpersMayTake,
                   const ThreadStarter& startThread = startStandardThread);
    // Ends the helpers; each destroys its member on its own thread.
    ~EvaluationTeam();

    EvaluationTeam(const EvaluationTeam&) = delete;
    EvaluationTeam& operator=(const EvaluationTeam&) = delete;

    // Training thread: evaluates every individual, with `own` as its own member, and returns once
    // every evaluation has ended. The first evaluation that sees a stop ends the handing out: the
    // evaluations under way finish and keep their scores, the rest keep theirs, and the answer is
    // true. Allocates nothing. An exception from `own` reaches the caller once every helper has
    // ended its evaluation; the individuals not yet handed out are not evaluated.
    bool evaluate(const std::vector<build::Individual*>& individuals, Member& own);

    int getHelperCount() const { return static_cast<int>(mHelpers.size()); }

    // The threads a training evaluates on: one per core the process may run on.
    static int machineThreads();

    static std::thread startStandardThread(std::function<void()> body);

  private:
    // Ends the handing out and waits for the helpers on every way out of evaluate, so that none
    // still reads the generation's list when it returns.
    class GenerationEnd {
      public:
        explicit GenerationEnd(EvaluationTeam& team) : mTeam(team) {}
        ~GenerationEnd() { mTeam.endGeneration(); }
        GenerationEnd(const GenerationEnd&) = delete;
        GenerationEnd& operator=(const GenerationEnd&) = delete;

      private:
        EvaluationTeam& mTeam;
    };

    void startHelpers(int helpers, const MemberFactory& makeMember,
                      const ThreadStarter& startThread);
    void startGeneration(const std::vector<build::Individual*>& individuals);
    void endGeneration();
    void runHelper(const MemberFactory& makeMember);
    // Takes and evaluates individuals until none is left or a stop was seen.
    void takeAll(Member& member, bool helper);
    // Whether a helper should take the next individual now; waits a little while it may not.
    bool waitUntilHelperMayTake();

    HelpersMayTake mHelpersMayTake;
    std::vector<std::thread> mHelpers;

    // The generation being evaluated; written by the training thread under mLock before the
    // helpers are woken.
    const std::vector<build::Individual*>* mIndividuals = nullptr;
    std::atomic<std::size_t> mNext{0};
    std::atomic<bool> mStopSeen{false};

    std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mDone;
    unsigned mGeneration = 0;
    int mBusyHelpers = 0;
    bool mEnding = false;
};

#endif
