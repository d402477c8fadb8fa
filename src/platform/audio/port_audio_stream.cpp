#include "platform/audio/port_audio_stream.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <pa_linux_alsa.h>
#include <portaudio.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "platform/os/file_descriptor.h"

namespace mivo::audio {
namespace {

static_assert(kErrorNoStream == paBadStreamPtr);
static_assert(static_cast<int>(BufferResult::Continue) == paContinue &&
              static_cast<int>(BufferResult::Complete) == paComplete &&
              static_cast<int>(BufferResult::Abort) == paAbort);

/// PortAudio's list of open streams has no lock of its own.
std::mutex libraryMutex;

/// Sends standard error nowhere while it lives.
class MutedStandardError {
public:
    MutedStandardError() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
        const os::FileDescriptor nowhere(open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (saved_ && nowhere) {
            dup2(nowhere.Get(), STDERR_FILENO);
        }
    }
    ~MutedStandardError() {
        if (saved_) {
            dup2(saved_.Get(), STDERR_FILENO);
        }
    }

private:
    os::FileDescriptor saved_;
};

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

/// Initialising is slow and prints a page about every ALSA and JACK device that isn't there, so it is done once,
/// quietly, and never undone. Needs `libraryMutex`.
bool EnsureInitialised() {
    static bool initialised = false;
    if (!initialised) {
        snd_lib_error_set_handler(IgnoreAlsaMessage);
        const MutedStandardError muted;
        initialised = Pa_Initialize() == paNoError;
    }
    return initialised;
}

/// Quoted, because commas and equals signs mean something to ALSA.
std::string AlsaDeviceFor(const Endpoint& endpoint) {
    std::string device = "pulse:DEVICE=\"";
    for (const char c : endpoint.streamName) {
        if (c == '"' || c == '\\') {
            device += '\\';
        }
        device += c;
    }
    return device + '"';
}

PaSampleFormat ToPortAudio(SampleType type) {
    return type == SampleType::UInt8 ? paUInt8 : type == SampleType::Int32 ? paInt32 : paInt16;
}

} // namespace

void PortAudioStream::Closer::operator()(void* stream) const noexcept {
    Pa_AbortStream(stream);
    const std::lock_guard lock(libraryMutex);
    Pa_CloseStream(stream);
}

PortAudioStream::PortAudioStream(const Endpoint& endpoint, const StreamFormat& format, std::chrono::milliseconds period,
                                 std::chrono::milliseconds depth)
    : playback_(endpoint.kind == EndpointKind::Output) {
    const std::string device = AlsaDeviceFor(endpoint);
    PaAlsaStreamInfo alsa;
    PaAlsa_InitializeStreamInfo(&alsa);
    alsa.deviceString = device.c_str();
    const PaStreamParameters parameters{.device = paUseHostApiSpecificDeviceSpecification,
                                        .channelCount = format.channels,
                                        .sampleFormat = ToPortAudio(format.type),
                                        .suggestedLatency = std::chrono::duration<double>(depth - period).count(),
                                        .hostApiSpecificStreamInfo = &alsa};
    const auto framesPerPeriod = static_cast<unsigned long>(format.sampleRate * period.count() / 1000);
    const auto periods = static_cast<int>(std::max<std::chrono::milliseconds::rep>(depth / period, 2));

    PaStream* opened = nullptr;
    {
        const std::lock_guard lock(libraryMutex);
        if (!EnsureInitialised()) {
            return;
        }
        PaAlsa_SetNumPeriods(periods); // The library's, for the streams that open after.
        if (Pa_OpenStream(&opened, playback_ ? nullptr : &parameters, playback_ ? &parameters : nullptr,
                          format.sampleRate, framesPerPeriod, playback_ ? paClipOff : paNoFlag, nullptr,
                          nullptr) != paNoError) {
            return;
        }
    }
    stream_.reset(opened);
}

bool PortAudioStream::Start() {
    return Pa_StartStream(stream_.get()) == paNoError;
}

long PortAudioStream::Available() const {
    return playback_ ? Pa_GetStreamWriteAvailable(stream_.get()) : Pa_GetStreamReadAvailable(stream_.get());
}

bool PortAudioStream::Read(std::byte* samples, long frames) {
    return Pa_ReadStream(stream_.get(), samples, static_cast<unsigned long>(frames)) == paNoError;
}

bool PortAudioStream::Write(const std::byte* samples, long frames) {
    const PaError result = Pa_WriteStream(stream_.get(), samples, static_cast<unsigned long>(frames));
    return result == paNoError || result == paOutputUnderflowed;
}

} // namespace mivo::audio
