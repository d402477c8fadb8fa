#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "progress": a rail ("bkgndSkin") that is filled ("posSkin") from "min" up to "value".
class SProgress : public SWindow {
public:
    SProgress();

    int GetMin() const { return min_; }
    int GetMax() const { return std::max(min_, max_); }
    int GetValue() const { return std::clamp(value_, GetMin(), GetMax()); }
    /// Fires no event.
    void SetValue(int value);

protected:
    bool IsVertical() const { return vertical_; }
    int GetTrackLength() const;
    /// The value as a distance from 0 to `length`.
    int ScaleValue(int length) const;
    /// The stretch between two distances along the track, which starts at the left or at the top. It is centred
    /// across the track and as thick as the rail, or as `thickness` if that is more.
    QRect GetTrackRect(int from, int to, int thickness = 0) const;

    virtual QRect GetRailRect() const;
    /// Empty when nothing is filled.
    virtual QRect GetFilledRect() const;

    QSize MeasureContent(QSize room) const override;
    void OnPaint(QPainter& painter) override;

private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    bool vertical_ = false;
    SkinPtr railSkin_;
    SkinPtr filledSkin_;
};

} // namespace mivo::SOUI
