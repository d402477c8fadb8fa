#pragma once

#include <chrono>
#include <optional>

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// Another whole second has passed.
struct EventTwTiming : Event<10030001, "on_event_tw_timing"> {
    int seconds = 0;
};
struct EventAnimateStart : Event<22100, "on_animate_start"> {};
struct EventAnimateStop : Event<22101, "EVT_ANI_STOP"> {};

/// "timerWnd": counts elapsed time and shows it as "01 : 02 : 05", or without "space" as "01:02:05". With "autoStart"
/// it starts when it is first shown. It looks at the clock four times in "speed" milliseconds.
class STimerWnd : public SWindow {
public:
    STimerWnd();

    /// Counts from 0, unless it is already running.
    void Start();
    void Stop();
    void Pause();
    void Resume();

    void SetSpace(bool spaced);
    void SetSeconds(int seconds);

protected:
    void OnTimer(int id) override;
    void OnDestroy() override { Stop(); }
    void showEvent(QShowEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void StartTicking();
    void RefreshText();

    int speed_ = 1000;
    int autoStart_ = 1;
    bool spaced_ = true;
    bool running_ = false;
    int seconds_ = 0;
    /// When the second being counted began. A pause moves it on by its length.
    Clock::time_point secondStart_;
    std::optional<Clock::time_point> pausedAt_;
};

} // namespace mivo::SOUI
