/*
 * Runs a step-counting task on a real thread and checks state bits, suspension and locking by
 * whether the counter moves. The test thread steers the running loop through atomics, and the loop
 * ends only once the task is released, so a test must release or cancel it before joining. The
 * thread bodies create an os::ThreadSuspender before they call RunOnCurrentThread.
 */
#include "foundation/tasks/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "support/wait.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;

/// Counts steps until it is released, each with its lock held while `holdLock` is set.
struct CountingTask final : ITask {
    bool Run() override {
        while (!released) {
            Lock();
            while (holdLock && !released) {
                ++steps;
                std::this_thread::sleep_for(1ms);
            }
            Unlock();
            ++steps;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool Cancel() override { return released = true; }

    // Passes once the counter is two past its value at the call, say 12 from 10, so one last step
    // on the way to a stop does not count as motion.
    bool Advances() const {
        return WaitUntil([this, before = steps.load()] { return steps > before + 1; });
    }
    bool StandsStill() const {
        const int before = steps;
        std::this_thread::sleep_for(50ms);
        return steps == before;
    }

    std::atomic<int> steps = 0;
    std::atomic<bool> holdLock = false;
    std::atomic<bool> released = false;
};

TEST(Task, LetsGoOfItsThreadWhenRunReturns) {
    // The thread lives on after Run() has returned, so a task that still named it would stop it.
    CountingTask done;
    done.released = true;
    CountingTask later;
    std::thread thread([&] {
        const os::ThreadSuspender suspendable;
        done.RunOnCurrentThread();
        later.RunOnCurrentThread();
    });
    ASSERT_TRUE(later.Advances());
    done.SuspendThread();
    EXPECT_TRUE(later.Advances());
    done.ResumeThread();

    later.Cancel();
    thread.join();
}

TEST(Task, ChangesItsOwnStateBitsAndNeverThePools) {
    CountingTask task;
    EXPECT_EQ(task.GetState(), TASK_QUEUED);
    constexpr int kOwn = 256;
    constexpr int kOther = 512;
    // Of these four bits only 256 and 512 take effect. The removal then clears 512 but leaves
    // TASK_QUEUED alone.
    task.AddState(kOwn | kOther | TASK_RUNNING | TASK_CANCEL_ASKED);
    task.RemoveState(kOther | TASK_QUEUED);
    EXPECT_EQ(task.GetState(), TASK_QUEUED | kOwn);
    EXPECT_TRUE(task.HasState(TASK_QUEUED | kOwn));
    // HasState asks for the whole mask: TASK_QUEUED is set but TASK_RUNNING is not, so the answer
    // is false.
    EXPECT_FALSE(task.HasState(TASK_QUEUED | TASK_RUNNING));

    // Replaces the task's own bits, so 256 goes and 512 comes, while TASK_CANCELLED is ignored.
    task.SetState(kOther | TASK_CANCELLED);
    EXPECT_EQ(task.GetState(), TASK_QUEUED | kOther);
}

TEST(Task, StopsTheThreadThatRunsIt) {
    CountingTask task;
    task.SuspendThread(); // Nobody runs it yet.
    std::thread thread([&] {
        const os::ThreadSuspender suspendable;
        task.RunOnCurrentThread();
    });
    ASSERT_TRUE(task.Advances());
    task.SuspendThread();
    // The stop may take effect after SuspendThread() has returned, hence the polling.
    EXPECT_TRUE(WaitUntil([&] { return task.StandsStill(); }));
    task.ResumeThread();
    EXPECT_TRUE(task.Advances());

    // With its lock held, the thread goes on until it lets the lock go.
    task.holdLock = true;
    ASSERT_TRUE(task.Advances());
    task.SuspendThread();
    ASSERT_TRUE(task.Advances());
    task.holdLock = false;
    EXPECT_TRUE(WaitUntil([&] { return task.StandsStill(); }));
    // Would block here if the thread had been stopped while it held the lock.
    task.Lock();
    task.Unlock();
    task.ResumeThread();
    EXPECT_TRUE(task.Advances());

    task.Cancel();
    thread.join();
}

} // namespace
} // namespace mivo
