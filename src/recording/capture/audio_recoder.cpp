#include "recording/capture/audio_recoder.h"

#include <algorithm>
#include <functional>

#include "platform/os/thread_name.h"
#include "recording/devices/audio_dev_srv.h"

namespace mivo {
namespace {

using namespace std::chrono_literals;

/// Ten buffer periods: how long the pump waits for sound before it looks whether silence is due.
constexpr auto kIdleWait = 100ms;
/// The most by which sound that has just arrived is taken to trail the wall clock.
constexpr auto kMaxLag = 150ms;
/// How often a device that gives no sound is tried again, besides whenever the devices change.
constexpr auto kRetryInterval = 2s;
/// A live device that gives no sound for this many idle waits may have lost it, as a server does that stalls.
constexpr int kQuietWaits = 10;
/// How long the sound that comes after such a gap is held, to learn whether it makes up for the gap.
constexpr auto kJudgeTime = 500ms;

std::chrono::nanoseconds DurationOf(const CqAudioFrame& frame) {
    return std::chrono::nanoseconds(1s) * frame.frames / std::max(frame.sampleRate, 1);
}

} // namespace

CqAudioRecoder::CqAudioRecoder() {
    frames_.SetCapacity(kQueueCapacity);
}

CqAudioRecoder::~CqAudioRecoder() {
    Stop();
}

void CqAudioRecoder::SetDeviceKind(CqDevKind kind) {
    device_->ModifyDevInfo([&](CqDevInfo& wanted) { wanted.kind = kind; });
}

void CqAudioRecoder::SetDeviceName(const std::wstring& nameOrKey) {
    device_->ModifyDevInfo([&](CqDevInfo& wanted) { wanted.name = nameOrKey; });
}

void CqAudioRecoder::SetDeviceId(const std::wstring& id) {
    device_->ModifyDevInfo([&](CqDevInfo& wanted) { wanted.id = id; });
}

std::wstring CqAudioRecoder::GetDeviceName() const {
    return device_->GetDevInfo().name;
}

std::wstring CqAudioRecoder::GetDeviceId() const {
    return device_->GetDevInfo().id;
}

int CqAudioRecoder::SetSink(IProcessCapture* sink, int source) {
    source_ = source;
    sink_ = sink;
    return 0;
}

IProcessCapture* CqAudioRecoder::GetSink() const {
    return sink_;
}

int CqAudioRecoder::Start(std::chrono::milliseconds patience) {
    Stop();
    stopping_ = false;
    device_->ModifyDevInfo([this](CqDevInfo& wanted) {
        wanted.callback = std::bind_front(&CqAudioRecoder::OnCapture, this);
        wanted.userValue = source_;
    });
    device_->StartWithin(patience);
    deviceStarted_ = true;
    covered_ = Clock::now();
    delivered_ = false;
    quietWaits_ = 0;
    quietSince_.reset();
    quietHeld_.clear();
    pump_ = std::thread(&CqAudioRecoder::Pump, this);
    running_ = true;
    return 0;
}

int CqAudioRecoder::Stop() {
    stopping_ = true;
    const bool started = std::exchange(deviceStarted_, false);
    if (started) {
        device_->Disconnect();
    }
    if (pump_.joinable()) {
        wakeUp_.Release();
        pump_.join();
    }
    if (started) {
        RetireDevice();
    }
    running_ = false;
    frames_.Clear();
    return 0;
}

int CqAudioRecoder::Restart() {
    return Start();
}

/// Needs the device cut off and the pump thread ended.
void CqAudioRecoder::RetireDevice() {
    auto successor = std::make_unique<CqAudioDev>();
    successor->ModifyDevInfo([wanted = device_->GetDevInfo()](CqDevInfo& info) { info = wanted; });
    CqAudioDevSrv::Instance().RetireDevice(std::exchange(device_, std::move(successor)));
}

int CqAudioRecoder::Pause(bool pause) {
    return device_->IsRunning() ? device_->Pause(pause) : -1;
}

int CqAudioRecoder::GetChannels() const {
    return device_->GetOpenedDevInfo().inputChannels;
}

int CqAudioRecoder::GetSampleRate() const {
    return device_->GetOpenedDevInfo().sampleRate;
}

int CqAudioRecoder::GetFramesPerBuffer() const {
    return device_->GetOpenedDevInfo().framesPerBuffer;
}

bool CqAudioRecoder::HasDevice() const {
    return !device_->GetOpenedDevInfo().id.empty();
}

int CqAudioRecoder::GetConfiguredChannels() const {
    return device_->GetDevInfo().inputChannels;
}

int CqAudioRecoder::OnCapture(void* buffer, unsigned long frames, CqSmplFmt /*format*/, int channels, int sampleRate,
                              std::intptr_t source) {
    if (stopping_) {
        return kStreamAbort;
    }
    if (device_->IsRunning()) {
        const auto* samples = static_cast<const std::int16_t*>(buffer);
        CqAudioFrame frame(std::vector(samples, samples + frames * channels), static_cast<int>(frames), channels,
                           sampleRate, static_cast<int>(source));
        frame.captured = device_->GetBufferTime();
        frame.clock = device_->GetBufferClock();
        frame.clockInLockstep = device_->IsBufferClockInLockstep();
        frames_.Push({std::move(frame), device_->GetLiveSince().value_or(Clock::time_point{}), Clock::now()});
        if (!device_->IsMoreComing()) {
            wakeUp_.Release();
        }
    }
    return kStreamContinue;
}

void CqAudioRecoder::Pump() {
    // By what it captures: a level meter of system sound delivers as the microphone, its sink's only source.
    const bool system = device_->GetDevInfo().kind == DEV_KIND_LOOPBACK;
    os::NameThisThread(system ? os::ThreadName("capture system") : os::ThreadName("capture mic"));
    Clock::time_point nextRetry = Clock::now() + kRetryInterval;
    for (wakeUp_.WaitFor(kIdleWait); !stopping_; wakeUp_.WaitFor(kIdleWait)) {
        // Asked before the queue is emptied: a device that is no longer live has queued all that it had.
        const Clock::time_point now = Clock::now();
        const bool live = device_->GetLiveSince().has_value();
        std::deque<Captured> captured = frames_.TakeAll();
        quietWaits_ = live && captured.empty() ? quietWaits_ + 1 : 0;
        if (quietWaits_ >= kQuietWaits && !quietSince_) {
            quietSince_ = covered_;
        }
        if (quietSince_ && live) {
            JudgeQuiet(std::move(captured), now);
        } else {
            EndQuiet(std::nullopt);
            DeliverCaptured(captured);
        }
        if (!live) {
            FillWithSilence(now);
            if (now >= nextRetry) {
                nextRetry = now + kRetryInterval;
                CqAudioDevSrv::Instance().RetryDevices();
            }
        }
    }
}

void CqAudioRecoder::DeliverCaptured(const std::deque<Captured>& captured) {
    for (const Captured& each : captured) {
        FillWithSilence(each.liveSince);
        Deliver(each.frame);
        // Over hours the device's clock leaves ours by seconds, which must not turn up in the next gap.
        covered_ = std::clamp(covered_, each.arrival - kMaxLag, each.arrival);
    }
}

/// Sound that comes after a long quiet of a live device is held for a moment. A server that was held up sends what it
/// owes in a burst, and it fills the gap. A server that stalled has dropped the sound of the gap, which then becomes
/// silence, so that the take keeps its time.
void CqAudioRecoder::JudgeQuiet(std::deque<Captured> captured, Clock::time_point now) {
    if (quietHeld_.empty() && !captured.empty()) {
        quietEndedAt_ = now;
    }
    std::ranges::move(captured, std::back_inserter(quietHeld_));
    if (!quietHeld_.empty() && now - quietEndedAt_ >= kJudgeTime) {
        Clock::duration held{};
        for (const Captured& each : quietHeld_) {
            held += DurationOf(each.frame);
        }
        EndQuiet(now - *quietSince_ - held);
    }
}

void CqAudioRecoder::EndQuiet(std::optional<Clock::duration> lost) {
    if (!quietSince_) {
        return;
    }
    if (lost && *lost > kMaxLag) {
        FillWithSilence(*quietSince_ + *lost);
    }
    quietSince_.reset();
    DeliverCaptured(std::exchange(quietHeld_, {}));
}

void CqAudioRecoder::Deliver(const CqAudioFrame& frame) {
    if (IProcessCapture* sink = sink_) {
        sink->OnProcessCapture(&frame);
    }
    covered_ += DurationOf(frame);
    delivered_ = true;
}

void CqAudioRecoder::FillWithSilence(Clock::time_point until) {
    if (covered_ >= until) {
        return;
    }
    const CqDevInfo opened = device_->GetOpenedDevInfo();
    if (opened.framesPerBuffer < 1) {
        // Closed for a restart: the gap is filled once the format is known again. A source that has given no sound
        // yet is not waited for: the other goes on alone, and the mixer puts its first sound at its moment.
        if (!delivered_) {
            covered_ = until;
        }
        return;
    }
    CqAudioFrame silence(opened.framesPerBuffer, opened.inputChannels, opened.sampleRate, source_);
    while (!stopping_ && covered_ + DurationOf(silence) <= until) {
        silence.standsFor = covered_;
        Deliver(silence);
    }
}

} // namespace mivo
