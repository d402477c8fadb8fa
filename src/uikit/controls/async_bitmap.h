#pragma once

#include <atomic>
#include <mutex>

#include "foundation/tasks/state_util.h"
#include "foundation/ui/image_helpers.h"

namespace mivo::SOUI {

enum class ImageShape { kCircle, kNone };

/// The picture that a worker loads and the UI thread paints.
class CASyncBitmap : public CStateUtil {
public:
    static constexpr int kLoaded = 1;

    /// A disabled holder drops its picture and loads none.
    void SetEnabled(bool enabled);
    void SetTarget(ImageShape shape, const QRect& rect);
    /// Null when there is none.
    SBitmap GetBitmap() const;

    bool LoadFromFile(const std::wstring& path);
    /// False only for no bytes: what is no picture counts as loaded, and leaves none.
    bool LoadFromMemory(std::string_view bytes);

private:
    /// Whether there is a picture afterwards.
    bool Decode(std::string_view bytes);

    mutable std::mutex mutex_;
    std::atomic<bool> enabled_ = true;
    QRect target_;
    ImageShape shape_ = ImageShape::kNone;
    SBitmap bitmap_;
};

} // namespace mivo::SOUI
