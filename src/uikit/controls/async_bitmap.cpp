/*
 * Holds one picture under a lock: decoding happens on the loading thread, and only the finished
 * bitmap is stored while `mutex_` is held.
 */
#include "uikit/controls/async_bitmap.h"

#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"

namespace mivo::SOUI {

void CASyncBitmap::SetEnabled(bool enabled) {
    const std::lock_guard lock(mutex_);
    enabled_ = enabled;
    if (!enabled) {
        bitmap_ = {};
    }
}

void CASyncBitmap::SetTarget(ImageShape shape, const QRect& rect) {
    const std::lock_guard lock(mutex_);
    shape_ = shape;
    target_ = rect;
}

SBitmap CASyncBitmap::GetBitmap() const {
    const std::lock_guard lock(mutex_);
    return bitmap_;
}

bool CASyncBitmap::LoadFromFile(const std::wstring& path) {
    // A file that can't be read counts as empty bytes.
    return enabled_ && Decode(os::ReadFile(ToPath(path)).value_or(""));
}

bool CASyncBitmap::LoadFromMemory(std::string_view bytes) {
    return enabled_ && (Decode(bytes) || !bytes.empty());
}

bool CASyncBitmap::Decode(std::string_view bytes) {
    const SBitmap picture = SBitmapFromMemory(bytes); // Outside the lock, which painting takes.
    const std::lock_guard lock(mutex_);
    // Tested again because SetEnabled(false) may have run during decoding; without this the late
    // picture would fill a disabled holder.
    if (enabled_) {
        bitmap_ =
            shape_ == ImageShape::kCircle && !picture.isNull() ? GdiplusToSBitmap(CropToEllipse(picture)) : picture;
    }
    return !bitmap_.isNull();
}

} // namespace mivo::SOUI
