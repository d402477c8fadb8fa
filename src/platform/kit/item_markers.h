#pragma once

#include <QAccessible>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/window.h"

namespace mivo::SOUI {

/// Unseen stand-ins for the items that a control paints itself, such as tabs, so that screen readers find them.
class SItemMarkers {
public:
    struct Item {
        std::wstring text;
        QRect rect;
        bool selected = false;
    };

    SItemMarkers(SWindow& control, QAccessible::Role role) : control_(control), role_(role) {}

    void Update(const std::vector<Item>& items);

private:
    SWindow& control_;
    QAccessible::Role role_;
    std::vector<std::unique_ptr<SWindow>> markers_;
};

} // namespace mivo::SOUI
