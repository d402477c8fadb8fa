#pragma once

#include "platform/kit/edit.h"
#include "uikit/controls/outside_click_filter.h"

namespace mivo::SOUI {

struct SEvtEditStateChanged : Event<10000011, "on_richedit_edit_end"> {
    bool editing = false;
};

/// "edit2": an edit that is checked while it is being edited, so that its skin can show that. A click anywhere else
/// ends the editing, and so does the key of the "accel" attribute.
class SCtrlEditEx : public SEdit, private OutsideClickFilter {
public:
    SCtrlEditEx();

    bool IsEditing() const { return editing_; }

protected:
    void OnFocusChanged(bool focused) override;
    QColor GetCueColor(bool enabled) const override;
    void OnDestroy() override { SetOutsideClickFilter(false); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool editing_ = false;
    QKeyCombination endKey_;
};

} // namespace mivo::SOUI
