/*
 * Sends a message to a real window and reads the order of calls from a log in which each hook and
 * the window leave a one-letter mark, followed by the answer. Small letters mark the callbacks
 * that run before the window's own procedure, capitals those that run after it and W the window
 * itself.
 */
#include "foundation/ui/wnd_subclass.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/messages/messages.h"

namespace mivo {
namespace {

class WndSubclassTest : public testing::Test {
protected:
    WindowHook Logging(char mark, MessageResult answer) {
        return [=, this](WindowHandle, const Message&) { return log_ += mark, answer; };
    }
    std::string Send() {
        const MessageResult answer = SendMessage(window_.Handle(), {WM_USER});
        return std::exchange(log_, {}) + std::to_string(answer);
    }

    std::string log_;
    // Declared after log_, which its handler writes to, so the window is destroyed first.
    MessageWindow window_{[this](const Message&) { return log_ += 'W', 9; }};
};

TEST_F(WndSubclassTest, HooksPassSwallowOrAnswer) {
    const struct {
        MessageResult first, second, after;
        std::string expected;
    } cases[] = {{1, 1, 1, "abWAB9"}, {0, 1, 1, "aAB0"}, {1, 5, 0, "abA5"}, {5, 1, 7, "abWAB9"}};
    // hooks[0] is hooked last and runs first in both phases. A 0 ends the phase it is returned in.
    // Otherwise the last answer before the window counts: 1 lets the message through, while 5
    // becomes the result and W is missing. In the fourth case the 5 of 'a' is replaced by the 1 of
    // 'b'.
    for (const auto& [first, second, after, expected] : cases) {
        std::array<CWndSubclass, 2> hooks;
        hooks[1].Hook(window_.Handle(), Logging('b', second), Logging('B', 1));
        hooks[0].Hook(window_.Handle(), Logging('a', first), Logging('A', after));
        EXPECT_EQ(Send(), expected);
    }
    // The hooks went with their array at the end of each turn, so only the window answers.
    EXPECT_EQ(Send(), "W9");
}

TEST_F(WndSubclassTest, AHookHoldsOneWindowAndMayLeaveWhileItRuns) {
    std::optional<CqHookWndProc> hook(std::in_place);
    EXPECT_EQ(hook->Attach(WindowHandle::None, Logging('x', 1)), -1);
    // The callback destroys its own hook while it runs; the message must still reach the window,
    // and the next one finds no hook.
    EXPECT_EQ(
        hook->Attach(window_.Handle(), [&](WindowHandle, const Message&) { return hook.reset(), log_ += 'a', 1; }), 0);
    EXPECT_EQ(hook->Attach(window_.Handle(), Logging('x', 1)), -1);
    EXPECT_EQ(Send(), "aW9");
    EXPECT_EQ(Send(), "W9");
}

TEST_F(WndSubclassTest, TheSharedProcedureRunsTheHooksOfAWindow) {
    // Without a hook on the window the shared procedure answers 0 and does not call the window's
    // own.
    EXPECT_EQ(CqHookWndProc::HookWndProc(window_.Handle(), {WM_USER}), 0);
    EXPECT_EQ(log_, "");
    CqHookWndProc hook;
    hook.Attach(window_.Handle(), Logging('a', 1));
    EXPECT_EQ(CqHookWndProc::HookWndProc(window_.Handle(), {WM_USER}), 9);
    EXPECT_EQ(log_, "aW");
}

} // namespace
} // namespace mivo
