/*
 * Watches the application's events for one top-level window and works out which control's tip is
 * under the pointer. Hover looks for the tip and passes it on only when it differs from the last
 * one, which `id_` and `text_` remember; Clear withdraws it.
 */
#include "platform/kit/tool_tip.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

#include "platform/kit/host_wnd.h"

namespace mivo::SOUI {

SToolTipDriver::SToolTipDriver(SWindow& top, SMessageLoop& loop, std::unique_ptr<IToolTip> toolTip)
    : top_(top), loop_(loop), toolTip_(std::move(toolTip)) {
    loop_.AddMessageFilter(toolTip_.get());
    // The newest filter runs first, so the tip is up to date when the loop relays the same move.
    QCoreApplication::instance()->installEventFilter(this);
}

// Both filters are taken out before the members are destroyed, while the loop's pointer to the
// tooltip is still valid.
SToolTipDriver::~SToolTipDriver() {
    QCoreApplication::instance()->removeEventFilter(this);
    loop_.RemoveMessageFilter(toolTip_.get());
}

bool SToolTipDriver::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The native window gets each move before Qt hands it to a child widget, so one check covers
    // all the children.
    if (type == QEvent::MouseMove && watched == top_.windowHandle()) {
        Hover(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    } else if ((type == QEvent::Leave || type == QEvent::Hide) && watched == &top_) {
        Clear();
    }
    return false;
}

void SToolTipDriver::Hover(QPoint screenPos) {
    const SHostWnd* host = top_.GetHost();
    QWidget* widget = host && !host->IsWindowEnabled() ? nullptr : top_.childAt(top_.mapFromGlobal(screenPos));
    // Climbs from the innermost widget, so a control without a tip shows that of its nearest
    // ancestor with one. A disabled host starts with null and goes straight to Clear.
    for (; widget; widget = widget->parentWidget()) {
        const auto* window = dynamic_cast<SWindow*>(widget);
        const ToolTipInfo tip = window ? window->GetToolTip(window->mapFromGlobal(screenPos)) : ToolTipInfo();
        if (tip.text.empty()) {
            continue;
        }
        if (const TipId id{window, tip.item}; id != id_ || tip.text != text_) {
            id_ = id;
            text_ = tip.text;
            toolTip_->UpdateTip(id, {window->mapToGlobal(tip.area.topLeft()), tip.area.size()}, tip.text);
        }
        return;
    }
    Clear();
}

void SToolTipDriver::Clear() {
    if (std::exchange(id_, {}).window) {
        toolTip_->ClearTip();
    }
}

} // namespace mivo::SOUI
