#include "foundation/tasks/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/messages/messages.h"
#include "support/pump.h"
#include "support/wait.h"

namespace mivo {
namespace {

using test::WaitUntil;

class MainThreadDispatcher : public testing::Test {
protected:
    void TearDown() override { dispatcher.SetWindow(WindowHandle::None); }

    /// Posts a task that adds its letter to `log`, which only the test's own thread may touch.
    int Post(CMgrMainThreadTask& to, char letter, bool sync = false) {
        const auto append = [this](int first, int, void*) {
            EXPECT_EQ(std::this_thread::get_id(), uiThread);
            log += static_cast<char>(first);
            return 0;
        };
        return to.PostTask(append, letter, 0, nullptr, sync);
    }
    static bool PumpUntil(const std::atomic<bool>& done) {
        return WaitUntil([&] {
            DispatchMessages();
            return done.load();
        });
    }

    const std::thread::id uiThread = std::this_thread::get_id();
    CMainThreadDispatcher& dispatcher = CMainThreadDispatcher::Instance();
    MessageWindow window{[this](const Message& message) {
        dispatcher.OnMessage(window.Handle(), message);
        return 0;
    }};
    std::string log;
    std::optional<CMgrMainThreadTask> manager{std::in_place};
};

TEST_F(MainThreadDispatcher, EarlyTasksWaitForTheWindowAndRunInIdOrder) {
    CMgrMainThreadTask younger;
    std::jthread([&] {
        Post(younger, 'c');
        Post(*manager, 'a');
        Post(*manager, 'b');
    }).join();
    dispatcher.FlushPending();
    DispatchMessages();
    EXPECT_EQ(log, "");

    dispatcher.SetWindow(window.Handle());
    dispatcher.FlushPending();
    DispatchMessages();
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(manager->GetPendingCount(), 0U);
}

TEST_F(MainThreadDispatcher, ASentTaskRunsAtOnceOnTheUiThreadAndNeverAgain) {
    struct Call : IMainThreadCall {
        int OnMainThreadCall(int first, int second, void* third) override {
            return *static_cast<int*>(third) += first * second;
        }
    };
    int sum = 0;
    manager->PostTask(std::make_shared<Call>(), 6, 7, &sum, true);
    EXPECT_EQ(sum, 42);
    manager.reset();
    EXPECT_EQ(sum, 42);
}

TEST_F(MainThreadDispatcher, ASenderWaitsForTheWindowAndThenForItsTask) {
    std::atomic<bool> returned = false;
    const std::jthread sender([&] {
        Post(*manager, 's', true);
        EXPECT_EQ(log, "s");
        returned = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return manager->GetPendingCount() == 1; }));
    EXPECT_FALSE(returned);
    dispatcher.SetWindow(window.Handle());
    EXPECT_TRUE(PumpUntil(returned));
}

TEST_F(MainThreadDispatcher, MessagesThatOutliveTheirTasksDoNothing) {
    dispatcher.SetWindow(window.Handle());
    Post(*manager, 'x');
    manager->Clear();
    manager->Remove(Post(*manager, 'y'));
    manager->MarkDone(Post(*manager, 'z'));
    DispatchMessages();
    const int a = Post(*manager, 'a');
    Post(*manager, 'b');
    const auto managerId = static_cast<std::uintptr_t>(manager->GetId());
    dispatcher.OnMessage(WindowHandle::None, {UM_MAIN_THREAD_TASK, managerId, a, {}});
    dispatcher.OnMessage(window.Handle(), {UM_MAIN_THREAD_TASK, managerId, 0xDEAD, {}});
    EXPECT_TRUE(manager->IsPending(a));
    EXPECT_EQ(log, "");

    manager.reset();
    EXPECT_EQ(log, "ab");
    DispatchMessages();
    EXPECT_EQ(log, "ab");
}

TEST_F(MainThreadDispatcher, ATaskMayDestroyItsOwnManager) {
    dispatcher.SetWindow(window.Handle());
    manager->PostTask(
        [this](int, int, void*) {
            manager.reset();
            log += 'd';
            return 0;
        },
        0, 0, nullptr, false);
    Post(*manager, 'a');
    DispatchMessages();
    EXPECT_EQ(log, "ad");
}

TEST_F(MainThreadDispatcher, AManagerThatEndsOnAWorkerHasRunEachTaskOnce) {
    dispatcher.SetWindow(window.Handle());
    std::atomic<bool> done = false;
    const std::jthread worker([&] {
        for (int round = 0; round < 300; ++round) {
            int runs = 0;
            {
                CMgrMainThreadTask brief;
                for (int i = 0; i < 5; ++i) {
                    brief.PostTask([&runs](int, int, void*) { return ++runs; }, 0, 0, nullptr, i == 0);
                }
            }
            EXPECT_EQ(runs, 5);
        }
        done = true;
    });
    while (!done) {
        test::PumpMessages(std::chrono::milliseconds(10));
    }
}

} // namespace
} // namespace mivo
