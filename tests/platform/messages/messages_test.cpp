/*
 * Checks how messages reach a window's handler: posted ones, sent ones that wait for an answer,
 * and timers. Handlers run when the test's thread dispatches, while polling the queue's descriptor
 * tells whether anything waits.
 */
#include "platform/messages/messages.h"

#include <gmock/gmock.h>
#include <poll.h>

#include <future>
#include <memory>

#include "support/pump.h"
#include "support/wait.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// A timeout of 0 only looks. A poll that times out or fails counts as no work.
bool HasWork(std::chrono::milliseconds timeout = 0ms) {
    pollfd queue{.fd = MessageQueueDescriptor(), .events = POLLIN};
    return poll(&queue, 1, static_cast<int>(timeout.count())) == 1;
}

TEST(Messages, ArriveInOrderAlsoInANestedLoop) {
    std::vector<std::uintptr_t> seen;
    const MessageWindow window([&](const Message& message) {
        seen.push_back(message.wParam);
        if (message.wParam == 1) {
            EXPECT_TRUE(HasWork());
            // The inner loop delivers 2 and 3 before the handler of 1 goes on, so its 0 comes
            // last.
            DispatchMessages();
            seen.push_back(0);
        }
        return 0;
    });
    for (const std::uintptr_t number : {1, 2, 3}) {
        PostMessage(window.Handle(), {.id = WM_USER, .wParam = number});
    }
    test::PumpMessages(test::kPatience);
    EXPECT_THAT(seen, ElementsAre(1, 2, 3, 0));
    EXPECT_FALSE(HasWork());
}

TEST(Messages, ASenderOnAnotherThreadGetsTheAnswerOfTheWindowsThread) {
    const MessageWindow window([thread = std::this_thread::get_id()](const Message& message) {
        EXPECT_EQ(std::this_thread::get_id(), thread);
        return std::ssize(*message.PayloadAs<std::string>());
    });
    auto answer = std::async([&] { return SendMessage(window.Handle(), {.payload = std::string("four")}); });
    test::PumpMessages(test::kPatience);
    EXPECT_EQ(answer.get(), 4);
}

TEST(Messages, ASenderIsReleasedByAStopOrByTheEndOfTheWindow) {
    auto window = std::make_unique<MessageWindow>([](const Message&) { return 1; });
    const WindowHandle handle = window->Handle();
    {
        // Leaving the block requests the stop and joins, so the test would hang here if the stop
        // didn't release the sender. The handler would have answered 1, so 0 means that it wasn't
        // asked.
        const std::jthread sender([&](const std::stop_token& stop) { EXPECT_EQ(SendMessage(handle, {}, stop), 0); });
        // Makes sure that the message is queued before the stop comes.
        ASSERT_TRUE(HasWork(test::kPatience));
    }
    // Clears what the stopped sender may have left, so that the next HasWork sees the new message.
    DispatchMessages();

    const auto payload = std::make_shared<int>();
    auto answer = std::async([&] { return SendMessage(handle, {.payload = payload}); });
    ASSERT_TRUE(HasWork(test::kPatience));
    window.reset();
    EXPECT_EQ(answer.get(), 0);
    // Nothing holds on to the payload of a message that was never handled.
    EXPECT_EQ(payload.use_count(), 1);
    EXPECT_FALSE(PostMessage(handle, {}));
}

TEST(Messages, ATimerRepeatsUntilItsWindowDestroysItself) {
    int ticks = 0;
    std::unique_ptr<MessageWindow> window;
    window = std::make_unique<MessageWindow>([&](const Message& message) {
        EXPECT_EQ(message.id, WM_TIMER);
        EXPECT_EQ(message.wParam, 7U);
        if (++ticks == 3) {
            // Destroys the handler while it runs, so nothing captured may be used after this.
            window.reset();
        }
        return 0;
    });
    SetTimer(window->Handle(), 7, 1ms);
    SetTimer(window->Handle(), 8, 1ms);
    // Killed before the first dispatch, so the handler must see timer 7 only.
    KillTimer(window->Handle(), 8);
    while (window && HasWork(test::kPatience)) {
        DispatchMessages();
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(HasWork(20ms));
}

} // namespace
} // namespace mivo
