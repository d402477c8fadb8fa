#pragma once

#include "platform/kit/progress.h"

namespace mivo::SOUI {

/// The user has moved the slider.
struct EventSliderPos : Event<17000, "on_slider_pos"> {
    int pos = 0;
};

/// "sliderbar": a progress bar with a thumb ("thumbSkin"). Each gesture, by mouse or by key, fires EventSliderPos
/// for every change and ends with EventLButtonUp.
class SSliderBar : public SProgress {
public:
    SSliderBar();

    /// Sets the value as a whole gesture of the user's would.
    void SlideTo(int value);

protected:
    int GetThumbLength() const;
    /// The distance along the track at which the thumb starts.
    int GetThumbStart() const;
    QRect GetThumbRect() const;
    QRect GetRailRect() const override;
    QRect GetFilledRect() const override;

    QSize MeasureContent(QSize room) const override;
    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize GetThumbSize() const;
    int DistanceOf(const QMouseEvent& event) const;
    void DragTo(int distance);
    void ChangeValue(int value);

    SkinPtr thumbSkin_;
    bool thumbInRail_ = false;
    bool thumbHovered_ = false;
    std::optional<int> grip_; ///< While dragging: how far from its start the thumb is held.
};

} // namespace mivo::SOUI
