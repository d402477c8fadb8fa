#pragma once

#include "platform/kit/item_markers.h"
#include "platform/kit/navigation.h"
#include "uikit/controls/month_grid.h"

namespace mivo::SOUI {

struct EventCalendarExChanged : Event<20002, "on_calendarex_changed"> {
    // Causes other than a cell, 0 to 41.
    static constexpr int kByProgram = -1;
    static constexpr int kPreviousMonth = -10;
    static constexpr int kNextMonth = -11;
    static constexpr int kToday = MonthGrid::kCells;

    QDate date;
    int cause = kByProgram;
};

/// "calendarex2": a month under its title ("yearHeight") and the weekdays ("weekHeight"), and a line that leads to
/// today ("todayHeight"). A click on a day, Enter and Space fire EventCmd.
class MySCalendarEx : public SWindow {
public:
    MySCalendarEx();

    /// Shows the month with the day selected. False, and nothing changes, if there is no such date.
    bool SetDate(int year, int month, int day, int cause = EventCalendarExChanged::kByProgram, bool notify = false);
    QDate GetDate() const { return date_; }

    /// A cell, one of the event's other causes, kTitle or kNothing.
    int HitTest(QPoint point) const;
    static constexpr int kTitle = -12;
    static constexpr int kNothing = -1;

    void UpdateChildrenPosition() override;

protected:
    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Select(QDate date, int cause, bool notify = true);
    void Show(QDate date, int cause);
    void StepMonth(int months);

    QRect GetHeaderRect() const;
    QRect GetGridRect() const;
    QRect GetCellRect(int cell) const;
    QRect GetTodayRect() const;
    QString GetTodayText() const;
    QColor GetPartColor(int part) const;
    void DrawHeader(QPainter& painter) const;
    void DrawWeekdays(QPainter& painter) const;
    void DrawDay(QPainter& painter, int cell) const;

    QDate date_ = QDate::currentDate();
    MonthGrid grid_{date_};
    SItemMarkers markers_{*this, QAccessible::Cell};
    WheelNotches wheel_;
    int hovered_ = kNothing;
    bool pressed_ = false;
    int headerHeight_ = 30;
    int weekHeight_ = 20;
    int todayHeight_ = 20;
    QColor selectedText_ = Qt::white;
    QColor otherMonthText_{160, 160, 160};
    QColor selectedFill_{0, 122, 204};
    QColor hoverText_{0, 122, 204};
    SkinPtr previousSkin_;
    SkinPtr nextSkin_;
    SkinPtr daySkin_;
};

} // namespace mivo::SOUI
