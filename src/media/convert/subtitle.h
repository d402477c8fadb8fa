#pragma once

#include <cstdint>
#include <span>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace mivo {

/// Owns a decoded subtitle. An empty one has no time.
class Subtitle {
public:
    /// The end display time of a subtitle that doesn't say when it ends, and how long such a one is shown.
    static constexpr std::uint32_t kUnknownEnd = UINT32_MAX;
    static constexpr std::uint32_t kDefaultMilliseconds = 500;

    Subtitle() = default;
    Subtitle(Subtitle&& other) noexcept { std::swap(value_, other.value_); }
    Subtitle& operator=(Subtitle other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    ~Subtitle() { avsubtitle_free(&value_); }

    AVSubtitle* Get() { return &value_; }
    AVSubtitle* operator->() { return &value_; }
    const AVSubtitle* operator->() const { return &value_; }

    bool HasTime() const { return value_.pts != AV_NOPTS_VALUE; }
    std::span<AVSubtitleRect* const> Rects() const { return {value_.rects, value_.num_rects}; }
    std::uint32_t Milliseconds() const {
        return value_.end_display_time == kUnknownEnd ? kDefaultMilliseconds
                                                      : value_.end_display_time - value_.start_display_time;
    }

private:
    AVSubtitle value_{.pts = AV_NOPTS_VALUE};
};

} // namespace mivo
