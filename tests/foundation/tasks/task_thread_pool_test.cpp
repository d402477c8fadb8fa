/*
 * Drives a pool of named tasks through posting, limits, cancelling, suspending and its messages to
 * an owner window. Test tasks count their runs, steps and cancels in atomics, which the test
 * thread polls while pool workers change them. Unless a test sets a limit, the fixture's pool runs
 * one task at a time, so a started task that has no work of its own blocks the queue until it is
 * released, cancelled or suspended. Tests therefore start a blocker first, arrange the queue
 * behind it, and then let it go.
 */
#include "foundation/tasks/task_thread_pool.h"

#include <gmock/gmock.h>
#include <pthread.h>

#include <functional>
#include <mutex>

#include "platform/messages/messages.h"
#include "support/wait.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using test::WaitUntil;
using testing::ElementsAre;

/// Runs its work; without any, counts steps until it is released or cancelled.
struct Task : ITask {
    explicit Task(std::function<void()> work = {}) : work(std::move(work)) {}

    bool Run() override {
        ++runs;
        if (work) {
            work();
        }
        // Only a task without work loops here. Releasing or cancelling one that has work does not
        // interrupt it.
        while (!work && !released) {
            ++steps;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool Cancel() override {
        ++cancels;
        return released = true;
    }
    // Leaves cancels alone, so a test can tell which of the two cancel calls the pool made.
    bool CancelWithCode(int given) override {
        code = given;
        return released = true;
    }

    std::function<void()> work;
    std::atomic<int> runs = 0;
    std::atomic<int> steps = 0;
    std::atomic<int> cancels = 0;
    std::atomic<int> code = 0;
    std::atomic<bool> released = false;
};

class TaskThreadPool : public testing::Test {
protected:
    // The returned pointer keeps the task readable after the pool has dropped it.
    std::shared_ptr<Task> Post(const std::wstring& name, std::function<void()> work = {}) {
        auto task = std::make_shared<Task>(std::move(work));
        pool.PostTask(name, task);
        return task;
    }
    // Returns once the task is seen stepping, so whatever is posted next queues up behind it.
    std::shared_ptr<Task> Start(const std::wstring& name) {
        auto task = Post(name);
        EXPECT_TRUE(Advances(*task));
        return task;
    }
    static bool Advances(const Task& task) {
        return WaitUntil([&, before = task.steps.load()] { return task.steps > before + 1; });
    }
    // An empty list is not enough, as a worker may still be busy; IsBusy(true) also counts
    // suspended tasks.
    bool Drains() {
        return WaitUntil([this] { return pool.GetTaskCount() == 0 && !pool.IsBusy(true); });
    }

    CTaskThreadPool pool;
};

TEST_F(TaskThreadPool, RunsInPostingOrderAndIgnoresALiveName) {
    // A negative limit still leaves one worker: z runs while a and b wait.
    pool.SetMaxThreads(-3);
    std::string order;
    const auto first = Start(L"z");
    const auto b = Post(L"b", [&] { order += 'b'; });
    Post(L"a", [&] { order += 'a'; });
    // The name b is still queued, so this post is dropped and '!' never reaches order.
    Post(L"b", [&] { order += '!'; });
    // Names come back sorted, although z, b, a was the posting order and b runs before a.
    EXPECT_THAT(pool.GetTaskNames(), ElementsAre(L"a", L"b", L"z"));
    EXPECT_EQ(pool.GetTaskState(L"z"), TASK_RUNNING);
    EXPECT_EQ(pool.GetTaskState(L"b"), TASK_QUEUED);
    EXPECT_EQ(pool.GetTaskState(L"none"), -1);
    EXPECT_FALSE(pool.CancelTask(L"none") || pool.SuspendTask(L"none") || pool.ResumeTask(L"none"));

    first->released = true;
    ASSERT_TRUE(Drains());
    // Once b has finished, its name is free and the same object can be posted again, which adds
    // the last letter of "bab".
    pool.PostTask(L"b", b);
    ASSERT_TRUE(Drains());
    EXPECT_EQ(order, "bab");
}

TEST_F(TaskThreadPool, KeepsToItsLimit) {
    pool.SetMaxThreads(2);
    const auto a = Start(L"a");
    const auto b = Start(L"b");
    const auto c = Post(L"c");
    // Asking for workers by hand must not lift the limit of two: c stays unstarted until b ends.
    pool.StartWorkers();
    pool.StartWorkersForQueued();
    ASSERT_TRUE(Advances(*a));
    EXPECT_EQ(c->runs, 0);
    b->released = true;
    EXPECT_TRUE(Advances(*c));
}

TEST_F(TaskThreadPool, ContendedTasksRunOnceAndStayListedWhileTheyRun) {
    constexpr int kPosters = 4;
    constexpr int kEach = 300;
    pool.SetMaxThreads(6);
    std::atomic<int> listed = 0;
    std::vector<std::jthread> posters;
    for (int poster = 0; poster < kPosters; ++poster) {
        posters.emplace_back([&, poster] {
            for (int i = 0; i < kEach; ++i) {
                // Names run from 0 to 1199 without repeats, so no post is dropped as a duplicate
                // and the expected count is 4 * 300.
                const std::wstring name = std::to_wstring(poster * kEach + i);
                Post(name, [&, name] { listed += pool.HasTask(name) ? 1 : 0; });
            }
        });
    }
    // Destroying the jthreads joins them, so posting is over before the pool is checked for being
    // drained.
    posters.clear();
    ASSERT_TRUE(Drains());
    EXPECT_EQ(listed, kPosters * kEach);
}

TEST_F(TaskThreadPool, APostThatMeetsALeavingWorkerIsNotStranded) {
    std::atomic<int> done = 0;
    for (int i = 0; i < 300; ++i) {
        Post(std::to_wstring(i), [&] {
            ++done;
            done.notify_one();
        });
        // Blocks while done still equals i. It wakes as the task is ending, so the next post lands
        // just when the worker may be about to leave; a stranded post would hang here.
        done.wait(i);
    }
    EXPECT_TRUE(Drains());
}

TEST_F(TaskThreadPool, CancelDropsAQueuedTaskAndOnlyTellsARunningOne) {
    std::atomic<bool> mayEnd = false;
    const auto running = Post(L"running", [&] { mayEnd.wait(false); });
    const auto queued = Post(L"queued");
    // Without this wait the cancel could find the task still queued and drop it instead.
    EXPECT_TRUE(WaitUntil([&] { return running->runs == 1; }));

    // A code given here arrives through CancelWithCode(), so queued ends with code 7 and no
    // cancels; the call without one goes to Cancel().
    EXPECT_TRUE(pool.CancelTask(L"queued", 7));
    EXPECT_TRUE(pool.CancelTask(L"running"));
    EXPECT_THAT(pool.GetTaskNames(), ElementsAre(L"running"));
    EXPECT_EQ(queued->GetState(), TASK_CANCELLED);
    // The running bit stays because the work is still blocked on mayEnd.
    EXPECT_EQ(running->GetState(), TASK_RUNNING | TASK_CANCELLED);
    EXPECT_EQ(queued->code, 7);
    EXPECT_EQ(running->cancels, 1);

    mayEnd = true;
    mayEnd.notify_one();
    ASSERT_TRUE(Drains());
    EXPECT_EQ(queued->runs + queued->cancels, 0);
}

TEST_F(TaskThreadPool, CancelAllReachesEveryTaskOnce) {
    std::vector tasks = {Start(L"suspended")};
    pool.SuspendTask(L"suspended");
    // Can start although the first task has not ended, since a suspended task gives up its slot.
    tasks.push_back(Start(L"removed"));
    // Takes the name off the list while the task runs on; CancelAll() must still reach it.
    pool.RemoveTask(L"removed");
    for (const wchar_t* name : {L"a", L"held", L"b", L"c"}) {
        tasks.push_back(Post(name));
    }
    pool.SuspendTask(L"held");

    pool.CancelAll(true);

    EXPECT_EQ(pool.GetTaskCount(), 0U);
    EXPECT_FALSE(pool.IsBusy(true));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i]->cancels, 1) << i;
        // Only the first two were started. The four posted behind them are cancelled without a
        // run.
        EXPECT_EQ(tasks[i]->runs, i < 2 ? 1 : 0) << i;
    }
}

TEST_F(TaskThreadPool, CancelAllAlsoReachesWhatACancelledTaskPosts) {
    const auto late = std::make_shared<Task>([] {});
    const auto poster = Post(L"poster", [&] {
        // Holds the post back until CancelAll() has marked this task, so late arrives in the
        // middle of the cancelling.
        EXPECT_TRUE(WaitUntil([&] { return (pool.GetTaskState(L"poster") & TASK_CANCELLED) != 0; }));
        pool.PostTask(L"late", late);
    });
    ASSERT_TRUE(WaitUntil([&] { return poster->runs == 1; }));

    pool.CancelAll(true);

    EXPECT_EQ(late->runs, 0);
    EXPECT_EQ(late->cancels, 1);
    // The pool must take and run new tasks once CancelAll() is done.
    EXPECT_TRUE(Advances(*Post(L"afterwards")));
}

TEST_F(TaskThreadPool, AHeldTaskIsPassedOverUntilItIsResumed) {
    const auto first = Start(L"first");
    const auto held = Post(L"held", [] {});
    const auto later = Post(L"later", [] {});
    pool.SuspendAll();
    // SuspendAll() only marks a running task as asked and lets it step on, whereas SuspendTask()
    // stops its thread. Queued tasks are held back.
    EXPECT_EQ(first->GetState(), TASK_RUNNING | TASK_SUSPEND_ASKED);
    EXPECT_TRUE(Advances(*first));
    pool.ResumeTask(L"later");
    first->released = true;
    // Drains() would not do here: held stays listed, so the task count does not reach zero.
    ASSERT_TRUE(WaitUntil([&] { return !pool.IsBusy(true); }));
    EXPECT_THAT(pool.GetTaskNames(), ElementsAre(L"held"));

    pool.ResumeTask(L"held");
    ASSERT_TRUE(Drains());
    EXPECT_EQ(held->runs + later->runs, 2);
}

TEST_F(TaskThreadPool, ASuspendedTaskStandsStillAndLendsItsSlot) {
    const auto first = Start(L"first");
    const auto second = Post(L"second");
    pool.SuspendTask(L"first");
    // Read straight after the suspension, so a step or two may still follow.
    const int stoppedAt = first->steps;
    ASSERT_TRUE(WaitUntil([&] { return second->steps > 50; }));

    pool.ResumeTask(L"first");
    // second has the only slot now, so the resume is merely noted and first stays suspended until
    // second ends.
    EXPECT_EQ(first->GetState(), TASK_RUNNING | TASK_SUSPENDED | TASK_RESUME_ASKED);
    ASSERT_TRUE(Advances(*second));
    EXPECT_LE(first->steps, stoppedAt + 2); // The signal takes a moment to arrive.

    second->released = true;
    EXPECT_TRUE(Advances(*first));
    EXPECT_EQ(first->GetState(), TASK_RUNNING | TASK_RESUMED);

    pool.SuspendTask(L"first");
    // A suspended task counts as busy only when the argument is true.
    EXPECT_FALSE(pool.IsBusy(false));
    EXPECT_TRUE(pool.IsBusy(true));
    pool.ResumeAll();
    EXPECT_TRUE(WaitUntil([&] { return !first->HasState(TASK_SUSPENDED); }) && Advances(*first));
}

TEST_F(TaskThreadPool, SuspendingATaskThatUsesThePoolDoesNotDeadlock) {
    std::atomic<bool> stop = false;
    std::atomic<int> calls = 0;
    Post(L"busy", [&] {
        while (!stop) {
            // Calls into the pool without a pause, so many of the 200 suspensions are likely to
            // hit the thread inside a pool call. Stopped there with the pool's lock held, it would
            // block the ResumeTask() meant to wake it.
            calls += static_cast<int>(pool.GetTaskCount());
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return calls > 0; }));
    for (int i = 0; i < 200; ++i) {
        pool.SuspendTask(L"busy");
        std::this_thread::sleep_for(100us);
        pool.ResumeTask(L"busy");
        std::this_thread::sleep_for(100us);
    }
    stop = true;
    EXPECT_TRUE(Drains());
}

TEST_F(TaskThreadPool, TheLastWorkerTellsTheOwner) {
    const auto state = std::make_shared<int>();
    std::vector<MessageId> received;
    const MessageWindow window([&](const Message& message) {
        EXPECT_EQ(message.wParam, reinterpret_cast<std::uintptr_t>(state.get()));
        EXPECT_EQ(message.lParam, reinterpret_cast<std::intptr_t>(&pool));
        received.push_back(message.id);
        return 0;
    });
    pool.SetOwnerWindow(window.Handle());
    pool.SetOwnerState(state);
    Post(L"task", [] {});
    // The messages are dispatched just once, so the test relies on both having been sent by the
    // time the pool reads as idle.
    ASSERT_TRUE(Drains());
    DispatchMessages();
    EXPECT_THAT(received, ElementsAre(1956, 1957));
}

TEST(TaskThreadPoolName, EveryWorkerBearsThePoolsName) {
    CTaskThreadPool pool(2, "tag rewrite");
    std::mutex mutex;
    std::vector<std::string> names;
    const auto work = [&] {
        // Linux limits a thread name to 16 bytes with its terminator; "tag rewrite" needs 12.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        // Two workers may append at the same moment.
        const std::lock_guard lock(mutex);
        names.emplace_back(name);
    };
    for (const wchar_t* task : {L"a", L"b", L"c"}) {
        pool.PostTask(task, std::make_shared<Task>(work));
    }
    ASSERT_TRUE(WaitUntil([&] { return pool.GetTaskCount() == 0 && !pool.IsBusy(true); }));
    EXPECT_THAT(names, ElementsAre("tag rewrite", "tag rewrite", "tag rewrite"));
}

TEST(KVVector, KeysFollowTheirValuesThroughARemoval) {
    KVVector<std::string, int> values;
    values.Set("c", 1);
    values.Set("a", 2);
    values.Set("b", 3);
    // Overwrites in place: the values go from 1, 2, 3 to 4, 2, 3.
    values.Set("c", 4);
    values.Remove("a");
    // Two values are left, so index 2 is past the end and nothing is removed.
    values.RemoveAt(2);
    EXPECT_THAT(values.Values(), ElementsAre(4, 3));
    // Keys come sorted, values in the order of their first Set(). After the removal b must point
    // to index 1 instead of 2.
    EXPECT_THAT(values.Keys(), ElementsAre("b", "c"));
    EXPECT_EQ(values.Get("b"), 3);
    EXPECT_THROW(values.Get("a"), std::out_of_range);
}

} // namespace
} // namespace mivo
