#pragma once

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// "icon": a resource of type ICON, given in "src" as "name" or "name:size". It is drawn for the scale of the screen
/// that it is on, so it is sharp on each.
class SIconWnd : public SWindow {
public:
    SIconWnd();

protected:
    /// False, and nothing changes, when there is no such icon or the size is no positive number.
    bool LoadIconSpec(std::string_view spec);

    QSize MeasureContent(QSize /*room*/) const override { return {side_, side_}; }
    void OnPaint(QPainter& painter) override;

private:
    std::string resource_;
    int side_ = 0;
};

} // namespace mivo::SOUI
