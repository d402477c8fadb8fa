#pragma once

#include "uikit/windows/dlg_base_wnd.h"

namespace mivo::SOUI {

/// The tooltip window: shows a text below the pointer once that has rested on a tool, for a while.
class STooltipCmn : public IToolTip, public SDlgBaseWnd {
public:
    /// Makes the window, hidden.
    STooltipCmn();

    bool PreTranslateMessage(const InputMessage& message) override;
    void UpdateTip(TipId id, const QRect& tool, const std::wstring& text) override;
    void ClearTip() override;
    void RelayEvent(const InputMessage& message) override;

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void Show();
    void Hide();

    std::wstring text_;
    QRect tool_;
};

} // namespace mivo::SOUI
