#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <string>
#include <string_view>

class QPainter;

namespace mivo::SOUI {

inline QString ToQString(std::wstring_view text) {
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

/// Lower-cases ASCII letters. Names of elements, attributes and resources are compared in this form.
std::string FoldCase(std::string_view name);

struct TextFormat {
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool multiLines = false; ///< Breaks at line feeds and wraps.
    bool dotted = false;     ///< A single line that doesn't fit ends in an ellipsis.
};

/// The extent of plain text, wrapped at `maxWidth` if the format has several lines.
QSize MeasureText(const QString& text, const QFont& font, const TextFormat& format, int maxWidth);

/// Draws plain text with the painter's font and pen.
void DrawText(QPainter& painter, const QRect& area, const QString& text, const TextFormat& format);

} // namespace mivo::SOUI
