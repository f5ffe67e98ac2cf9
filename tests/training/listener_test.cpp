// Registration and delivery of notifications.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "training/EvolutionController.h"

namespace {

// Records each delivered (type, value) in order and then runs the optional hook, which lets a test
// see the order of calls or act in the middle of a delivery.
class Recorder : public EvolutionListener {
  public:
    void onNotification(int type, int value) override {
        received.emplace_back(type, value);
        if (onEach) {
            onEach();
        }
    }
    std::vector<std::pair<int, int>> received;
    std::function<void()> onEach;
};

// Restores direct delivery and unregisters the recorders whatever a test did.
class ListenerTest : public ::testing::Test {
  protected:
    // The controller outlives each test, so the recorders, which are members of the fixture, are
    // unregistered here; no pointer to them is left behind. Direct delivery is also restored.
    void TearDown() override {
        mController->setNotificationDelivery(nullptr);
        mController->removeListener(&mFirst);
        mController->removeListener(&mSecond);
    }

    EvolutionController* mController = EvolutionController::getInstance();
    Recorder mFirst;
    Recorder mSecond;
};

// Adding the same listener twice makes two entries, and each entry is called in turn: first,
// second, first again. mSecond has one entry and so gets a single call.
TEST_F(ListenerTest, ListenersAreCalledInRegistrationOrderOncePerEntry) {
    std::vector<int> order;
    mFirst.onEach = [&] { order.push_back(1); };
    mSecond.onEach = [&] { order.push_back(2); };
    mController->addListener(&mFirst);
    mController->addListener(&mSecond);
    mController->addListener(&mFirst);

    mController->notifyListeners(NOTIFY_PROGRESS, 42);

    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(mSecond.received, (std::vector<std::pair<int, int>>{{NOTIFY_PROGRESS, 42}}));
}

TEST_F(ListenerTest, OneRemovalDropsEveryEntryAndKeepsTheOthersInOrder) {
    mController->addListener(&mFirst);
    mController->addListener(&mSecond);
    mController->addListener(&mFirst);
    // One removal drops both of mFirst's entries. Removing a listener that was never added changes
    // nothing.
    mController->removeListener(&mFirst);
    Recorder neverAdded;
    mController->removeListener(&neverAdded);

    mController->notifyListeners(NOTIFY_STARTED, MODE_TRAINING);

    EXPECT_TRUE(mFirst.received.empty());
    EXPECT_EQ(mSecond.received.size(), 1u);
}

// With a delivery function set, notifyListeners hands each notification over as a job instead of
// calling the listeners. Nothing arrives until the jobs run, and they deliver in the order they
// were queued.
TEST_F(ListenerTest, QueuedDeliveriesRunInOrderOnTheDeliveringThread) {
    std::deque<std::function<void()>> queue;
    mController->setNotificationDelivery(
        [&](std::function<void()> job) { queue.push_back(std::move(job)); });
    mController->addListener(&mFirst);

    mController->notifyListeners(NOTIFY_STARTED, MODE_TRAINING);
    mController->notifyListeners(NOTIFY_PROGRESS, 7);
    mController->notifyListeners(NOTIFY_FINISHED, MODE_TRAINING);
    EXPECT_TRUE(mFirst.received.empty());
    while (!queue.empty()) {
        queue.front()();
        queue.pop_front();
    }

    EXPECT_EQ(mFirst.received,
              (std::vector<std::pair<int, int>>{{NOTIFY_STARTED, MODE_TRAINING},
                                                {NOTIFY_PROGRESS, 7},
                                                {NOTIFY_FINISHED, MODE_TRAINING}}));
}

// Whether a listener is still registered is decided when the job runs, not when it is queued.
TEST_F(ListenerTest, ListenerRemovedBeforeAQueuedDeliveryRunsIsNotCalled) {
    std::deque<std::function<void()>> queue;
    mController->setNotificationDelivery(
        [&](std::function<void()> job) { queue.push_back(std::move(job)); });
    mController->addListener(&mFirst);
    mController->notifyListeners(NOTIFY_PROGRESS, 3);
    mController->removeListener(&mFirst);

    queue.front()();

    EXPECT_TRUE(mFirst.received.empty());
}

// mFirst removes itself at its first call, so its second entry, after mSecond, is skipped. mSecond
// still gets its call.
TEST_F(ListenerTest, ListenerThatRemovesItselfIsNotCalledAgainInTheSameDelivery) {
    mFirst.onEach = [&] { mController->removeListener(&mFirst); };
    mController->addListener(&mFirst);
    mController->addListener(&mSecond);
    mController->addListener(&mFirst);

    mController->notifyListeners(NOTIFY_PROGRESS, 1);

    EXPECT_EQ(mFirst.received.size(), 1u);
    EXPECT_EQ(mSecond.received.size(), 1u);
}

// A notification sent while no listener is registered is dropped, not kept for one added later.
TEST_F(ListenerTest, NotificationWithoutListenersIsNotKeptForALaterListener) {
    mController->notifyListeners(NOTIFY_PROGRESS, 5);
    mController->addListener(&mFirst);
    mController->notifyListeners(NOTIFY_PROGRESS, 6);

    EXPECT_EQ(mFirst.received, (std::vector<std::pair<int, int>>{{NOTIFY_PROGRESS, 6}}));
}

}  // namespace
