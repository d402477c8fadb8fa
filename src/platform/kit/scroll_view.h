#pragma once

#include "platform/kit/panel.h"

namespace mivo::SOUI {

struct EventScrollViewOriginChanged : Event<10100, "on_scrollview_origin_changed"> {
    QPoint origin;
};

/// "scrollview": lays its children out on a sheet that scrolls. "viewSize" is the sheet's size, as "size" is a
/// window's; by default it is as wide as the view, less a vertical bar, and as tall as the children need.
class SScrollView : public SPanel {
public:
    SScrollView();
    ~SScrollView() override;

    QPoint GetViewOrigin() const { return GetScrollOrigin(); }
    void SetViewOrigin(QPoint origin);

    void UpdateChildrenPosition() override;

protected:
    void OnScroll() override;

private:
    QSize GetSheetSize(QSize view) const;
    /// Brings the control that the Tab key reaches into view.
    void FollowFocus(const QWidget* before, const QWidget* focused);

    QSize viewSize_{kMatchParent, kWrapContent};
    QMetaObject::Connection focusWatch_;
};

} // namespace mivo::SOUI
