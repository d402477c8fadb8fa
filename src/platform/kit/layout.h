#pragma once

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <optional>
#include <string_view>
#include <vector>

namespace mivo::SOUI {

class SWindow;

inline constexpr int kWrapContent = -1;
inline constexpr int kMatchParent = -2;
/// The room offered to a window that may be as large as it likes.
inline constexpr int kUnbounded = 10000;

enum class Gravity { kStart, kCenter, kEnd };

/// One coordinate of a "pos" attribute.
struct Anchor {
    enum class From { kNear, kFar, kCenter, kPrevious, kSize };
    From from = From::kNear;
    int distance = 0;
};

/// How a window wants to be placed in its parent.
struct LayoutParams {
    QSize size{kWrapContent, kWrapContent};
    int minWidth = 0;
    int maxWidth = kUnbounded;
    double weight = 0;
    QMargins extend; ///< Space kept free around the window.
    std::optional<Gravity> gravity;
    std::vector<Anchor> pos; ///< None, left and top, or all four edges.
    QPointF offset;          ///< A shift in fractions of the window's own size.
    bool floating = false;   ///< Placed by code, not by the parent's layout.
};

/// How a window places its children.
struct Layout {
    enum class Kind { kAnchored, kHBox, kVBox };
    Kind kind = Kind::kAnchored;
    Gravity gravity = Gravity::kStart; ///< Across a box; on both axes for anchored children without "pos".
    Gravity justify = Gravity::kStart; ///< Along a box.
    int interval = 0;

    /// The least size that holds the children, given at most `room`.
    QSize Measure(const std::vector<SWindow*>& children, QSize room) const;
    void Arrange(const std::vector<SWindow*>& children, const QRect& area) const;
};

bool ParseValue(std::string_view text, Gravity& value);
bool ParseValue(std::string_view text, std::optional<Gravity>& value);
bool ParseValue(std::string_view text, Layout::Kind& value);
bool ParseValue(std::string_view text, std::vector<Anchor>& value);
bool ParseValue(std::string_view text, QPointF& value);

} // namespace mivo::SOUI
