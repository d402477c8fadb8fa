#pragma once

#include <QScrollBar>

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// The base of the controls that scroll. Its bars ("sbWid" wide) lie over the edges of the content and show only when
/// there is something to scroll to. "scrollSpeed" is the distance for one notch of the wheel.
class SPanel : public SWindow {
public:
    SPanel();

    int GetScrollBarWidth() const { return barWidth_; }
    bool HasScrollBar(Qt::Orientation orientation) const { return !Bar(orientation).isHidden(); }
    int GetScrollPos(Qt::Orientation orientation) const { return Bar(orientation).value(); }
    /// Stops at the ends. False when the position stays as it was.
    bool SetScrollPos(Qt::Orientation orientation, int position);

protected:
    QPoint GetScrollOrigin() const { return {horizontal_.value(), vertical_.value()}; }
    /// Sets the bars up for `content` seen through `view`. Doesn't call OnScroll, even when the position gives way.
    void FitScrollBars(const QRect& view, QSize content);
    /// Scrolls as little as it takes to show this stretch of the content; its top, if it doesn't fit.
    void ScrollIntoView(int top, int height);

    /// A bar that isn't allowed stays hidden; the wheel and the keys still scroll.
    virtual bool IsScrollBarAllowed(Qt::Orientation /*orientation*/) const { return true; }
    virtual void OnScroll() { UpdateChildrenPosition(); }

    void wheelEvent(QWheelEvent* event) override;

private:
    const QScrollBar& Bar(Qt::Orientation orientation) const {
        return orientation == Qt::Vertical ? vertical_ : horizontal_;
    }
    void FitScrollBar(QScrollBar& bar, const QRect& place, int view, int content);

    QScrollBar vertical_{Qt::Vertical, this};
    QScrollBar horizontal_{Qt::Horizontal, this};
    int barWidth_ = 10;
    int wheelDistance_ = 60;
    bool fitting_ = false;
};

} // namespace mivo::SOUI
