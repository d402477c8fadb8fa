/*
 * Connects a playback stream to a room's node and fills each buffer from a looped sound, at the
 * place that the graph clock's position gives. The main thread loads the file into next_, and a
 * blocking call on the data loop swaps it with playing_; the pointer to the clock's position gets
 * to the data thread by such a call too. So OnProcess needs no lock. Cycles that run before the
 * first load play silence.
 */
#include "room_player.h"

#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The stream keeps a pointer to this table, not a copy, so it has to outlive the listeners.
const pw_stream_events RoomPlayer::kEvents{
    .version = PW_VERSION_STREAM_EVENTS, .io_changed = OnIoChanged, .process = OnProcess};

RoomPlayer::RoomPlayer(pw_core* core, pw_loop* dataLoop, const std::string& room, uint32_t rate, uint32_t channels,
                       std::filesystem::path sound)
    : dataLoop_(dataLoop), channels_(channels), sound_(std::move(sound)) {
    const std::string name = room + ".player";
    // Its latency is the graph's quantum: it asks for none of its own.
    pw_properties* properties =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_NODE_NAME, name.c_str(),
                          PW_KEY_TARGET_OBJECT, room.c_str(), PW_KEY_NODE_DONT_RECONNECT, "true", nullptr);
    // pw_stream_new takes over the properties, even when it fails, so they are not freed here.
    stream_.reset(pw_stream_new(core, name.c_str(), properties));
    if (!stream_) {
        throw std::runtime_error("No stream for " + name);
    }
    // From here on the stream holds the addresses of listener_ and of the player, which therefore
    // must not move.
    pw_stream_add_listener(stream_.get(), &listener_, &kEvents, this);
    uint8_t buffer[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, buffer, sizeof(buffer));
    spa_audio_info_raw format{};
    format.format = SPA_AUDIO_FORMAT_S16;
    format.rate = rate;
    format.channels = channels;
    if (channels == 1) {
        format.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        format.position[0] = SPA_AUDIO_CHANNEL_FL;
        format.position[1] = SPA_AUDIO_CHANNEL_FR;
    }
    const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
    // MAP_BUFFERS gives OnProcess memory it can write to directly; RT_PROCESS calls it on the data
    // thread, hence the hand-overs through dataLoop_.
    const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                    PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream_.get(), PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) < 0) {
        throw std::runtime_error("The stream " + name + " did not connect");
    }
    Reload();
}

void RoomPlayer::Reload() {
    std::ifstream file(sound_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Counts samples but rounds down to whole frames: 10 bytes of stereo give 10 / 4 * 2 = 4
    // samples. A file that doesn't open reads as no bytes, which plays silence.
    auto frames = std::make_shared<Frames>(bytes.size() / (sizeof(int16_t) * channels_) * channels_);
    std::copy_n(bytes.data(), frames->size() * sizeof(int16_t), reinterpret_cast<char*>(frames->data()));
    next_ = std::move(frames);
    // The sound that played until now comes back in next_, and is freed here rather than on the data thread.
    pw_loop_invoke(dataLoop_, Swap, 0, nullptr, 0, true, this);
    next_.reset();
}

// Runs on the data loop, so never in the middle of OnProcess.
int RoomPlayer::Swap(spa_loop*, bool, uint32_t, const void*, size_t, void* user) {
    auto* player = static_cast<RoomPlayer*>(user);
    player->playing_.swap(player->next_);
    return 0;
}

void RoomPlayer::OnIoChanged(void* data, uint32_t id, void* area, uint32_t size) {
    if (id != SPA_IO_Position) {
        return;
    }
    auto* player = static_cast<RoomPlayer*>(data);
    // A withdrawn or too small area becomes null, which OnProcess answers with silence.
    auto* position = size >= sizeof(spa_io_position) ? static_cast<spa_io_position*>(area) : nullptr;
    // Passes the pointer's own value. As the call blocks, the data thread has let go of the old
    // area when this returns.
    pw_loop_invoke(player->dataLoop_, SetPosition, 0, &position, sizeof(position), true, player);
}

int RoomPlayer::SetPosition(spa_loop*, bool, uint32_t, const void* data, size_t, void* user) {
    static_cast<RoomPlayer*>(user)->position_ = *static_cast<spa_io_position* const*>(data);
    return 0;
}

/// Fills the cycle's buffer from the sound at the clock's position.
void RoomPlayer::OnProcess(void* data) {
    auto* player = static_cast<RoomPlayer*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(player->stream_.get());
    if (buffer == nullptr) {
        return;
    }
    spa_data& out = buffer->buffer->datas[0];
    const uint32_t stride = sizeof(int16_t) * player->channels_;
    // As many frames as the cycle asks for, else the graph's quantum.
    uint64_t frames = out.maxsize / stride;
    if (buffer->requested > 0) {
        frames = std::min<uint64_t>(frames, buffer->requested);
    } else if (player->position_ != nullptr) {
        frames = std::min<uint64_t>(frames, player->position_->clock.duration);
    }
    auto* samples = static_cast<int16_t*>(out.data);
    const Frames* sound = player->playing_.get();
    if (sound == nullptr || sound->empty() || player->position_ == nullptr) {
        std::fill_n(samples, frames * player->channels_, int16_t{0});
    } else {
        const uint64_t length = sound->size() / player->channels_;
        // Taken afresh from the clock, so a missed cycle shifts nothing. With a length of 1000,
        // position 2900 and 256 frames, it copies 100 frames from 900, then 156 from 0.
        uint64_t at = player->position_->clock.position % length;
        for (uint64_t done = 0; done < frames;) {
            const uint64_t part = std::min(frames - done, length - at);
            std::copy_n(sound->data() + at * player->channels_, part * player->channels_,
                        samples + done * player->channels_);
            done += part;
            at = 0;
        }
    }
    out.chunk->offset = 0;
    out.chunk->stride = static_cast<int32_t>(stride);
    out.chunk->size = static_cast<uint32_t>(frames * stride);
    pw_stream_queue_buffer(player->stream_.get(), buffer);
}
