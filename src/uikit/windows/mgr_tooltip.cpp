#include "uikit/windows/mgr_tooltip.h"

#include <algorithm>

#include "uikit/windows/tooltip_cmn.h"

namespace mivo::SOUI {

SMgrTooltip::SMgrTooltip() : default_(std::make_unique<STooltipCmn>()), tooltips_{{nullptr, default_.get()}} {}

bool SMgrTooltip::PreTranslateMessage(const InputMessage& message) {
    return std::ranges::any_of(tooltips_,
                               [&](const auto& entry) { return entry.second->PreTranslateMessage(message); });
}

void SMgrTooltip::UpdateTip(TipId id, const QRect& tool, const std::wstring& text) {
    if (const auto found = tooltips_.find(tooltips_.contains(id.window) ? id.window : nullptr);
        found != tooltips_.end()) {
        found->second->UpdateTip(id, tool, text);
    }
}

void SMgrTooltip::ClearTip() {
    for (const auto& [key, tooltip] : tooltips_) {
        tooltip->ClearTip();
    }
}

void SMgrTooltip::RelayEvent(const InputMessage& message) {
    for (const auto& [key, tooltip] : tooltips_) {
        tooltip->RelayEvent(message);
    }
}

IToolTip* SMgrTooltip::SetTooltip(const SWindow* key, IToolTip* tooltip) {
    const auto previous = tooltips_.extract(key);
    if (tooltip) {
        tooltips_[key] = tooltip;
    }
    return previous ? previous.mapped() : nullptr;
}

void SMgrTooltip::SetTooltipForWindow(const SWindow& window, IToolTip* tooltip, bool recursive) {
    if (recursive) {
        for (const SWindow* child : window.GetChildren()) {
            SetTooltipForWindow(*child, tooltip, true);
        }
    }
    SetTooltip(&window, tooltip);
}

} // namespace mivo::SOUI
