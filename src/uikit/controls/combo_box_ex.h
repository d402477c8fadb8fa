#pragma once

#include "platform/kit/combo_box.h"

namespace mivo::SOUI {

/// The user has chosen in the open list. It follows EventCBSelChange.
struct EventCBSelChanging : Event<10001010, "on_combobox_sel_changing"> {
    int oldSel = -1;
    int newSel = -1;
};

/// "comboboxEx": a combo box that shows its item's icon, whose list ("listboxEx") fits its items and can be wider than
/// the box, and which leaves the wheel alone unless "canWheel" is set.
class SComboBoxEx : public SComboBox {
public:
    SComboBoxEx();

    bool HasOwnToolTip() const { return ownToolTip_; }

protected:
    QRect GetTextRect() const override;
    SDropDownWnd::Place GetDropDownPlace() const override;
    void OnListSelChanged(const EventLBSelChanged& change) override;
    void OnPaint(QPainter& painter) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRect GetIconRect() const;

    bool ownToolTip_ = true;
    QPoint dropOffset_;
    int dropMinWidth_ = -1;
    bool dropWrapsContent_ = false;
    bool canWheel_ = false;
    QPoint textOffset_;
    int spacing_ = 0;
};

} // namespace mivo::SOUI
