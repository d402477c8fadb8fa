#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace mivo::test {

/// Places on the screen are in device pixels.
struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    Point Centre() const { return {x + width / 2, y + height / 2}; }
    bool operator==(const Rect&) const = default;
};

using WindowId = std::uint32_t;

enum class MouseButton { Left = 1, Middle, Right };

struct ScreenOptions {
    /// The screen holds 1440 x 900 layout units at any scale.
    int scalePercent = 100;
    bool compositor = false;
    bool tray = false;
};

/// A private X server with a window manager, worked by real keys and clicks. While it lives it is the display of this
/// process and of those that it starts. Input has reached the server when a call returns; wait for its effect.
class Screen {
public:
    /// The colour of the empty desktop, as 0xRRGGBB.
    static constexpr std::uint32_t kDesktopColour = 0x7F9DB9;

    explicit Screen(const ScreenOptions& options = {});
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen();

    const std::string& Display() const { return display_; }
    Rect Bounds() const { return bounds_; }

    /// Strikes keys named as xdotool names them, separated by blanks: "ctrl+a Delete Return".
    void Key(std::string_view keys) const;
    void KeyDown(const std::string& key) const;
    void KeyUp(const std::string& key) const;
    /// Types ASCII text. Other text goes through the clipboard or an input method, as a user's does.
    void Type(const std::string& text) const;

    void MoveMouse(Point to) const;
    void Press(Point at, MouseButton button = MouseButton::Left) const;
    void Release(MouseButton button = MouseButton::Left) const;
    void Click(Point at, MouseButton button = MouseButton::Left) const;
    void DoubleClick(Point at) const;
    /// Whether no client holds the pointer, as a window manager does while it moves or resizes a window.
    bool PointerIsFree() const;
    /// Moves the pointer there, and says whether a click would reach the window: no other window covers that point.
    bool PointsInto(WindowId window, Point at) const;
    void Drag(Point from, Point to) const;
    /// Positive notches turn the wheel up, away from the user.
    void Wheel(Point at, int notches) const;

    /// A window on show that has exactly this title.
    std::optional<WindowId> FindWindow(std::string_view title) const;
    /// Throws when none appears.
    WindowId WaitForWindow(std::string_view title) const;
    /// Nothing when the window is hidden, minimised or gone.
    std::optional<Rect> WindowRect(WindowId window) const;
    /// 0 when no window is active.
    WindowId ActiveWindow() const;
    void Activate(WindowId window) const;
    /// What xprop says of a property, such as _NET_WM_STATE.
    std::string WindowProperty(WindowId window, const std::string& name) const;
    /// Where the tray shows its first icon; nothing while it shows none.
    std::optional<Rect> TrayIcon() const;
    /// Ends the tray and starts another, as a desktop's panel does when it restarts.
    void RestartTray();

    /// Saves a part of the screen, or all of it, in the format that the file's extension names.
    void Screenshot(const std::filesystem::path& file, std::optional<Rect> area = {}) const;
    /// The colours of an area, row by row, each as 0xRRGGBB.
    std::vector<std::uint32_t> Pixels(Rect area) const;
    std::uint32_t Pixel(Point at) const { return Pixels({at.x, at.y, 1, 1}).front(); }

    void SetClipboard(const std::string& text);
    /// The clipboard's owner has to answer, so a test that owns it itself must call this from another thread.
    std::string Clipboard() const;

private:
    void StartServer(int scalePercent);
    void StartWindowManager();
    void StartTray(int scalePercent);
    void PaintDesktop() const;
    /// Waits until the X server has done what xdotool asked: the pointer there and the buttons held or not, each where
    /// given. Another client's request, such as this one's own moves of the pointer, could otherwise overtake it, and
    /// a button would go up somewhere else than it went down.
    void AwaitPointer(std::optional<Point> at, std::optional<bool> held) const;

    struct Connection;

    Rect bounds_;
    std::string display_;
    std::optional<Process> server_;
    std::unique_ptr<Connection> connection_;
    std::optional<Process> windowManager_;
    std::optional<Process> compositor_;
    std::optional<Process> tray_;
    std::unique_ptr<Process> clipboardOwner_;
};

} // namespace mivo::test
