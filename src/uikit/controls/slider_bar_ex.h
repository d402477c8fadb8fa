#pragma once

#include "platform/kit/slider_bar.h"

namespace mivo::SOUI {

/// "sliderbarEx": a slider whose filled part grows from the middle of the track, either way.
class SSliderBarEx : public SSliderBar {
protected:
    QRect GetFilledRect() const override;
};

} // namespace mivo::SOUI
