/*
 * Draws skins that are defined in XML as a stack of layers. The constructor turns each element
 * into a Layer, whose painting method is chosen by the element's name, and reports what it can't
 * read. Draw then goes through the layers in document order, so later ones cover earlier ones: it
 * places each in the area, skips those meant for the other checked state and calls the painting
 * method. ToPixmap runs the same path into a picture.
 */
#include "platform/kit/skin.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "platform/kit/application.h"
#include "platform/kit/artwork.h"
#include "platform/kit/diagnostics.h"

namespace mivo::SOUI {
namespace {

/// A value for each frame, written "normal|hover|pushed|disabled". Frames left out take the first.
template <class T>
class PerFrame {
public:
    bool Parse(std::string_view text) {
        values_.clear();
        return std::ranges::all_of(SplitValue(text, '|'), [this](std::string_view piece) {
            // The slot is added first and filled in place. Its reference has to last just until
            // the next piece, when the vector may move its values.
            return ParseValue(piece, values_.emplace_back());
        });
    }
    T At(int frame) const {
        const auto index = static_cast<size_t>(frame);
        // "red|blue" gives red for frame 0, blue for 1 and red again for 2 and 3. If nothing was
        // parsed the result is T(), for a colour an invalid one, which PaintRect takes as nothing
        // to draw.
        return values_.empty() ? T() : values_[index < values_.size() ? index : 0];
    }

private:
    std::vector<T> values_;
};

/// `radii` holds the corners clockwise from the top left.
QPainterPath RoundedPath(const QRectF& area, const QMargins& radii) {
    const auto corner = [&](int radius) {
        // The limit keeps an arc inside the area: a radius of 20 in an area of 100 by 30 gives a
        // diameter of 30, not 40.
        const qreal diameter = std::min({2.0 * radius, area.width(), area.height()});
        return QSizeF(diameter, diameter);
    };
    // The four fields of QMargins serve as corners here: left is the top left, top the top right,
    // right the bottom right and bottom the bottom left.
    QRectF topLeft({}, corner(radii.left())), topRight({}, corner(radii.top()));
    QRectF bottomRight({}, corner(radii.right())), bottomLeft({}, corner(radii.bottom()));
    topLeft.moveTopLeft(area.topLeft());
    topRight.moveTopRight(area.topRight());
    bottomRight.moveBottomRight(area.bottomRight());
    bottomLeft.moveBottomLeft(area.bottomLeft());

    // Starts on the left edge, where the first arc begins. Qt counts angles anticlockwise from
    // three o'clock, so 180 is the left and a sweep of -90 runs clockwise. Each arcTo first draws
    // a line from the current point, which makes the straight sides.
    QPainterPath path({area.left(), topLeft.center().y()});
    qreal angle = 180;
    for (const QRectF& arc : {topLeft, topRight, bottomRight, bottomLeft}) {
        // A radius of 0 leaves a rectangle without size that sits on the corner itself, so a line
        // to it makes a sharp corner.
        arc.isNull() ? path.lineTo(arc.topLeft()) : path.arcTo(arc, angle, -90);
        angle -= 90;
    }
    path.closeSubpath();
    return path;
}

} // namespace

// One step of the drawing. Place narrows the skin's area to the layer's own, and `paint` receives
// that result, not the whole area.
struct SSkin::Layer {
    using Painter = void (Layer::*)(QPainter&, const QRect&, int) const;

    Painter paint = nullptr;
    // Empty when the layer is drawn in both states.
    std::optional<bool> whenChecked;
    QSize size{0, 0};
    // Room kept free at the edges; a shadow also takes its reach from it.
    QMargins inset;
    QMargins radius;
    double borderWidth = 1;
    PerFrame<std::string> src;
    PerFrame<QColor> color;
    PerFrame<QColor> fill;
    PerFrame<QColor> border;

    bool Read(std::string_view name, std::string_view text);
    QRect Place(const QRect& area) const;
    void PaintRect(QPainter& painter, const QRect& area, int frame) const;
    void PaintSvg(QPainter& painter, const QRect& area, int frame) const;
    void PaintShadow(QPainter& painter, const QRect& area, int frame) const;
};

bool SSkin::Layer::Read(std::string_view name, std::string_view text) {
    // "name" is accepted and ignored because a skin of a single layer is itself the layer's
    // element. For the same reason its "size" is read twice, here and as the size of the skin.
    const std::map<std::string_view, std::function<bool()>> readers = {
        {"name", [] { return true; }},
        {"when",
         [&] {
             return ParseChoice(text, whenChecked, {{"checked", true}, {"unchecked", false}});
         }},
        {"size", [&] { return ParseValue(text, size); }},
        {"inset", [&] { return ParseValue(text, inset); }},
        {"radius", [&] { return ParseValue(text, radius); }},
        {"borderWidth", [&] { return ParseValue(text, borderWidth); }},
        {"src", [&] { return src.Parse(text); }},
        {"color", [&] { return color.Parse(text); }},
        {"fill", [&] { return fill.Parse(text); }},
        {"border", [&] { return border.Parse(text); }},
    };
    const auto reader = readers.find(name);
    return reader != readers.end() && reader->second();
}

QRect SSkin::Layer::Place(const QRect& area) const {
    const QRect room = area - inset;
    // An area 100 wide with insets of 10 leaves 80; a width of 40 is centred in that and starts at
    // 30. A size of 0 fills the room, and a larger one is cut down to it.
    const int width = size.width() > 0 ? std::min(size.width(), room.width()) : room.width();
    const int height = size.height() > 0 ? std::min(size.height(), room.height()) : room.height();
    return {room.left() + (room.width() - width) / 2, room.top() + (room.height() - height) / 2, width, height};
}

void SSkin::Layer::PaintRect(QPainter& painter, const QRect& area, int frame) const {
    if (const QColor inside = fill.At(frame); inside.isValid()) {
        painter.fillPath(RoundedPath(area, radius), inside);
    }
    if (const QColor edge = border.At(frame); edge.isValid()) {
        // A pen paints half its width on either side of the path, so the path moves inwards by
        // that half to keep the border within the area.
        const qreal half = borderWidth / 2;
        const QPen pen(edge, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.strokePath(RoundedPath(QRectF(area).adjusted(half, half, -half, -half), radius), pen);
    }
}

void SSkin::Layer::PaintSvg(QPainter& painter, const QRect& area, int frame) const {
    const QColor tint = color.At(frame);
    // Rendered in the pixels of the device, so that the picture isn't stretched on a dense screen:
    // 16 at a ratio of 1.5 becomes 24.
    const QSize pixels = area.size() * painter.device()->devicePixelRatioF();
    painter.drawPixmap(area, RenderSvg(src.At(frame), pixels, tint.isValid() ? tint : Qt::black));
}

/// Fades outwards over the inset, ring by ring.
void SSkin::Layer::PaintShadow(QPainter& painter, const QRect& area, int frame) const {
    // The left inset stands for all four sides. Place has already taken the insets off the area,
    // so the rings grow back into that space. At 0 there are no rings.
    const int reach = inset.left();
    const QColor darkest = color.At(frame);
    for (int ring = 0; ring < reach; ++ring) {
        // Squared below, so the shadow thins out quickly at first: with a reach of 8, ring 4 has a
        // quarter of the full alpha.
        const qreal strength = 1 - static_cast<qreal>(ring) / reach;
        QColor shade = darkest;
        shade.setAlphaF(static_cast<float>(darkest.alphaF() * strength * strength));
        const qreal grow = ring + 0.5;
        // The radius grows with the ring, which keeps the corners of all rings concentric.
        painter.strokePath(RoundedPath(QRectF(area).adjusted(-grow, -grow, grow, grow), radius + ring), QPen(shade, 1));
    }
}

SSkin::SSkin(pugi::xml_node definition) {
    const std::string_view skinName = definition.attribute("name").value();
    const auto addLayer = [&](pugi::xml_node node) {
        Layer layer;
        if (!ParseChoice<Layer::Painter>(
                node.name(), layer.paint,
                {{"rect", &Layer::PaintRect}, {"svg", &Layer::PaintSvg}, {"shadow", &Layer::PaintShadow}})) {
            ReportProblem({"skin ", skinName, ": unknown layer ", node.name()});
            return;
        }
        for (const pugi::xml_attribute attribute : node.attributes()) {
            // A bad attribute is reported, but the layer stays in the skin; an unknown element is
            // left out altogether.
            if (!layer.Read(attribute.name(), attribute.value())) {
                ReportProblem({"skin ", skinName, ": bad attribute ", attribute.name(), "=", attribute.value()});
            }
        }
        hasCheckedLayers_ |= layer.whenChecked.has_value();
        layers_.push_back(std::move(layer));
    };

    if (std::string_view(definition.name()) == "layers") {
        std::ranges::for_each(definition.children(), addLayer);
    } else {
        addLayer(definition);
    }
    if (const pugi::xml_attribute size = definition.attribute("size"); size && !ParseValue(size.value(), size_)) {
        ReportProblem({"skin ", skinName, ": bad size ", size.value()});
    }
}

// Defined here because destroying the layers needs the complete Layer type.
SSkin::~SSkin() = default;

void SSkin::Draw(QPainter& painter, const QRect& area, int frame, bool checked) const {
    // A skin without layers for the checked state shows it by the pushed frame, except while
    // disabled.
    if (checked && !hasCheckedLayers_ && frame != kFrameDisabled) {
        frame = kFramePushed;
    }
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const Layer& layer : layers_) {
        const QRect place = layer.Place(area);
        // Without "when" the layer compares `checked` with itself and so passes in both states.
        if (layer.whenChecked.value_or(checked) == checked && !place.isEmpty()) {
            (layer.*layer.paint)(painter, place, frame);
        }
    }
    painter.restore();
}

QPixmap SSkin::ToPixmap(QSize size, qreal pixelRatio, int frame) const {
    QPixmap picture(size * pixelRatio);
    // Set before painting, so that Draw works in logical units: 20 by 10 at a ratio of 2 fills 40
    // by 20 pixels.
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    // An empty size makes a null pixmap, on which a painter can't start; it is returned as it is.
    if (!picture.isNull()) {
        QPainter painter(&picture);
        Draw(painter, QRect({}, size), frame);
    }
    return picture;
}

SkinPtr GetSkin(std::string_view name) {
    SkinPtr skin = SApplication::Instance().GetUiDef().skins.Find(name);
    // The report doesn't replace the result: the caller still gets the null pointer and has to
    // test it.
    if (!skin) {
        ReportProblem({"unknown skin ", name});
    }
    return skin;
}

} // namespace mivo::SOUI
