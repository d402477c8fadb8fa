#pragma once

#include <deque>
#include <functional>

#include "platform/kit/application.h"
#include "platform/kit/host_wnd.h"
#include "support/screen.h"

namespace mivo::test {

/// The kit inside the test's own process, with the program's resources and theme. Declare it before any window.
class UiRig {
public:
    /// Without a screen: windows are laid out and painted, but take no real input.
    UiRig() : UiRig(std::nullopt) {}
    explicit UiRig(std::optional<ScreenOptions> screen);
    ~UiRig();

    SOUI::SApplication& App() { return *application_; }
    Screen& GetScreen() { return screen_.value(); }

    /// Adds a resource such as "LAYOUT:test", and returns its name.
    std::string_view AddResource(std::string name, std::string bytes);

    /// What the kit has reported since the last call.
    std::vector<std::string> TakeProblems();

    /// Handles events until the condition holds; false if it never does.
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& holds);
    /// Runs `step` from the next loop, such as that of a DoModal which follows.
    void Soon(std::function<void()> step);

    /// Shows the window and waits until it is on the screen and has the keyboard. Throws if it never does.
    void Show(SOUI::SHostWnd& host);
    void WaitUntilActive(const SOUI::SHostWnd& host);

    /// In the screen's device pixels, where the program has the control. After the program moves a window, the screen
    /// shows it there only once the window manager has moved it (`Screen::WindowRect` tells), and a click before then
    /// lands where the window was.
    Rect RectOf(const SOUI::SWindow& window) const;
    /// A real click on its centre; pump for the effect.
    void Click(const SOUI::SWindow& window, MouseButton button = MouseButton::Left);

private:
    struct AddedResource {
        std::string name;
        std::string bytes;
        SOUI::Resource entry;
    };

    std::optional<Screen> screen_;
    std::deque<AddedResource> resources_;
    std::optional<SOUI::SApplication> application_;
};

/// The rig that the tests of a program share when they show web pages, on a screen with the default options. The web
/// engine can start only once in a process and must end before the application, so the screen, the application and
/// the started engine stay from the first call until the program ends. No other rig may live beside it.
UiRig& WebPageRig();

} // namespace mivo::test
