#include "platform/kit/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/window.h"

namespace mivo::SOUI {
namespace {

std::vector<SWindow*> Managed(std::vector<SWindow*> children) {
    std::erase_if(children,
                  [](const SWindow* child) { return child->GetLayoutParams().floating || !child->IsVisible(); });
    return children;
}

int Lead(Gravity gravity, int spare) {
    return gravity == Gravity::kCenter ? spare / 2 : gravity == Gravity::kEnd ? spare : 0;
}

QSize NotNegative(QSize size) {
    return size.expandedTo({0, 0});
}

/// A child's size in `room`, which already excludes its margins. Matching the parent counts only when arranging.
QSize Fit(const SWindow& child, QSize room, bool arranging) {
    const LayoutParams& params = child.GetLayoutParams();
    room = NotNegative(room);
    const bool fillsWidth = arranging && params.size.width() == kMatchParent;
    const bool fillsHeight = arranging && params.size.height() == kMatchParent;
    if (fillsWidth) {
        const int width = std::min(room.width(), params.maxWidth);
        return {width, fillsHeight ? room.height() : child.GetDesiredHeight({width, room.height()})};
    }
    const QSize desired = child.GetDesiredSize(room);
    return {desired.width(), fillsHeight ? room.height() : desired.height()};
}

/// Lays out a row or a column. Sizes are turned so that their width runs along the box.
class Box {
public:
    Box(const Layout& layout, std::vector<SWindow*> children, QSize room, bool arranging)
        : layout_(layout), children_(std::move(children)), room_(Turn(room)), sizes_(children_.size()) {
        length_ = layout.interval * std::max(static_cast<int>(children_.size()) - 1, 0);
        for (const SWindow* child : children_) {
            length_ += Margins(*child).width();
        }
        // Fixed sizes first: text wraps in the room that they leave.
        for (const bool fixed : {true, false}) {
            for (size_t i = 0; i < children_.size(); ++i) {
                if ((Wanted(*children_[i]).width() >= 0) == fixed) {
                    SizeChild(i, arranging);
                }
            }
        }
        naturalLength_ = length_;
        ShareSpareRoom(arranging);
    }

    QSize NaturalSize() const {
        int thickness = 0;
        for (size_t i = 0; i < children_.size(); ++i) {
            thickness = std::max(thickness, sizes_[i].height() + Margins(*children_[i]).height());
        }
        return Turn({naturalLength_, thickness});
    }

    void Place(QPoint origin) const {
        int along = Lead(layout_.justify, room_.width() - length_);
        for (size_t i = 0; i < children_.size(); ++i) {
            const LayoutParams& params = children_[i]->GetLayoutParams();
            const QSize outer = sizes_[i] + Margins(*children_[i]);
            const QSize corner =
                Turn({along, Lead(params.gravity.value_or(layout_.gravity), room_.height() - outer.height())});
            children_[i]->Move(QRect(origin + QPoint(corner.width(), corner.height()), Turn(outer)) - params.extend);
            along += outer.width() + layout_.interval;
        }
    }

private:
    bool IsRow() const { return layout_.kind == Layout::Kind::kHBox; }
    QSize Turn(QSize size) const { return IsRow() ? size : size.transposed(); }
    QSize Wanted(const SWindow& child) const { return Turn(child.GetLayoutParams().size); }
    QSize Margins(const SWindow& child) const { return Turn(QSize(0, 0).grownBy(child.GetLayoutParams().extend)); }

    double Weight(const SWindow& child) const {
        const double weight = child.GetLayoutParams().weight;
        return weight <= 0 && Wanted(child).width() == kMatchParent ? 1 : weight;
    }

    void SizeChild(size_t i, bool arranging) {
        const SWindow& child = *children_[i];
        const QSize room(room_.width() - length_, room_.height() - Margins(child).height());
        sizes_[i] = Turn(Fit(child, Turn(room), arranging));
        if (arranging && Wanted(child).width() == kMatchParent) {
            sizes_[i].setWidth(0);
        }
        length_ += sizes_[i].width();
    }

    void ShareSpareRoom(bool arranging) {
        double weights = 0;
        for (const SWindow* child : children_) {
            weights += Weight(*child);
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            const SWindow& child = *children_[i];
            if (Weight(child) <= 0) {
                continue;
            }
            const auto share = static_cast<int>(std::lround((room_.width() - length_) * Weight(child) / weights));
            const int change = std::max(share, -sizes_[i].width());
            weights -= Weight(child);
            length_ += change;
            sizes_[i].rwidth() += change;
            if (IsRow() && !(arranging && Wanted(child).height() == kMatchParent)) {
                sizes_[i].setHeight(child.GetDesiredHeight({sizes_[i].width(), room_.height()}));
            }
        }
    }

    const Layout& layout_;
    std::vector<SWindow*> children_;
    QSize room_;
    std::vector<QSize> sizes_;
    int length_ = 0;
    int naturalLength_ = 0;
};

int Resolve(const Anchor& anchor, int extent, int previousEnd, int ownStart) {
    switch (anchor.from) {
    case Anchor::From::kFar:
        return extent - anchor.distance;
    case Anchor::From::kCenter:
        return extent / 2 + anchor.distance;
    case Anchor::From::kPrevious:
        return previousEnd + anchor.distance;
    case Anchor::From::kSize:
        return ownStart + anchor.distance;
    case Anchor::From::kNear:
        break;
    }
    return anchor.distance;
}

/// Where an anchored child stands in an area of `room` at the origin.
QRect AnchoredRect(const SWindow& child, Gravity gravity, QSize room, QPoint previousEnd, bool arranging) {
    const LayoutParams& params = child.GetLayoutParams();
    if (params.pos.empty()) {
        const QSize size = Fit(child, room.shrunkBy(params.extend), arranging);
        const QSize spare = arranging ? room.shrunkBy(params.extend) - size : QSize(0, 0);
        gravity = params.gravity.value_or(gravity);
        return {QPoint(params.extend.left() + Lead(gravity, spare.width()),
                       params.extend.top() + Lead(gravity, spare.height())),
                size};
    }
    // While measuring, the parent's far edges and centre aren't known yet.
    const QSize extent = arranging ? room : QSize(0, 0);
    const int left = Resolve(params.pos[0], extent.width(), previousEnd.x(), 0);
    const int top = Resolve(params.pos[1], extent.height(), previousEnd.y(), 0);
    QSize size;
    if (params.pos.size() == 4) {
        size = NotNegative({Resolve(params.pos[2], extent.width(), previousEnd.x(), left) - left,
                            Resolve(params.pos[3], extent.height(), previousEnd.y(), top) - top});
    } else {
        size = Fit(child, params.offset.isNull() ? room - QSize(left, top) : room, arranging);
    }
    return {QPoint(left + qRound(params.offset.x() * size.width()), top + qRound(params.offset.y() * size.height())),
            size};
}

QPoint EndOf(const QRect& rect) {
    return {rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

QSize Layout::Measure(const std::vector<SWindow*>& children, QSize room) const {
    if (kind != Kind::kAnchored) {
        return Box(*this, Managed(children), room, false).NaturalSize();
    }
    QSize needed(0, 0);
    QPoint end;
    for (const SWindow* child : Managed(children)) {
        const QRect rect = AnchoredRect(*child, gravity, room, end, false);
        const QMargins& extend = child->GetLayoutParams().extend;
        end = EndOf(rect);
        needed = needed.expandedTo(rect.size()).expandedTo({end.x() + extend.right(), end.y() + extend.bottom()});
    }
    return needed;
}

void Layout::Arrange(const std::vector<SWindow*>& children, const QRect& area) const {
    if (kind != Kind::kAnchored) {
        Box(*this, Managed(children), area.size(), true).Place(area.topLeft());
        return;
    }
    QPoint end;
    for (SWindow* child : Managed(children)) {
        const QRect rect = AnchoredRect(*child, gravity, area.size(), end, true);
        end = EndOf(rect);
        child->Move(rect.translated(area.topLeft()));
    }
}

bool ParseValue(std::string_view text, Gravity& value) {
    return ParseChoice(text, value,
                       {{"left", Gravity::kStart},
                        {"top", Gravity::kStart},
                        {"center", Gravity::kCenter},
                        {"right", Gravity::kEnd},
                        {"bottom", Gravity::kEnd}});
}

bool ParseValue(std::string_view text, std::optional<Gravity>& value) {
    Gravity gravity{};
    return ParseValue(text, gravity) && (value = gravity, true);
}

bool ParseValue(std::string_view text, Layout::Kind& value) {
    using enum Layout::Kind;
    return ParseChoice(text, value, {{"anchored", kAnchored}, {"hbox", kHBox}, {"vbox", kVBox}});
}

bool ParseValue(std::string_view text, std::vector<Anchor>& value) {
    using enum Anchor::From;
    std::vector<Anchor> anchors;
    for (std::string_view piece : SplitValue(text)) {
        Anchor& anchor = anchors.emplace_back();
        if (ParseChoice(piece.substr(0, 1), anchor.from,
                        {{"-", kFar}, {"|", kCenter}, {"[", kPrevious}, {"@", kSize}})) {
            piece.remove_prefix(1);
        }
        if (!ParseValue(piece, anchor.distance)) {
            return false;
        }
    }
    if (anchors.size() != 2 && anchors.size() != 4) {
        return false;
    }
    value = std::move(anchors);
    return true;
}

bool ParseValue(std::string_view text, QPointF& value) {
    const auto pieces = SplitValue(text);
    QPointF point;
    if (pieces.size() != 2 || !ParseValue(pieces[0], point.rx()) || !ParseValue(pieces[1], point.ry())) {
        return false;
    }
    value = point;
    return true;
}

} // namespace mivo::SOUI
