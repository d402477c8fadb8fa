#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <string_view>

namespace mivo::SOUI {

/// An SVG resource, centred in `size` device pixels with its proportions kept; `tint` stands for "currentColor".
/// Null, and reported, if the resource is missing or no SVG.
QPixmap RenderSvg(std::string_view resource, QSize size, const QColor& tint = Qt::black);

/// The resource "ICON:name" in every common size, or a null icon. A trailing ":size" in `name` is ignored.
QIcon LoadIcon(std::string_view name);

} // namespace mivo::SOUI
