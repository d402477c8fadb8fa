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
    switch (message.id) {
    case WM_CREATE:
        return OnCreate(message);
    case WM_DESTROY:
        RemoveAllNotifyWnd();
        return Host::ProcessMessage(message);
    case WM_DISPLAYCHANGE:
        return OnDisplayChange(message);
    case WM_COPYDATA:
    case WM_COMMAND:
    case WM_TIMER:
        return OnUserMessage(message);
    default:
        return message.id >= WM_USER ? OnUserMessage(message) : Host::ProcessMessage(message);
    }
}

template <class Host>
Handled SHostServices<Host>::OnCreate(const Message& message) {
    const Handled created = Host::ProcessMessage(message);
    if (ownTooltip_) {
        this->SetToolTip(std::make_unique<SMgrTooltip>());
    }
    return created;
}

template <class Host>
Handled SHostServices<Host>::OnDisplayChange(const Message& message) {
    if (const auto* screen = message.PayloadAs<QSize>()) {
        GrowToMinSize(*screen);
    }
    return 0;
}

template <class Host>
Handled SHostServices<Host>::OnUserMessage(const Message& message) {
    const Handled handled = BroadcastToNotifyWnds(message);
    return handled ? handled : Host::ProcessMessage(message);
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
