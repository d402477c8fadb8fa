/*
 * Counts seconds by comparing a steady clock with the start of the second being counted, so late
 * or uneven ticks don't add up to an error. The timer only decides how often the clock is read.
 * Pausing stops the ticks, and resuming shifts that start.
 */
#include "uikit/controls/timer_wnd.h"

#include "foundation/text/format.h"

namespace mivo::SOUI {
namespace {

constexpr int kTickTimer = 1;
constexpr int kTicksPerPeriod = 4;

auto NumberOrZero(int& target) {
    return [&target](std::string_view text) {
        // Clears the old value first, so it can't outlast a text that doesn't parse.
        target = 0;
        return ParseValue(text, target);
    };
}

} // namespace

STimerWnd::STimerWnd() {
    BindAttribute("speed", NumberOrZero(speed_));
    BindAttribute("autoStart", NumberOrZero(autoStart_));
    BindAttribute("space", spaced_);
}

void STimerWnd::StartTicking() {
    pausedAt_.reset();
    // A speed of 1000 gives a tick every 250 ms.
    SetTimer(kTickTimer, std::chrono::milliseconds(speed_ / kTicksPerPeriod));
}

void STimerWnd::Start() {
    if (std::exchange(running_, true)) {
        return;
    }
    StartTicking();
    secondStart_ = Clock::now();
    seconds_ = 0;
    EventAnimateStart started;
    FireEvent(started);
}

void STimerWnd::Stop() {
    if (std::exchange(running_, false)) {
        KillTimer(kTickTimer);
        // Without this, Resume after Stop would start the ticks again.
        pausedAt_.reset();
        EventAnimateStop stopped;
        FireEvent(stopped);
    }
}

void STimerWnd::Pause() {
    if (running_ && !pausedAt_) {
        KillTimer(kTickTimer);
        pausedAt_ = Clock::now();
    }
}

void STimerWnd::Resume() {
    if (pausedAt_) {
        // A second begun at 10.0, paused at 10.4 and resumed at 15.4 now begins at 15.0, so its
        // first 0.4 still count.
        secondStart_ += Clock::now() - *pausedAt_;
        StartTicking();
    }
}

void STimerWnd::SetSpace(bool spaced) {
    spaced_ = spaced;
    RefreshText();
}

void STimerWnd::SetSeconds(int seconds) {
    seconds_ = seconds;
    RefreshText();
}

void STimerWnd::OnTimer(int) {
    const auto whole = std::chrono::floor<std::chrono::seconds>(Clock::now() - secondStart_);
    if (whole.count() > 0) {
        // Moves on by whole seconds only: after 2.3 s, two are counted and 0.3 stays for the next
        // tick.
        secondStart_ += whole;
        SetSeconds(seconds_ + static_cast<int>(whole.count()));
        EventTwTiming timing;
        timing.seconds = seconds_;
        FireEvent(timing);
    }
}

void STimerWnd::showEvent(QShowEvent*) {
    RefreshText();
    // Cleared on first use, so showing the window again doesn't restart it.
    if (std::exchange(autoStart_, 0) != 0) {
        Start();
    }
}

void STimerWnd::RefreshText() {
    const std::chrono::hh_mm_ss time(std::chrono::seconds(std::max(seconds_, 0)));
    SetWindowText(FormatWString(spaced_ ? L"%02d : %02d : %02d" : L"%02d:%02d:%02d", time.hours().count(),
                                time.minutes().count(), time.seconds().count()));
}

} // namespace mivo::SOUI
