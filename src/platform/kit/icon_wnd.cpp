#include "platform/kit/icon_wnd.h"

#include <QPainter>

#include "platform/kit/application.h"
#include "platform/kit/artwork.h"

namespace mivo::SOUI {

SIconWnd::SIconWnd() {
    BindAttribute("src", [this](std::string_view spec) { return LoadIconSpec(spec); });
}

bool SIconWnd::LoadIconSpec(std::string_view spec) {
    constexpr int kDefaultSide = 32;
    const std::vector<std::string_view> pieces = SplitValue(spec, ':');
    const std::string resource = "ICON:" + std::string(pieces.front());
    int side = kDefaultSide;
    if ((pieces.size() > 1 && !ParseValue(pieces[1], side)) || side <= 0 ||
        !SApplication::Instance().GetResources().LoadBytes(resource)) {
        return false;
    }
    resource_ = resource;
    side_ = side;
    return true;
}

void SIconWnd::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    QRect place(0, 0, side_, side_);
    place.moveCenter(GetContentRect().center());
    painter.drawPixmap(place, RenderSvg(resource_, place.size() * devicePixelRatioF()));
}

} // namespace mivo::SOUI
