#pragma once

#include "platform/kit/panel.h"

namespace mivo::SOUI {

struct EventScrollViewOriginChanged : Event<10100> {
    QPoint origin;
};

/// "scrollview": lays its children out on a sheet that scrolls. "viewSize" is the sheet's size, as "size" is a
/// window's; by default it is as wide as the view, less a vertical bar, and as tall as the children need.
class SScrollView : public SPanel {
public:
    SScrollView();

    QPoint GetViewOrigin() const { return GetScrollOrigin(); }
    void SetViewOrigin(QPoint origin);

    void UpdateChildrenPosition() override;

protected:
    void OnScroll() override;
    /// Brings the control that the Tab key reaches into view.
    bool focusNextPrevChild(bool next) override;

private:
    QSize GetSheetSize(QSize view) const;

    QSize viewSize_{kMatchParent, kWrapContent};
};

} // namespace mivo::SOUI
