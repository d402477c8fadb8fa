/*
 * Plays raw samples with a reader thread that fills a short queue of blocks from the file, and a
 * device callback that drains it through a converter into the device's format. Under one mutex,
 * the queue lies between the position that the device side has reached and the one where the
 * reader goes on. A move empties the queue, sets both positions and wakes the reader. Play ends
 * what ran before and fills the queue itself before it starts the thread and the device; Stop
 * gives the device away before it ends the thread.
 */
#include "recording/player/audio_player.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "foundation/text/encoding.h"
#include "platform/effects/audio_effect.h"
#include "platform/os/thread_name.h"
#include "recording/capture/fifo_rsmpl.h"
#include "recording/devices/audio_dev_srv.h"

namespace mivo {
namespace {

constexpr int kBlocksPerSecond = 10;
/// A device that has just been opened asks for up to this many buffers at once.
constexpr std::size_t kBlocksAhead = 4;
constexpr int kFullVolume = 100;
constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

} // namespace

/// Reads blocks of the file and sets their volume.
class CqAudioPlayer::Reader {
public:
    Reader(const std::wstring& path, CqSmplFmt format, int rate, int channels)
        : file_(ToPath(path), std::ios::binary), empty_(format, channels, rate, 0) {}

    /// kNoEnd when that can't be found out.
    std::int64_t CountFrames() {
        const std::streamoff size = file_.seekg(0, std::ios::end).tellg();
        // A file that didn't open has size -1. A broken frame at the end doesn't count: 1,003
        // bytes of 16-bit stereo, 4 bytes a frame, make 250 frames.
        return size < 0 || empty_.BytesPerFrame() < 1 ? kNoEnd : size / empty_.BytesPerFrame();
    }

    /// The block at `position`, cut at `end`. It is empty where the file has nothing.
    CqAudioData Read(std::int64_t position, std::int64_t end, int volume) {
        CqAudioData block = empty_;
        const int frameSize = block.BytesPerFrame();
        // The frame size is checked first because it divides here, and the quotient keeps position
        // * frameSize below from overflowing.
        if (frameSize < 1 || block.sampleRate < 1 || position < 0 || position >= std::min(end, kNoEnd / frameSize)) {
            return block;
        }
        // A tenth of a second, so 4,410 frames at 44,100 Hz, or fewer when the end is nearer.
        block.Resize(std::min<std::int64_t>(block.sampleRate / kBlocksPerSecond, end - position));
        // A read that met the end of the file leaves the stream failed, and without this no later
        // seek or read would work.
        file_.clear();
        file_.seekg(position * frameSize).read(reinterpret_cast<char*>(block.bytes.data()), std::ssize(block.bytes));
        // Cuts the block to the whole frames that were really read, none if the seek or the read
        // failed.
        block.Resize(file_.gcount() / frameSize);
        if (volume != kFullVolume && block.format == SMPL_FMT_S16 && block.frames > 0) {
            ChangeVolume(block, volume);
        }
        return block;
    }

private:
    void ChangeVolume(CqAudioData& block, int volume) {
        // The effect is built anew only when the volume differs from the last one used here, so it
        // runs on from block to block. Full volume never gets here, so the initial value makes the
        // first call build it.
        if (std::exchange(effectVolume_, volume) != volume) {
            effect_ = RAE::__gnrEffect(RAE::AE_EFFECT_VOLUME);
            effect_->SetInput(0, block.channels, block.sampleRate, RAE::AE_SMPL_S16);
            effect_->GetArg()->SetFloat(RAE::kArgVolumeRatio, static_cast<float>(volume) / kFullVolume);
            effect_->Start(true);
        }
        std::uint8_t* plane = block.bytes.data();
        effect_->Take(&plane, effect_->Push(0, &plane, static_cast<int>(block.frames)));
    }

    std::ifstream file_;
    const CqAudioData empty_; ///< Carries the file's format.
    RAE::EffectPtr effect_;
    int effectVolume_ = kFullVolume;
};

CqAudioPlayer::CqAudioPlayer() : converter_(std::make_unique<CqFFFifoRsmpl>()) {}

CqAudioPlayer::~CqAudioPlayer() {
    Stop();
}

int CqAudioPlayer::Play(const std::wstring& path, CqSmplFmt format, int rate, int channels, std::int64_t start,
                        std::int64_t end, const std::wstring& deviceName, const std::wstring& deviceId) {
    // The thread, converter and device are used again, and assigning to a std::thread that is
    // still joinable would end the program.
    Stop();
    auto reader = std::make_unique<Reader>(path, format, rate, channels);
    sampleRate_ = rate;
    start_ = start;
    end_ = end > start ? end : reader->CountFrames();
    SetPosition(start);
    converter_->Reset();
    // Done on the caller's thread, so that the device finds blocks waiting at its first callback.
    ReadAhead(*reader);
    stopping_ = false;
    reader_ = std::thread([this, reader = std::move(reader)] {
        os::NameThisThread("player reader");
        // A wake-up without need does no harm, since ReadAhead returns at once when the queue is
        // full or nothing is left.
        for (wakeReader_.Wait(); !stopping_; wakeReader_.Wait()) {
            ReadAhead(*reader);
        }
    });

    device_->ModifyDevInfo([&](CqDevInfo& wanted) {
        wanted = {.kind = DEV_KIND_OUTPUT,
                  .id = deviceId,
                  .name = deviceName.empty() ? kDefaultOutputKey : deviceName,
                  .outputChannels = channels,
                  .sampleRate = rate,
                  .framesPerBuffer = rate / kBlocksPerSecond,
                  .callback = std::bind_front(&CqAudioPlayer::OnBuffer, this)};
    });
    AddState(kPlaying); // First, because a short sound can end before the start returns.
    // An error returns with the reader thread running and kPlaying set, which Stop undoes.
    return device_->StartWithin(kDeviceOpenPatience);
}

int CqAudioPlayer::Stop() {
    // Asks for the thread and not for kPlaying, which the callback has already removed when the
    // sound ended by itself.
    if (reader_.joinable()) {
        // Closed on the device worker, which a stalled server may hold up.
        CqAudioDevSrv::Instance().RetireDevice(std::exchange(device_, std::make_unique<CqAudioDev>()));
        // Set before the wake-up, or the reader could see the old value, wait again and never be
        // joined.
        stopping_ = true;
        wakeReader_.Release();
        reader_.join();
        // Stays at the same position but drops the blocks that were read ahead.
        SetPosition(position_);
        RemoveState(kPlaying | kPaused | kNothingLeftToRead);
    }
    return 0;
}

int CqAudioPlayer::Pause(bool pause) {
    if (HasState(kPlaying)) {
        device_->Pause(pause);
        pause ? AddState(kPaused) : RemoveState(kPaused);
    }
    return 0;
}

int CqAudioPlayer::Seek(int seconds) {
    if (HasState(kPlaying)) {
        // Locks and calls MoveTo itself, because SetPosition would lock the same mutex again.
        const std::lock_guard lock(mutex_);
        const std::int64_t target = position_ + std::int64_t{sampleRate_} * seconds;
        // Limited only in the direction of the move: at 44,100 Hz, 5 seconds back from frame
        // 100,000 would be -120,500, so it goes to the start.
        MoveTo(seconds < 0 ? std::max(target, start_.load()) : std::min(target, end_.load()));
    }
    return 0;
}

int CqAudioPlayer::SetPosition(std::int64_t frame) {
    const std::lock_guard lock(mutex_);
    MoveTo(frame);
    return 0;
}

int CqAudioPlayer::SetRange(std::int64_t start, std::int64_t end) {
    const std::lock_guard lock(mutex_);
    end_ = end > start ? end : kNoEnd;
    start_ = start;
    MoveTo(position_); // What was read ahead may lie past the new end.
    return 0;
}

int CqAudioPlayer::SetVolume(int percent) {
    volume_ = percent;
    return 0;
}

void CqAudioPlayer::SetNotify(Notify notify) {
    const std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

std::wstring CqAudioPlayer::GetDeviceName() const {
    return device_->GetOpenedDevInfo().name;
}

std::wstring CqAudioPlayer::GetDeviceId() const {
    return device_->GetOpenedDevInfo().id;
}

void CqAudioPlayer::MoveTo(std::int64_t frame) {
    blocks_.clear();
    position_ = readPosition_ = frame;
    // Left set from an earlier end, this would keep ReadAhead from reading at the new place, so it
    // goes before the wake-up.
    RemoveState(kNothingLeftToRead);
    wakeReader_.Release();
}

void CqAudioPlayer::ReadAhead(Reader& reader) {
    std::unique_lock lock(mutex_);
    while (blocks_.size() < kBlocksAhead && !HasState(kNothingLeftToRead)) {
        const std::int64_t from = readPosition_;
        const std::int64_t end = end_;
        // The file is read without the lock, so that the audio thread doesn't wait for the disk in
        // TakeBlock.
        lock.unlock();
        CqAudioData block = reader.Read(from, end, volume_);
        lock.lock();
        // The block is dropped if the place or the end changed during the read. After a move to
        // the very same place it still fits.
        if (from != readPosition_ || end != end_) {
            continue; // Moved meanwhile.
        }
        if (block.frames == 0) {
            AddState(kNothingLeftToRead);
        } else {
            readPosition_ += block.frames;
            blocks_.push_back(std::move(block));
        }
    }
}

std::optional<CqAudioData> CqAudioPlayer::TakeBlock() {
    const std::lock_guard lock(mutex_);
    if (blocks_.empty()) {
        return std::nullopt;
    }
    CqAudioData block = std::move(blocks_.front());
    blocks_.pop_front();
    // Counts the whole block as soon as it is taken, though part of it may still wait in the
    // converter.
    position_ += block.frames;
    wakeReader_.Release();
    return block;
}

int CqAudioPlayer::OnBuffer(void* buffer, unsigned long frames, CqSmplFmt format, int channels, int sampleRate,
                            std::intptr_t) {
    const int wanted = static_cast<int>(frames);
    // The device may have been reopened in another format, which what is left in the converter must follow.
    converter_->MatchOutput(SmplFmtToAVSampleFormat(format), sampleRate, channels);
    // Blocks and buffers needn't match in size: what one call leaves in the converter serves the
    // next.
    while (converter_->Size() < wanted) {
        const std::optional<CqAudioData> block = TakeBlock();
        if (!block) {
            break;
        }
        converter_->Match(SmplFmtToAVSampleFormat(block->format), block->sampleRate, block->channels,
                          SmplFmtToAVSampleFormat(format), sampleRate, channels);
        converter_->WriteInterleaved(block->bytes.data(), static_cast<int>(block->frames));
    }
    const bool atEnd = position_ >= end_;
    if (atEnd) {
        // No more input follows, so the converter must give up what it holds back for resampling,
        // or the last moment of sound would be missing.
        converter_->Flush();
    }
    converter_->ReadInterleaved(buffer, std::min(wanted, converter_->Size()));
    Report();
    // At the end the stream still goes on until the converter is empty, which can take several
    // buffers.
    if (!atEnd || converter_->Size() > 0) {
        return kStreamContinue;
    }
    // Removed before the last report, so that the listener sees there that playing is over.
    RemoveState(kPlaying | kPaused);
    Report();
    return kStreamComplete;
}

void CqAudioPlayer::Report() {
    // The callback is copied under the lock and called without it, so that it may itself call Seek
    // or SetPosition, which take the lock.
    std::unique_lock lock(mutex_);
    const Notify notify = notify_;
    lock.unlock();
    if (notify) {
        int state = 0;
        for (const int bit : {kPlaying, kPaused, kNothingLeftToRead}) {
            state |= HasState(bit) ? bit : 0;
        }
        notify(position_, state, 0);
    }
}

} // namespace mivo
