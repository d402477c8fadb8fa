/*
 * Decodes the first audio stream of a file on one thread and plays it from the audio device's
 * callback, with a resampling fifo between them. Open prepares the file, decoder and device, Start
 * launches the thread and then the device, and Stop ends both and drops the file. The decoder
 * waits while the fifo is full, and each callback that reads from it wakes the decoder. After the
 * last samples the callback counts a few more buffers, then posts kPlayedToEnd and completes the
 * stream.
 */
#include "features/files/preview_player.h"

#include <algorithm>
#include <span>

#include "foundation/text/encoding.h"
#include "platform/messages/messages.h"
#include "platform/os/thread_name.h"

namespace mivo {
namespace {

// This is 1,048,576 frames, about 22 seconds at 48,000 a second. It is a threshold, not a hard
// limit: below it, the next decoded frame is written whole.
constexpr int kFifoFrames = 1 << 20;
/// The silent buffers after which the device has played all that it held, so that an owner who stops cuts nothing off.
constexpr int kTailBuffers = 4;

} // namespace

CPreviewPlayer::~CPreviewPlayer() {
    Stop();
}

bool CPreviewPlayer::Open(const std::wstring& path) {
    Stop();
    InputFormatPtr file;
    if (path.empty() || OpenInputFile(WideToUtf8(path), file) < 0) {
        return false;
    }
    const std::span streams(file->streams, file->nb_streams);
    const auto sound =
        std::ranges::find(streams, AVMEDIA_TYPE_AUDIO, [](const AVStream* s) { return s->codecpar->codec_type; });
    CodecContextPtr decoder;
    if (sound == streams.end() || OpenDecoder(*(*sound)->codecpar, (*sound)->time_base, decoder) < 0) {
        return false;
    }
    outputRate_ = decoder->sample_rate;
    outputChannels_ = decoder->ch_layout.nb_channels;
    device_.ModifyDevInfo([this](CqDevInfo& wanted) {
        wanted = {.kind = DEV_KIND_OUTPUT,
                  .name = kDefaultOutputKey,
                  .outputChannels = outputChannels_,
                  .sampleRate = outputRate_,
                  .callback = std::bind_front(&CPreviewPlayer::OnOutput, this)};
    });
    if (!device_.IsAvailable()) {
        return false;
    }
    // The members are set only when everything has worked. After a failed Open decoder_ is null,
    // so Start refuses.
    streamIndex_ = (*sound)->index;
    file_ = std::move(file);
    decoder_ = std::move(decoder);
    return true;
}

bool CPreviewPlayer::Start() {
    if (!decoder_ || decodeThread_.joinable()) {
        return false;
    }
    // No lock is needed yet, as neither the thread nor the device is running.
    decoded_ = false;
    buffersAfterEnd_ = 0;
    stopping_ = false;
    decodeThread_ = std::thread(&CPreviewPlayer::Decode, this);
    if (device_.Start() != 0) {
        Stop();
        return false;
    }
    return true;
}

void CPreviewPlayer::Stop() {
    if (decodeThread_.joinable()) {
        // The order matters. Once the device is closed, no callback wakes the decoder, so it is
        // woken here, and stopping_ must be set by then or it could go back to waiting. The fifo
        // and file are released only after the join.
        device_.Close();
        stopping_ = true;
        wakeDecoder_.Release();
        decodeThread_.join();
    }
    fifo_.Reset();
    decoder_.reset();
    file_.reset();
}

void CPreviewPlayer::Decode() {
    os::NameThisThread("preview decode");
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    for (bool more = packet && frame; more && !stopping_;) {
        more = av_read_frame(file_.get(), packet.get()) >= 0;
        if (!more || packet->stream_index == streamIndex_) {
            // At the end of the file a null packet makes the decoder hand out the frames it still
            // holds, which the loop below collects before the thread ends.
            avcodec_send_packet(decoder_.get(), more ? packet.get() : nullptr); // A damaged packet is skipped.
        }
        av_packet_unref(packet.get());
        while (avcodec_receive_frame(decoder_.get(), frame.get()) >= 0) {
            Enqueue(*frame);
        }
    }
    const std::lock_guard lock(mutex_);
    // The flush and the flag share one lock, so the callback can't take the sound for finished
    // while the last samples are still missing.
    fifo_.Flush();
    decoded_ = true;
}

void CPreviewPlayer::Enqueue(const AVFrame& frame) {
    // The mutex isn't held during the wait, or the callback could never empty the fifo. Wake-ups
    // can pile up, so the level is checked again after each one.
    while (IsFifoFull() && !stopping_) {
        wakeDecoder_.Wait();
    }
    const std::lock_guard lock(mutex_);
    fifo_.Match(frame.format, frame.sample_rate, frame.ch_layout.nb_channels, AV_SAMPLE_FMT_S16, outputRate_,
                outputChannels_);
    fifo_.Write(frame.extended_data, frame.nb_samples);
}

bool CPreviewPlayer::IsFifoFull() {
    const std::lock_guard lock(mutex_);
    return fifo_.Size() >= kFifoFrames;
}

int CPreviewPlayer::OnOutput(void* buffer, unsigned long frames, CqSmplFmt /*format*/, int channels, int rate,
                             std::intptr_t) {
    const std::lock_guard lock(mutex_);
    // The device may not have taken the file's format.
    outputRate_ = rate;
    outputChannels_ = channels;
    fifo_.MatchOutput(AV_SAMPLE_FMT_S16, rate, channels);

    const int wanted = static_cast<int>(frames);
    if (!decoded_ || fifo_.Size() > 0) {
        // Once decoding is over, no more is asked for than is there: with 300 frames left and 512
        // wanted, 300 are read.
        fifo_.ReadInterleaved(buffer, decoded_ ? std::min(wanted, fifo_.Size()) : wanted);
        wakeDecoder_.Release();
    } else if (++buffersAfterEnd_ == kTailBuffers) {
        // The test for equality posts the message once, at the fourth buffer after the fifo ran
        // empty.
        PostMessage(owner_, {.id = kPlayedToEnd});
    }
    return buffersAfterEnd_ < kTailBuffers ? kStreamContinue : kStreamComplete;
}

} // namespace mivo
