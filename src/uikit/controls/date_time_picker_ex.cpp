/*
 * Shows a date and time as a row of parts, with the value held in a DateTimeEditor. Mouse, wheel
 * and keys change the editor and ask for a repaint, which reads each part's text back. The
 * drop-down owns a calendar made in CreateChildren: DropDown copies the value into it, and a
 * chosen day returns through OnDayChosen, the only path here that fires EventDateTimeChanged.
 */
#include "uikit/controls/date_time_picker_ex.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/text/format.h"
#include "platform/kit/accessibility.h"
#include "platform/kit/application.h"
#include "uikit/controls/calendar_ex.h"

namespace mivo::SOUI {
namespace {

constexpr QColor kSelectedFill(0, 120, 215);
constexpr TextFormat kCentered{Qt::AlignCenter};

// Positions are counted in digits, so that they follow the font: the month has 4 digits before it,
// is 2 wide and comes after a hyphen.
struct PartLayout {
    int digitsBefore;
    int digits;
    char16_t separatorBefore;
};

/// By DatePart.
constexpr PartLayout kParts[] = {{0, 0, u' '}, {0, 4, u' '},  {4, 2, u'-'}, {6, 2, u'-'},
                                 {8, 2, u' '}, {10, 2, u':'}, {12, 2, u':'}};

// Does not check the range. Callers compare with kYear or GetLastPart first, except the paint
// loop, which steps one past the last part and then stops.
DatePart operator+(DatePart part, int steps) {
    return static_cast<DatePart>(static_cast<int>(part) + steps);
}

} // namespace

SDateTimePickerEx::SDateTimePickerEx() {
    BindAttribute("btnSkin", buttonSkin_);
    BindAttribute("btnHoverSkin", hoverFrameSkin_);
    BindAttribute("timeEnable", showsTime_);
    BindAttribute("dropWidth", dropWidth_);
    Style().margin = {1, 1, 1, 1};
    SetAccessibleRole(*this, QAccessible::SpinBox);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

bool SDateTimePickerEx::CreateChildren(pugi::xml_node element) {
    std::unique_ptr<SWindow> created = SApplication::Instance().CreateWindow("calendarex2");
    // Stays null if the name yields another type. The plain pointer is taken here because the next
    // steps hand the ownership to the drop-down.
    calendar_ = dynamic_cast<MySCalendarEx*>(created.get());
    if (!calendar_) {
        return false;
    }
    dropDown_.InitFromXml(FindXmlChild(element, "dropdownStyle"));
    dropDown_.InsertChild(std::move(created));
    // A change of day updates the value while the calendar stays open. EventCmd ends the choice
    // and closes it.
    calendar_->Subscribe<EventCalendarExChanged>([this](const auto& changed) { OnDayChosen(changed.date); });
    calendar_->Subscribe<EventCmd>([this] { dropDown_.Close(); });
    return calendar_->InitFromXml(FindXmlChild(element, "calstyle"));
}

void SDateTimePickerEx::SetTime(const DateTime& value) {
    editor_.SetValue(value);
    update();
}

std::wstring SDateTimePickerEx::GetWindowText() const {
    const DateTime& value = editor_.Value();
    const std::wstring date = FormatWString(L"%04d-%02d-%02d", value.year, value.month, value.day);
    return showsTime_ ? date + FormatWString(L" %02d:%02d:%02d", value.hour, value.minute, value.second) : date;
}

QRect SDateTimePickerEx::GetPartRect(DatePart part) const {
    const int index = static_cast<int>(part);
    const int digit = fontMetrics().horizontalAdvance(u'5');
    const QRect content = GetContentRect();
    // With digits 8 wide and separators 5, the day begins 6 * 8 + 2 * 5 = 58 from the content's
    // left edge.
    const int left = content.left() + kParts[index].digitsBefore * digit + (index - 1) * GetSeparatorWidth();
    const int height = fontMetrics().height();
    return {left, content.top() + (content.height() - height) / 2, kParts[index].digits * digit, height};
}

QRect SDateTimePickerEx::GetButtonRect() const {
    const QRect client = GetClientRect();
    // A square at the right end: a client area of 200 by 30 gives a button from 170 on.
    return client.adjusted(client.width() - client.height(), 0, 0, 0);
}

DatePart SDateTimePickerEx::HitTest(int x) const {
    DatePart part = DatePart::kYear;
    // A part reaches to the left edge of the next, so a click on a separator selects the part
    // before it. Beyond either end the first or the last part is taken.
    while (part < GetLastPart() && x >= GetPartRect(part + 1).left()) {
        part = part + 1;
    }
    return part;
}

QSize SDateTimePickerEx::MeasureContent(QSize) const {
    const int button = 2 * fontMetrics().height();
    return {GetPartRect(GetLastPart()).right() - GetContentRect().left() + button, button};
}

void SDateTimePickerEx::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    for (DatePart part = DatePart::kYear; part <= GetLastPart(); part = part + 1) {
        DrawPart(painter, part);
    }
    if (hoverFrameSkin_ && buttonHovered_ && !IsDropdown()) {
        hoverFrameSkin_->Draw(painter, GetButtonRect().adjusted(-1, -1, 1, 1));
    }
    if (buttonSkin_) {
        const int idle = buttonHovered_ ? kFrameHover : kFrameNormal;
        // Disabled comes before open, and open before hovered.
        buttonSkin_->Draw(painter, GetButtonRect(), !IsEnabled() ? kFrameDisabled : IsDropdown() ? kFramePushed : idle);
    }
    PaintFocus(painter, rect());
}

void SDateTimePickerEx::DrawPart(QPainter& painter, DatePart part) const {
    const QRect place = GetPartRect(part);
    painter.setPen(GetTextColor(IsEnabled() ? kFrameNormal : kFrameDisabled));
    // Drawn before the selection changes the pen, so the separator keeps the normal text colour
    // beside a highlighted part.
    DrawText(painter, {place.left() - GetSeparatorWidth(), place.top(), GetSeparatorWidth(), place.height()},
             QChar(kParts[static_cast<int>(part)].separatorBefore), kCentered);
    if (part == editor_.SelectedPart()) {
        painter.fillRect(place, kSelectedFill);
        painter.setPen(Qt::white);
    }
    DrawText(painter, place, ToQString(editor_.PartText(part)), kCentered);
}

void SDateTimePickerEx::Select(DatePart part) {
    editor_.Select(part);
    update();
}

void SDateTimePickerEx::DropDown() {
    Select(DatePart::kNone);
    if (calendar_ && !IsDropdown()) {
        const DateTime value = GetTime();
        // SetDate sends no event by default, so copying the value in does not come back as a
        // choice by the user.
        calendar_->SetDate(value.year, value.month, value.day);
        // The height is four fifths of the width: 220 gives 176.
        dropDown_.Open(dropDown_.FindPlace({dropWidth_, dropWidth_ * 4 / 5}).rect);
    }
}

void SDateTimePickerEx::OnDayChosen(QDate date) {
    editor_.SetDate(date.year(), date.month(), date.day());
    update();
    EventDateTimeChanged changed;
    changed.value = GetTime();
    FireEvent(changed);
}

void SDateTimePickerEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        GetButtonRect().contains(point) ? DropDown() : Select(HitTest(point.x()));
    }
}

void SDateTimePickerEx::mouseMoveEvent(QMouseEvent* event) {
    buttonHovered_ = GetButtonRect().contains(event->position().toPoint());
    update();
}

void SDateTimePickerEx::leaveEvent(QEvent*) {
    buttonHovered_ = false;
    update();
}

void SDateTimePickerEx::wheelEvent(QWheelEvent* event) {
    // With no part selected the event is ignored, so that a parent can scroll. Step does nothing
    // in that case either.
    event->setAccepted(editor_.SelectedPart() != DatePart::kNone);
    if (const int notches = wheel_.Add(*event); notches != 0) {
        // Several notches in one event still count as a single step.
        editor_.Step(notches > 0 ? 1 : -1);
        update();
    }
}

void SDateTimePickerEx::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const DatePart part = editor_.SelectedPart();
    // Tested before the arrows, so that an opening key that uses one of them is not taken as a
    // step.
    if (SDropDownWnd::IsOpeningKey(*event)) {
        DropDown();
    } else if (key == Qt::Key_Left) {
        // Nothing selected stays so here, as kNone is below kYear, whereas Right goes from kNone
        // to the year. At either end the part stays, but selecting it again ends the typing of a
        // number.
        editor_.Select(part > DatePart::kYear ? part + -1 : part);
    } else if (key == Qt::Key_Right) {
        editor_.Select(part < GetLastPart() ? part + 1 : part);
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        editor_.Step(key == Qt::Key_Up ? 1 : -1);
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        editor_.TypeDigit(key - Qt::Key_0);
    } else {
        event->ignore();
    }
    update();
}

void SDateTimePickerEx::focusInEvent(QFocusEvent* event) {
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // Tabbing in starts at the year. Focus gained in other ways keeps the selection, and a click
    // then sets its own part.
    Select(tabbed ? DatePart::kYear : editor_.SelectedPart());
}

void SDateTimePickerEx::focusOutEvent(QFocusEvent* event) {
    // Focus lost to a popup must not close the drop-down, or opening it could close it at once.
    if (event->reason() != Qt::PopupFocusReason) {
        dropDown_.Close();
    }
    Select(DatePart::kNone);
}

} // namespace mivo::SOUI
