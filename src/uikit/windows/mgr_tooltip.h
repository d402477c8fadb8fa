#pragma once

#include <map>
#include <memory>

#include "platform/kit/tool_tip.h"

namespace mivo::SOUI {

/// Passes each tip to the tooltip that is registered for its control, or else to a default one of its own.
class SMgrTooltip : public IToolTip {
public:
    SMgrTooltip();

    bool PreTranslateMessage(const InputMessage& message) override;
    void UpdateTip(TipId id, const QRect& tool, const std::wstring& text) override;
    void ClearTip() override;
    void RelayEvent(const InputMessage& message) override;

    /// Tooltips are not owned; a null key is the default's. Returns the one that was registered before.
    IToolTip* SetTooltip(const SWindow* key, IToolTip* tooltip);
    void SetTooltipForWindow(const SWindow& window, IToolTip* tooltip, bool recursive);
    void RemoveTooltip(const SWindow* key) { tooltips_.erase(key); }

private:
    std::unique_ptr<IToolTip> default_;
    std::map<const SWindow*, IToolTip*> tooltips_;
};

} // namespace mivo::SOUI
