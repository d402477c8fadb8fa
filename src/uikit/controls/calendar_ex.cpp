/*
 * Paints a month of days and lets the user choose one by mouse, wheel or keyboard. `date_` is the
 * chosen day and `grid_` the month on show: SetDate moves both, while Select moves only the day.
 * HitTest turns a point into one number, either a cell index or a code for the title, an arrow or
 * the today line, and hovering, clicking and painting all work with that number. Changes end in
 * Select, which reports them if asked to; releasing the button on a day, Enter and Space fire the
 * command.
 */
#include "uikit/controls/calendar_ex.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/text/format.h"
#include "platform/kit/accessibility.h"
#include "platform/kit/translator.h"

namespace mivo::SOUI {
namespace {

using Changed = EventCalendarExChanged;

constexpr std::string_view kContext = "calendar";
constexpr std::wstring_view kWeekdays[] = {L"日", L"一", L"二", L"三", L"四", L"五", L"六"};
constexpr TextFormat kCentered{Qt::AlignCenter};
constexpr qreal kDayRadius = 1;

// The codes of the other parts must lie outside this range, or a click on an arrow would pass for
// a day.
bool IsCell(int part) {
    return part >= 0 && part < MonthGrid::kCells;
}

} // namespace

MySCalendarEx::MySCalendarEx() {
    BindAttribute("yearHeight", headerHeight_);
    BindAttribute("weekHeight", weekHeight_);
    BindAttribute("todayHeight", todayHeight_);
    BindAttribute("colorSelText", selectedText_);
    BindAttribute("colorOtherText", otherMonthText_);
    BindAttribute("colorSelBg", selectedFill_);
    BindAttribute("colorHoverText", hoverText_);
    BindAttribute("prevSkin", previousSkin_);
    BindAttribute("nextSkin", nextSkin_);
    BindAttribute("daySkin", daySkin_);
    SetAccessibleRole(*this, QAccessible::Grouping);
    // Lets the control take the focus by click or Tab, without which keyPressEvent gets no keys.
    setFocusPolicy(Qt::StrongFocus);
    // Delivers moves while no button is down, which the hover effect needs.
    setMouseTracking(true);
    Select(date_, Changed::kByProgram, false);
}

bool MySCalendarEx::SetDate(int year, int month, int day, int cause, bool notify) {
    const QDate date(year, month, day);
    // Rejects days such as 30 February and leaves the state untouched. Years before 1 need their
    // own test, since QDate accepts negative ones.
    if (!date.isValid() || year < 1) {
        return false;
    }
    // Set before Select, so that a handler of its event already finds the new month.
    grid_ = MonthGrid(date);
    Select(date, cause, notify);
    return true;
}

void MySCalendarEx::Show(QDate date, int cause) {
    SetDate(date.year(), date.month(), date.day(), cause, true);
}

/// Leaves the grid as it is, so that a day of a neighbouring month stays under the pointer that chose it.
void MySCalendarEx::Select(QDate date, int cause, bool notify) {
    date_ = date;
    SetWindowText(FormatWString(Translate(L"%04d年%d月", kContext), date.year(), date.month()));
    RequestRelayout();
    update();
    // The event comes last, when the date and the title are already up to date for its handlers.
    if (notify) {
        Changed changed;
        changed.date = date;
        changed.cause = cause;
        FireEvent(changed);
    }
}

void MySCalendarEx::StepMonth(int months) {
    // Counts from the month of `date_`, not of `grid_`; the two differ after a click on a
    // neighbouring month's day. The sign of `months` also picks the reported cause.
    Show(MonthGrid(date_).FirstDay().addMonths(months), months < 0 ? Changed::kPreviousMonth : Changed::kNextMonth);
}

QRect MySCalendarEx::GetHeaderRect() const {
    return {GetContentRect().topLeft(), QSize(GetContentRect().width(), headerHeight_)};
}

QRect MySCalendarEx::GetGridRect() const {
    return GetContentRect().adjusted(0, headerHeight_ + weekHeight_, 0, -todayHeight_);
}

QRect MySCalendarEx::GetCellRect(int cell) const {
    const QRect grid = GetGridRect();
    // Whole-pixel cells can leave a strip over: 200 pixels over 7 columns give cells of 28 and 4
    // spare pixels at the right.
    const QSize size(grid.width() / MonthGrid::kColumns, grid.height() / MonthGrid::kRows);
    // Cells count row by row: with 7 columns, cell 9 is in column 2 of row 1, both counted from 0.
    const QPoint offset(cell % MonthGrid::kColumns * size.width(), cell / MonthGrid::kColumns * size.height());
    return {grid.topLeft() + offset, size};
}

QString MySCalendarEx::GetTodayText() const {
    const QDate today = QDate::currentDate();
    return ToQString(FormatWString(Translate(L"今天:%04d/%d/%d", kContext), today.year(), today.month(), today.day()));
}

QRect MySCalendarEx::GetTodayRect() const {
    const QRect grid = GetGridRect();
    const int width = MeasureText(GetTodayText(), font(), kCentered, kUnbounded).width();
    // QRect::bottom() is the last pixel row inside the grid, so the line starts one below it.
    return {grid.left() + (grid.width() - width) / 2, grid.bottom() + 1, width, todayHeight_};
}

int MySCalendarEx::HitTest(QPoint point) const {
    if (const QRect header = GetHeaderRect(); header.contains(point)) {
        // Each arrow reacts in a square as wide as the header is high. With a height of 30 and a
        // width of 200, x from 0 to 29 is the previous month and 170 to 199 the next.
        if (point.x() - header.left() < headerHeight_) {
            return Changed::kPreviousMonth;
        }
        return header.right() - point.x() < headerHeight_ ? Changed::kNextMonth : kTitle;
    }
    // A control too small for its cells would otherwise divide by zero here.
    if (const QRect first = GetCellRect(0); !first.isEmpty() && GetGridRect().contains(point)) {
        // The cap gives the spare pixels to the last column: at 198 with cells of 28 the division
        // yields 7, which becomes 6. The row is capped likewise.
        const int column = std::min((point.x() - first.left()) / first.width(), MonthGrid::kColumns - 1);
        const int row = std::min((point.y() - first.top()) / first.height(), MonthGrid::kRows - 1);
        return row * MonthGrid::kColumns + column;
    }
    return GetTodayRect().contains(point) ? Changed::kToday : kNothing;
}

void MySCalendarEx::UpdateChildrenPosition() {
    std::vector<SItemMarkers::Item> days;
    for (int cell = 0; cell < MonthGrid::kCells; ++cell) {
        const QDate date = grid_.DateOf(cell);
        // The markers use the same rectangles as the painting, and the last field flags the chosen
        // day.
        days.push_back({date.toString(Qt::ISODate).toStdWString(), GetCellRect(cell), date == date_});
    }
    markers_.Update(days);
}

QColor MySCalendarEx::GetPartColor(int part) const {
    // Works for days and for the other parts alike, as both share one range of numbers.
    return part == hovered_ ? hoverText_ : GetTextColor(kFrameNormal);
}

void MySCalendarEx::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawHeader(painter);
    DrawWeekdays(painter);
    for (int cell = 0; cell < MonthGrid::kCells; ++cell) {
        DrawDay(painter, cell);
    }
    if (todayHeight_ > 0) {
        painter.setPen(GetPartColor(Changed::kToday));
        DrawText(painter, GetTodayRect(), GetTodayText(), kCentered);
    }
    // Painted last, so that no day covers the focus mark.
    PaintFocus(painter, rect());
}

void MySCalendarEx::DrawHeader(QPainter& painter) const {
    const QRect header = GetHeaderRect();
    const auto drawButton = [&](const SkinPtr& skin, int part) {
        if (skin) {
            const QSize size = skin->GetSkinSize();
            // The same inset serves above and beside the arrow: a 16-pixel skin in a header of 30
            // sits 7 pixels from the top and from its end.
            const int inset = (headerHeight_ - size.height()) / 2;
            const int left = part == Changed::kPreviousMonth ? inset : header.width() - inset - size.width();
            skin->Draw(painter, {header.topLeft() + QPoint(left, inset), size},
                       part == hovered_ ? kFrameHover : kFrameNormal);
        }
    };
    drawButton(previousSkin_, Changed::kPreviousMonth);
    drawButton(nextSkin_, Changed::kNextMonth);
    painter.setPen(GetPartColor(kTitle));
    DrawText(painter, header, ToQString(GetWindowText()), kCentered);
}

void MySCalendarEx::DrawWeekdays(QPainter& painter) const {
    painter.setPen(GetTextColor(kFrameNormal));
    for (int column = 0; column < MonthGrid::kColumns; ++column) {
        // The first row of cells supplies the columns, so the names stay aligned with the days
        // beneath them.
        const QRect below = GetCellRect(column);
        DrawText(painter, {below.left(), below.top() - weekHeight_, below.width(), weekHeight_},
                 ToQString(Translate(kWeekdays[column], kContext)), kCentered);
    }
}

void MySCalendarEx::DrawDay(QPainter& painter, int cell) const {
    const QRect place = GetCellRect(cell);
    const QDate date = grid_.DateOf(cell);
    const bool selected = date == date_;
    // The chosen day is filled, while today gets only an outline, and only in its own month.
    // Without a valid colour neither is drawn.
    if (selectedFill_.isValid() && (selected || (grid_.IsInMonth(cell) && date == QDate::currentDate()))) {
        painter.setPen(selectedFill_);
        painter.setBrush(selected ? QBrush(selectedFill_) : QBrush());
        // The half pixel puts the one-pixel outline on pixel centres, which keeps it sharp under
        // antialiasing.
        painter.drawRoundedRect(QRectF(place).adjusted(0.5, 0.5, -0.5, -0.5), kDayRadius, kDayRadius);
    }
    if (daySkin_) {
        daySkin_->Draw(painter, place, selected ? kFramePushed : cell == hovered_ ? kFrameHover : kFrameNormal);
    }
    // The chosen day's colour wins over hovering. A neighbouring month's day is drawn in the
    // other-month colour until the pointer is on it.
    painter.setPen(selected                                    ? selectedText_
                   : grid_.IsInMonth(cell) || cell == hovered_ ? GetPartColor(cell)
                                                               : otherMonthText_);
    DrawText(painter, place, QString::number(date.day()), kCentered);
}

void MySCalendarEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    const int part = HitTest(event->position().toPoint());
    if (part == Changed::kPreviousMonth || part == Changed::kNextMonth) {
        StepMonth(part == Changed::kNextMonth ? 1 : -1);
    } else if (part == Changed::kToday) {
        Show(QDate::currentDate(), part);
    } else if (IsCell(part) && grid_.DateOf(part) != date_) {
        Select(grid_.DateOf(part), part);
    }
}

void MySCalendarEx::mouseMoveEvent(QMouseEvent* event) {
    // Stores the new part and repaints only if it differs from the old one, not at each pixel of
    // movement.
    if (const int part = HitTest(event->position().toPoint()); std::exchange(hovered_, part) != part) {
        update();
    }
}

void MySCalendarEx::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared wherever the button comes up, so a release counts only after a press in
    // this control.
    if (std::exchange(pressed_, false) && IsCell(HitTest(event->position().toPoint()))) {
        FireCommand();
    }
}

void MySCalendarEx::leaveEvent(QEvent*) {
    hovered_ = kNothing;
    update();
}

void MySCalendarEx::wheelEvent(QWheelEvent* event) {
    if (const int notches = wheel_.Add(*event); notches != 0) {
        // A positive count goes back in time: 2 notches show the month two before.
        StepMonth(-notches);
    }
}

void MySCalendarEx::keyPressEvent(QKeyEvent* event) {
    // QDate::addMonths keeps the day where it can and otherwise takes the month's last: Page Down
    // on 31 January gives 28 or 29 February.
    const std::map<int, QDate> targets = {
        {Qt::Key_Left, date_.addDays(-1)},
        {Qt::Key_Right, date_.addDays(1)},
        {Qt::Key_Up, date_.addDays(-MonthGrid::kColumns)},
        {Qt::Key_Down, date_.addDays(MonthGrid::kColumns)},
        {Qt::Key_PageUp, date_.addMonths(-1)},
        {Qt::Key_PageDown, date_.addMonths(1)},
        {Qt::Key_Home, QDate::currentDate()},
    };
    const int key = event->key();
    if (const auto target = targets.find(key); target != targets.end()) {
        // Reports the index of the day's cell in its own month, the number a click there would
        // give, because Show rebuilds the grid for that month.
        Show(target->second, MonthGrid(target->second).CellOfDay(target->second.day()));
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        FireCommand();
    } else {
        // Leaves keys without a meaning here to the parent widget.
        event->ignore();
    }
}

} // namespace mivo::SOUI
