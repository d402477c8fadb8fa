/*
 * Turns raw key and wheel events into values a control can act on: an accelerator, an item index
 * or a number of notches. The wheel counter alone keeps state between calls.
 */
#include "platform/kit/navigation.h"

#include <QWheelEvent>
#include <algorithm>
#include <map>

namespace mivo::SOUI {

QKeyCombination ToAccelerator(const QKeyEvent& event) {
    const Qt::Key key = event.key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(event.key());
    return QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, key);
}

std::optional<int> NavigateByKey(int key, int current, int count, int itemsPerPage) {
    const int page = std::max(itemsPerPage, 1);
    const std::map<int, int> steps = {{Qt::Key_Up, -1},         {Qt::Key_Down, 1},      {Qt::Key_PageUp, -page},
                                      {Qt::Key_PageDown, page}, {Qt::Key_Home, -count}, {Qt::Key_End, count}};
    const auto step = steps.find(key);
    if (step == steps.end() || count == 0) {
        return std::nullopt;
    }
    // The steps of Home and End overshoot and rely on this clamp. From -1, Down leads to 0, and so
    // does Up, by way of -2.
    return std::clamp(current + step->second, 0, count - 1);
}

int WheelNotches::Add(const QWheelEvent& event) {
    const int turned = remainder_ + event.angleDelta().y();
    // Pieces of 50, 50 and 50 return 0, 0 and 1 and leave 30.
    remainder_ = turned % QWheelEvent::DefaultDeltasPerStep;
    return turned / QWheelEvent::DefaultDeltasPerStep;
}

} // namespace mivo::SOUI
