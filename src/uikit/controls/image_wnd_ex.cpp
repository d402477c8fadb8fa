#include "uikit/controls/image_wnd_ex.h"

#include <QPainter>
#include <QPainterPath>

#include "foundation/text/encoding.h"
#include "platform/kit/host_wnd.h"

namespace mivo::SOUI {
namespace {

constexpr int kOwnSize = 1;
constexpr int kRepeated = 2;

} // namespace

SImageWndEx::SImageWndEx() {
    BindAttribute("url", [this](std::string_view url) { return SetUrl(Utf8ToWide(url)), true; });
    BindAttribute("url_toconn", limits_.connectMs);
    BindAttribute("url_tosend", limits_.sendMs);
    BindAttribute("url_torecv", limits_.receiveMs);
    BindAttribute("url_retries", limits_.attempts);
    BindAttribute("url_changeLoad", loadOnlyOnChange_);
    BindAttribute("keepSkinRatio", keepSkinRatio_);
    BindAttribute("wndShapeChange", clipToShape_);
    BindAttribute("tile", tile_);
    BindAttribute("filter", [this](std::string_view word) {
        using enum Filter;
        return ParseChoice(word, filter_, {{"none", kNone}, {"low", kLow}, {"medium", kMedium}, {"high", kHigh}});
    });
    BindAttribute("shape", [this](std::string_view word) {
        return ParseChoice(word, shape_, {{"none", ImageShape::kNone}, {"circle", ImageShape::kCircle}});
    });
}

void SImageWndEx::SetUrl(std::wstring url) {
    if (loadOnlyOnChange_ && url == url_) {
        return;
    }
    url_ = std::move(url);
    if (created_) {
        StartLoad();
    }
}

/// An address in the layout waits until now, so that the attributes after it count too.
bool SImageWndEx::OnCreate() {
    created_ = true;
    if (!url_.empty()) {
        StartLoad();
    }
    return true;
}

void SImageWndEx::StartLoad() {
    static int taskCount = 0;
    holder_->SetEnabled(!url_.empty());
    holder_->SetTarget(shape_, {QPoint(), GetDesiredSize()});
    const WindowHandle host = GetHost() ? GetHost()->GetHwnd() : WindowHandle::None;
    pool_.PostTask(std::to_wstring(taskCount++), std::make_shared<CLoadFile>(url_, host, holder_, this, limits_));
    Invalidate();
}

Handled SImageWndEx::ProcessMessage(const Message& message) {
    if (message.id != UM_IMAGE_LOADED || message.lParam != reinterpret_cast<std::intptr_t>(this)) {
        return SImageWnd::ProcessMessage(message);
    }
    Invalidate();
    return 0;
}

void SImageWndEx::OnPaint(QPainter& painter) {
    if (clipToShape_ && shape_ == ImageShape::kCircle) {
        QPainterPath ellipse;
        ellipse.addEllipse(rect());
        painter.setClipPath(ellipse);
    }
    if (keepSkinRatio_ && GetStyle().skin) {
        PaintSkinInRatio(painter);
    } else {
        SImageWnd::OnPaint(painter);
    }
    if (const SBitmap picture = holder_->GetBitmap(); !picture.isNull()) {
        PaintPicture(painter, picture);
    }
}

void SImageWndEx::PaintSkinInRatio(QPainter& painter) const {
    const QRect client = GetClientRect();
    QSize size = GetStyle().skin->GetSkinSize();
    if (size.width() > client.width() || size.height() > client.height()) {
        size.scale(client.size(), Qt::KeepAspectRatio);
    }
    const QPoint offset((client.width() - size.width()) / 2, (client.height() - size.height()) / 2);
    GetStyle().skin->Draw(painter, {client.topLeft() + offset, size}, GetSkinFrame());
}

void SImageWndEx::PaintPicture(QPainter& painter, const SBitmap& picture) const {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, filter_ != Filter::kNone);
    if (tile_ == kRepeated) {
        painter.fillRect(rect(), picture);
    } else {
        painter.drawImage(tile_ == kOwnSize ? picture.rect() : rect(), picture);
    }
}

} // namespace mivo::SOUI
