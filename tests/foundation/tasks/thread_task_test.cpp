/*
 * Checks a thread-backed task that is stopped through a shared flag, and a semaphore release that
 * waits until there is room.
 */
#include "foundation/tasks/thread_task.h"

#include <gtest/gtest.h>

#include "foundation/tasks/semaphore_retry.h"

namespace mivo {
namespace {

TEST(ThreadTask, RunsUntilStoppedAndIsThenEmpty) {
    // Starts out true, so the loop keeps running only if the task clears the flag through the
    // pointer it is given.
    std::atomic<bool> stop = true;
    threadtask<bool> task(std::packaged_task<bool()>([&] {
        while (!stop) {
            std::this_thread::yield();
        }
        return true;
    }));
    task.setStopFlag(&stop);
    // A second start while the task runs also reports success; after stop() it fails.
    EXPECT_TRUE(task.start() && task.start());
    EXPECT_TRUE(task.isRunning(10));
    EXPECT_NE(task.getThreadId(), 0U);
    task.stop();
    EXPECT_FALSE(task.isRunning(0) || task.start());
    EXPECT_EQ(task.getThreadId(), 0U);
}

TEST(ReleaseSemaphoreRetry, WaitsForRoomAndRefusesWhatCanNeverFit) {
    os::Semaphore semaphore(2);
    EXPECT_FALSE(ReleaseSemaphoreRetry(nullptr, 1) || ReleaseSemaphoreRetry(&semaphore, 3));
    ASSERT_TRUE(ReleaseSemaphoreRetry(&semaphore, 2));
    int previous = -1;
    auto released = std::async(std::launch::async, ReleaseSemaphoreRetry, &semaphore, 1, &previous);
    // The semaphore is full at 2, so the release waits until Wait() lowers the count to 1, the
    // value then reported as previous.
    EXPECT_EQ(released.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    semaphore.Wait();
    EXPECT_TRUE(released.get());
    EXPECT_EQ(previous, 1);
}

} // namespace
} // namespace mivo
