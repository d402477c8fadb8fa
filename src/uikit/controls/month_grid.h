#pragma once

#include <QDate>

namespace mivo::SOUI {

/// A month laid out in six weeks that start on Sunday. The cells around it hold days of its neighbours.
class MonthGrid {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 6;
    static constexpr int kCells = kColumns * kRows;

    /// The month that holds `date`.
    explicit MonthGrid(QDate date) : first_(date.year(), date.month(), 1) {}

    QDate FirstDay() const { return first_; }
    QDate DateOf(int cell) const { return first_.addDays(cell - CellOfDay(1)); }
    int CellOfDay(int day) const { return first_.dayOfWeek() % kColumns + day - 1; }
    bool IsInMonth(int cell) const { return DateOf(cell).month() == first_.month(); }

private:
    QDate first_;
};

} // namespace mivo::SOUI
