#pragma once

#include <QRect>
#include <algorithm>
#include <cmath>

namespace mivo {

/// Moves `rect` into `bounds`. False, and nothing moves, if it is wider or taller than they are.
inline bool ClampRectInto(QRect& rect, const QRect& bounds) {
    if (rect.width() > bounds.width() || rect.height() > bounds.height()) {
        return false;
    }
    rect.moveTo(std::clamp(rect.left(), bounds.left(), bounds.left() + bounds.width() - rect.width()),
                std::clamp(rect.top(), bounds.top(), bounds.top() + bounds.height() - rect.height()));
    return true;
}

inline int ScaleByPercent(int value, int percent) {
    return static_cast<int>(std::floor(static_cast<float>(value) * static_cast<float>(percent) / 100.0F + 0.5F));
}

} // namespace mivo
