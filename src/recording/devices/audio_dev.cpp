/*
 * Keeps one audio stream matched to the record that the user asked for. Public calls go to the
 * device service, whose worker comes back through the Do methods; these look up the endpoint, and
 * OpenOn() replaces the stream and publishes what it really uses. Sound arrives on the stream's
 * own thread, through handlers that carry copies of the record and the callback gate. The mutex
 * guards just the two records, the worker alone touches the stream, and atomics carry most of the
 * rest between threads.
 */
#include "recording/devices/audio_dev.h"

#include <algorithm>

#include "foundation/text/encoding.h"
#include "foundation/text/format.h"
#include "platform/os/debug_output.h"
#include "recording/devices/audio_dev_srv.h"
#include "recording/devices/endpoint_kinds.h"

namespace mivo {
namespace {

using audio::StreamClock;

/// What a capture device that could not be opened says of itself.
constexpr int kFallbackRate = 44100;
constexpr int kFallbackChannels = 2;

// At 48000 Hz this gives 4800 frames for playback, a tenth of a second, and 480 for capture.
int DefaultFramesPerBuffer(CqDevKind kind, int rate) {
    constexpr int kPlaybackBuffersPerSecond = 10;
    constexpr int kCaptureBuffersPerSecond = 100;
    return rate / (kind == DEV_KIND_OUTPUT ? kPlaybackBuffersPerSecond : kCaptureBuffersPerSecond);
}

void SetFormat(CqDevInfo& record, int channels, int rate, int framesPerBuffer) {
    // Both counts are set alike, so the callback can be given inputChannels for a playback device
    // too.
    record.inputChannels = record.outputChannels = channels;
    record.sampleRate = rate;
    record.framesPerBuffer = framesPerBuffer > 0 ? framesPerBuffer : DefaultFramesPerBuffer(record.kind, rate);
}

audio::SampleType ToSampleType(CqSmplFmt format) {
    return format == SMPL_FMT_U8    ? audio::SampleType::UInt8
           : format == SMPL_FMT_S32 ? audio::SampleType::Int32
                                    : audio::SampleType::Int16;
}

void TraceBuffer(StreamClock::time_point time, int frames) {
    static std::atomic<unsigned> counter = 0;
    const auto seconds = [](StreamClock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
    };
    os::DebugOutput(FormatString("inputBufferAdcTime:%f currentTime:%f size=%d idx=%d\r\n", seconds(time),
                                 seconds(StreamClock::now()), frames, counter++));
}

} // namespace

CqAudioDev::CqAudioDev() {
    CqAudioDevSrv::Instance().RegisterDevice(this);
}

CqAudioDev::~CqAudioDev() {
    CqAudioDevSrv::Instance().UnregisterDevice(this);
}

bool CqAudioDev::IsAvailable() {
    return CqAudioDevSrv::Instance().IsDeviceAvailable(this);
}

std::optional<StreamClock::time_point> CqAudioDev::GetLiveSince() const {
    // Read once, so that the test and the conversion see the same value.
    const StreamClock::rep ticks = liveSince_;
    return ticks != 0 ? std::optional(StreamClock::time_point(StreamClock::duration(ticks))) : std::nullopt;
}

CqDevInfo CqAudioDev::GetDevInfo() const {
    const std::lock_guard lock(mutex_);
    return wanted_;
}

CqDevInfo CqAudioDev::GetOpenedDevInfo() const {
    const std::lock_guard lock(mutex_);
    return opened_;
}

// Runs `modify` under the lock, so it must not call back into the record methods. An open stream
// keeps its values until it is next reopened.
void CqAudioDev::ModifyDevInfo(const DevInfoModifier& modify) {
    const std::lock_guard lock(mutex_);
    modify(wanted_);
}

int CqAudioDev::Start() {
    return CqAudioDevSrv::Instance().StartDevice(this);
}

int CqAudioDev::Close() {
    return CqAudioDevSrv::Instance().CloseDevice(this);
}

int CqAudioDev::Pause(bool pause) {
    return CqAudioDevSrv::Instance().PauseDevice(this, pause);
}

int CqAudioDev::StartWithin(std::chrono::milliseconds patience) {
    return CqAudioDevSrv::Instance().StartDeviceWithin(this, patience);
}

void CqAudioDev::Disconnect() {
    // Set before waiting for the gate, so that a restart on the worker can already see it while a
    // callback is still running.
    disconnected_ = true;
    const std::lock_guard lock(gate_->mutex);
    gate_->open = false;
}

int CqAudioDev::DoOpen() {
    const CqDevInfo wanted = GetDevInfo();
    const audio::Endpoints endpoints = audio::ListEndpoints();
    // Set before opening and kept even if that fails, so that DoRestart() tries the device again
    // later. The pause is cleared first because OpenStream() hands it to the new stream.
    running_ = true;
    paused_ = false;
    OpenOn(FindDevice(wanted, endpoints), wanted);
    return stream_ || wanted.kind != DEV_KIND_OUTPUT ? 0 : audio::kErrorNoStream;
}

int CqAudioDev::DoClose() {
    stream_.reset();
    running_ = false;
    paused_ = false;
    const std::lock_guard lock(mutex_);
    opened_ = {};
    return 0;
}

int CqAudioDev::DoPause(bool pause) {
    // Remembered even without a stream, so that one opened later by DoRestart() starts in this
    // state.
    paused_ = pause;
    if (!stream_) {
        return kErrorNotOpen;
    }
    stream_->SetPaused(pause);
    return 0;
}

void CqAudioDev::DoRestart(const audio::Endpoints& endpoints) {
    if (!running_ || disconnected_) {
        return;
    }
    const CqDevInfo wanted = GetDevInfo();
    const audio::Endpoint* endpoint = FindDevice(wanted, endpoints);
    // An empty list may only mean that the server was slow to answer. If it is really gone the stream finds out.
    const bool inPlace = endpoints.empty() || (endpoint && Utf8ToWide(endpoint->id) == GetOpenedDevInfo().id);
    // For a device that follows the default, FindDevice() yields the new default after a switch;
    // its id differs from the opened one, and the stream moves. If the wanted endpoint is missing
    // from a list that isn't empty, the stream is given up.
    if (!stream_ || stream_->IsLost() || !inPlace) {
        OpenOn(endpoint, wanted);
    }
}

const audio::Endpoint* CqAudioDev::FindDevice(const CqDevInfo& wanted, const audio::Endpoints& endpoints) {
    const audio::EndpointKind kind = ToEndpointKind(wanted.kind);
    if (KindOfKey(wanted.name) == wanted.kind) {
        return audio::FindDefault(endpoints, kind);
    }
    const audio::Endpoint* endpoint = audio::FindById(endpoints, kind, WideToUtf8(wanted.id));
    // The id alone isn't enough: the endpoint's name must also contain the wanted name.
    return endpoint && Utf8ToWide(endpoint->name).find(wanted.name) != std::wstring::npos ? endpoint : nullptr;
}

void CqAudioDev::OpenOn(const audio::Endpoint* endpoint, CqDevInfo record) {
    // Must come first: OpenStream() tries formats only while there is no stream.
    stream_.reset();
    if (endpoint) {
        record.name = Utf8ToWide(endpoint->name);
        record.id = Utf8ToWide(endpoint->id);
    }
    if (!endpoint || !OpenStream(*endpoint, record)) {
        if (record.kind == DEV_KIND_OUTPUT) {
            record = {};
        } else {
            SetFormat(record, kFallbackChannels, kFallbackRate, 0);
        }
    }
    // The stream may be calling back before the record is published here; its handlers use their
    // own copy.
    const std::lock_guard lock(mutex_);
    opened_ = std::move(record);
}

/// Tries the wanted values with ever fewer channels, then the endpoint's own values likewise.
bool CqAudioDev::OpenStream(const audio::Endpoint& endpoint, CqDevInfo& record) {
    const audio::SampleType type = ToSampleType(record.sampleFormat);
    // Formats other than U8 and S32 are delivered as 16-bit, and the callback is told the format
    // from this record.
    if (type == audio::SampleType::Int16) {
        record.sampleFormat = SMPL_FMT_S16;
    }
    // Halves the channels until a stream starts: 6, 3, 1, then gives up. SetFormat() has to
    // precede MakeHandlers(), which copies the record, so the callback sees the values of the
    // attempt that succeeded.
    const auto open = [&](int channels, int rate, int framesPerBuffer) {
        for (; channels > 0 && !stream_; channels /= 2) {
            SetFormat(record, channels, rate, framesPerBuffer);
            stream_ = audio::Stream::Start(endpoint, {type, channels, rate, record.framesPerBuffer},
                                           MakeHandlers(record, endpoint), paused_);
        }
        return stream_ != nullptr;
    };
    const int channels = record.kind == DEV_KIND_OUTPUT ? record.outputChannels : record.inputChannels;
    // Wanting 6 channels at 48000 Hz from a stereo endpoint at 44100 Hz tries 6, 3 and 1 at 48000,
    // then 2 and 1 at 44100. The second round passes 0 so that the buffer size is worked out anew
    // for that rate.
    return open(channels > 0 ? channels : endpoint.channels,
                record.sampleRate > 0 ? record.sampleRate : endpoint.sampleRate, record.framesPerBuffer) ||
           open(endpoint.channels, endpoint.sampleRate, 0);
}

audio::StreamHandlers CqAudioDev::MakeHandlers(const CqDevInfo& record, const audio::Endpoint& endpoint) {
    const auto onBuffer = [this, record, clock = endpoint.clock, inLockstep = endpoint.clockInLockstep, gate = gate_](
                              void* samples, StreamClock::time_point time, bool more) {
        // These are stored before the callback runs, since it reads them through the getters.
        moreComing_ = more;
        bufferTime_ = time.time_since_epoch().count();
        if (bufferClock_ != clock) {
            bufferClock_ = clock;
        }
        bufferClockInLockstep_ = inLockstep;
        if (os::IsDebugOutputEnabled()) {
            TraceBuffer(time, record.framesPerBuffer);
        }
        // Held throughout the callback, which is what makes Disconnect() wait for it. With the
        // gate closed, buffers are dropped but the stream goes on.
        const std::lock_guard lock(gate->mutex);
        if (!gate->open || !record.callback) {
            return audio::BufferResult::Continue;
        }
        return static_cast<audio::BufferResult>(record.callback(samples, record.framesPerBuffer, record.sampleFormat,
                                                                record.inputChannels, record.sampleRate,
                                                                record.userValue));
    };
    const auto onLive = [this](std::optional<StreamClock::time_point> since) {
        liveSince_ = since ? since->time_since_epoch().count() : 0;
    };
    // A lost stream only queues a restart, because replacing the stream is the worker's job.
    return {onBuffer, onLive, [] { CqAudioDevSrv::Instance().OnStreamLost(); }};
}

} // namespace mivo
