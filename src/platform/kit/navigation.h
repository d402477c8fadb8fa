#pragma once

#include <QKeyCombination>
#include <optional>

class QKeyEvent;
class QWheelEvent;

namespace mivo::SOUI {

/// The keys as an "accel" attribute names them: those of the keypad count as their twins.
QKeyCombination ToAccelerator(const QKeyEvent& event);

/// The item to which an arrow, page, Home or End key leads from `current`, which may be -1. Nothing for any other
/// key, or without items.
std::optional<int> NavigateByKey(int key, int current, int count, int itemsPerPage);

/// Counts whole notches of the wheel. A touch pad sends a notch in many small pieces.
class WheelNotches {
public:
    /// Positive for a turn up, away from the user.
    int Add(const QWheelEvent& event);

private:
    int remainder_ = 0;
};

} // namespace mivo::SOUI
