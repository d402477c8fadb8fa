#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/screen.h"

namespace mivo::test {

/// A control on show, an item of an open list or an entry of a menu. Texts are UTF-8.
struct UiControl {
    /// Its name in the layout; often empty.
    std::string name;
    std::string text;
    std::string tip;
    /// The position of a slider or a progress bar.
    std::string value;
    /// The part that can be seen: empty while it is scrolled out of view.
    Rect rect;
    bool enabled = false;
    bool checked = false;
    bool focused = false;
};

struct UiWindow {
    /// Its layout, such as "LAYOUT:dlg_main"; "dropdown" for an open list or calendar, "menu" for a menu.
    std::string layout;
    std::string title;
    WindowId id = 0;
    Rect rect;
    bool enabled = false;
    /// In layout order; the rows of a list from top to bottom.
    std::vector<UiControl> controls;

    /// Every control with this name or, when none has it, with this text.
    std::vector<UiControl> FindAll(std::string_view nameOrText) const;
};

/// Sees the windows of a program that was started with MIVO_DEBUG=1, by the trace on its standard error.
/// A `window` is a layout, with or without its type ("dlg_main"), or a title; of several the newest is meant.
/// A `control` is a name or a text, and `index` picks one of several, such as the button of a row.
class UiProbe {
public:
    UiProbe(const Screen& screen, Process& program) : screen_(screen), program_(program) {}

    // What is on show now. The trace follows the screen by a few milliseconds, so ask inside WaitUntil.
    std::vector<UiWindow> Windows();
    std::optional<UiWindow> FindWindow(std::string_view window);
    std::optional<UiControl> FindControl(std::string_view window, std::string_view control, std::size_t index = 0);

    // These wait for what they need. When it doesn't come they throw with a list of what is on show, and with how long
    // the UI thread has been silent or how the program ended, which tell a lost click from a program that hangs.
    UiWindow Window(std::string_view window);
    UiControl Control(std::string_view window, std::string_view control, std::size_t index = 0);
    void WaitForText(std::string_view window, std::string_view control, std::string_view text);
    void WaitUntilClosed(std::string_view window);
    /// Waits until the control is enabled and in view.
    void Click(std::string_view window, std::string_view control, std::size_t index = 0);
    /// Opens a combo box and picks the item with this text, scrolling to it when necessary.
    void Choose(std::string_view window, std::string_view combo, std::string_view item);
    /// Replaces the text of an edit by typing ASCII text.
    void Fill(std::string_view window, std::string_view edit, const std::string& text);

    /// The longest time since then for which the program's UI thread, which serves all its windows, beat not: for
    /// which no window of it could have answered.
    std::chrono::milliseconds LongestSilence(std::chrono::steady_clock::time_point since);

private:
    void ReadTrace();
    /// Whether the program still runs, and when its UI thread last beat.
    std::string DescribeProgram();
    /// What a wait that gave up throws; `detail` ends with a full stop where there is one.
    std::runtime_error Failure(const std::string& what, const std::string& detail = "");
    template <class Condition>
    void Await(const std::string& what, Condition holds);

    const Screen& screen_;
    Process& program_;
    std::size_t bytesRead_ = 0;
    /// Oldest first.
    std::vector<UiWindow> windows_;
    /// On the steady clock, which the program shares.
    std::vector<std::chrono::steady_clock::time_point> beats_;
};

} // namespace mivo::test
