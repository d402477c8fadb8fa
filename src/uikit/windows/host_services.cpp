#include "uikit/windows/host_services.h"

#include <algorithm>

#include "platform/kit/application.h"
#include "uikit/windows/mgr_tooltip.h"
#include "uikit/windows/theme.h"

namespace mivo::SOUI {

template <class Host>
SHostServices<Host>::~SHostServices() {
    SApplication::Instance().PopStylePool(&stylePool_);
}

template <class Host>
void SHostServices<Host>::RemoveNotifyWnd(SWindow* window) {
    if (const auto found = std::ranges::find(notifyWindows_, window); found != notifyWindows_.end()) {
        notifyWindows_.erase(found);
    }
}

template <class Host>
bool SHostServices<Host>::InitFromXml(pugi::xml_node layout) {
    SApplication::Instance().PopStylePool(&stylePool_);
    stylePool_.RemoveAll();
    LoadThemeStyles(layout.child("themeStyle"), &stylePool_);
    if (!stylePool_.IsEmpty()) {
        SApplication::Instance().PushStylePool(&stylePool_);
    }
    return Host::InitFromXml(layout);
}

template <class Host>
Handled SHostServices<Host>::ProcessMessage(const Message& message) {
    const MessageId id = message.id;
    if (id == WM_CREATE) {
        const Handled created = Host::ProcessMessage(message);
        if (ownTooltip_) {
            this->SetToolTip(std::make_unique<SMgrTooltip>());
        }
        return created;
    }
    if (id == WM_DESTROY) {
        RemoveAllNotifyWnd();
    } else if (id == WM_DISPLAYCHANGE) {
        if (const auto* screen = message.PayloadAs<QSize>()) {
            GrowToMinSize(*screen);
        }
        return 0;
    } else if (id == WM_COPYDATA || id == WM_COMMAND || id == WM_TIMER || id >= WM_USER) {
        if (const Handled handled = BroadcastToNotifyWnds(message)) {
            return handled;
        }
    }
    return Host::ProcessMessage(message);
}

template <class Host>
Handled SHostServices<Host>::BroadcastToNotifyWnds(const Message& message) {
    // By index: a handler may change the list.
    for (size_t i = 0; i < notifyWindows_.size(); ++i) {
        if (const Handled handled = notifyWindows_[i]->ProcessMessage(message)) {
            return handled;
        }
    }
    return std::nullopt;
}

template <class Host>
void SHostServices<Host>::GrowToMinSize(QSize screen) {
    const QSize least = this->GetMinSize();
    const QRect now = this->GetWindowRect();
    if (least.isEmpty() || now.height() >= least.height()) {
        return;
    }
    const auto grown = [](int extent, int minimum, int limit) {
        return extent >= minimum ? extent : std::min(minimum, limit);
    };
    this->MoveWindow(QRect(now.topLeft(), QSize(grown(now.width(), least.width(), screen.width()),
                                                grown(now.height(), least.height(), screen.height()))));
}

template class SHostServices<SHostWnd>;
template class SHostServices<SHostDialog>;

} // namespace mivo::SOUI
