#pragma once

#include "platform/kit/hot_key_ctrl.h"
#include "uikit/controls/outside_click_filter.h"

namespace mivo {

/// "hotkeyex": with "autoKillFocus", a hot-key field that is checked while it has the focus and gives the focus up
/// when the user clicks anywhere else.
class SHotKeyCtrlEx : public SOUI::SHotKeyCtrl, private SOUI::OutsideClickFilter {
public:
    SHotKeyCtrlEx();

protected:
    void OnDestroy() override { SetOutsideClickFilter(false); }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetEditing(bool editing);

    bool autoKillFocus_ = false;
};

} // namespace mivo
