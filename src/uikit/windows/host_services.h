#pragma once

#include "platform/kit/host_dialog.h"
#include "platform/kit/ui_def.h"

namespace mivo::SOUI {

/// What the dialog base and the window base both add to their kit host: the layout's themed styles, our tooltips,
/// notify windows, and growth back to the minimum size after a display change.
template <class Host>
class SHostServices : public Host {
public:
    /// A notify window is offered the host's WM_COPYDATA, WM_COMMAND, WM_TIMER and user messages, in the order of
    /// registration, until one handles it. It is not owned.
    void AddNotifyWnd(SWindow* window) { notifyWindows_.push_back(window); }
    void RemoveNotifyWnd(SWindow* window);
    void RemoveAllNotifyWnd() { notifyWindows_.clear(); }

protected:
    using Host::Host;
    ~SHostServices() override;

    Handled ProcessMessage(const Message& message) override;
    bool InitFromXml(pugi::xml_node layout) override;

    /// Before Create: keeps the window from getting a tooltip manager.
    void DisableOwnTooltip() { ownTooltip_ = false; }

private:
    Handled OnCreate(const Message& message);
    Handled OnDisplayChange(const Message& message);
    /// Also takes WM_COPYDATA, WM_COMMAND and WM_TIMER, which go the same way.
    Handled OnUserMessage(const Message& message);
    Handled BroadcastToNotifyWnds(const Message& message);
    void GrowToMinSize(QSize screen);

    std::vector<SWindow*> notifyWindows_;
    SStylePool stylePool_;
    bool ownTooltip_ = true;
};

extern template class SHostServices<SHostWnd>;
extern template class SHostServices<SHostDialog>;

} // namespace mivo::SOUI
