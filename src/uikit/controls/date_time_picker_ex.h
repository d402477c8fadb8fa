#pragma once

#include "platform/kit/drop_down_wnd.h"
#include "platform/kit/navigation.h"
#include "uikit/controls/date_time_editor.h"

namespace mivo::SOUI {

class MySCalendarEx;

/// The user has chosen a day in the calendar. Keys and the wheel change the value without an event.
struct EventDateTimeChanged : Event<20003, "on_datetime_changed"> {
    DateTime value;
};

/// "dateTimePickerEx": a date and, with "timeEnable", a time, whose parts the user steps or types. Its button
/// ("btnSkin", framed by "btnHoverSkin" under the pointer) opens a calendar "dropWidth" wide. The children "calstyle"
/// and "dropdownStyle" hold the attributes of the calendar and of its window.
class SDateTimePickerEx : public SWindow {
public:
    SDateTimePickerEx();

    DateTime GetTime() const { return editor_.Value(); }
    /// Fires no event.
    void SetTime(const DateTime& value);
    std::wstring GetWindowText() const override;

    bool IsDropdown() const { return dropDown_.IsOpen(); }

    bool CreateChildren(pugi::xml_node element) override;

protected:
    QSize MeasureContent(QSize room) const override;
    int GetSkinFrame() const override { return hasFocus() || IsDropdown() ? kFramePushed : GetStateFrame(); }
    void OnPaint(QPainter& painter) override;
    void OnDestroy() override { dropDown_.Close(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DatePart GetLastPart() const { return showsTime_ ? DatePart::kSecond : DatePart::kDay; }
    int GetSeparatorWidth() const { return fontMetrics().horizontalAdvance(u'-'); }
    QRect GetPartRect(DatePart part) const;
    QRect GetButtonRect() const;
    DatePart HitTest(int x) const;
    void Select(DatePart part);
    void DropDown();
    void OnDayChosen(QDate date);
    void DrawPart(QPainter& painter, DatePart part) const;

    DateTimeEditor editor_;
    SDropDownWnd dropDown_{*this};
    MySCalendarEx* calendar_ = nullptr; ///< The drop-down's child.
    WheelNotches wheel_;
    SkinPtr buttonSkin_;
    SkinPtr hoverFrameSkin_;
    int dropWidth_ = 220;
    bool showsTime_ = true;
    bool buttonHovered_ = false;
};

} // namespace mivo::SOUI
