/*
 * Draws SVG resources into pixmaps, cached by resource, size and tint, and builds icons from one
 * resource drawn at several sizes.
 */
#include "platform/kit/artwork.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "platform/kit/application.h"
#include "platform/kit/diagnostics.h"
#include "platform/kit/text.h"

namespace mivo::SOUI {

QPixmap RenderSvg(std::string_view resource, QSize size, const QColor& tint) {
    const QString key =
        QStringLiteral("%1 %2x%3 %4").arg(ToQString(resource)).arg(size.width()).arg(size.height()).arg(tint.rgba());
    QPixmap picture;
    if (size.isEmpty() || QPixmapCache::find(key, &picture)) {
        return picture;
    }
    const auto bytes = SApplication::Instance().GetResources().LoadBytes(resource);
    if (!bytes) {
        return picture;
    }
    QByteArray svg(bytes->data(), static_cast<qsizetype>(bytes->size()));
    // The name of a colour is "#rrggbb", without its alpha, so the opacity set on the painter
    // below supplies that.
    QSvgRenderer renderer(svg.replace("currentColor", tint.name().toLatin1()));
    if (!renderer.isValid()) {
        ReportProblem({"malformed SVG in ", resource});
        return picture;
    }
    picture = QPixmap(size);
    picture.fill(Qt::transparent);
    {
        // The painter must end before the pixmap is cached, hence the inner block.
        QPainter painter(&picture);
        painter.setOpacity(tint.alphaF());
        // A view box of 20 by 10 in a size of 32 by 32 becomes 32 by 16, and moves down by 8.
        QRectF bounds({}, renderer.viewBoxF().size().scaled(size, Qt::KeepAspectRatio));
        bounds.moveCenter(QRectF({}, size).center());
        renderer.render(&painter, bounds);
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

QIcon LoadIcon(std::string_view name) {
    const std::string resource = "ICON:" + std::string(name.substr(0, name.find(':')));
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128}) {
        const QPixmap picture = RenderSvg(resource, {side, side});
        if (picture.isNull()) {
            // The same resource would fail at the other sizes too, and be reported each time.
            break;
        }
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace mivo::SOUI
