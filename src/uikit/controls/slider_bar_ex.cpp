#include "uikit/controls/slider_bar_ex.h"

namespace mivo::SOUI {

QRect SSliderBarEx::GetFilledRect() const {
    if (GetValue() == (GetMin() + GetMax()) / 2) {
        return {};
    }
    // The middle of the rail, where the thumb's centre stands at the middle value, whether or not it stays in the rail.
    const int middle = GetTrackLength() / 2;
    const int thumbCenter = GetThumbStart() + GetThumbLength() / 2;
    return GetTrackRect(std::min(middle, thumbCenter), std::max(middle, thumbCenter));
}

} // namespace mivo::SOUI
