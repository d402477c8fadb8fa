/*
 * Lays out plain text for measuring and for drawing. Both go through BreakLines, so a size from
 * MeasureText matches what DrawText paints with the same font, format and width. Empty text is
 * turned away before a layout is made.
 */
#include "platform/kit/text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace mivo::SOUI {
namespace {

constexpr int kLineGap = 4;

QSize BreakLines(QTextLayout& layout, const TextFormat& format, int width) {
    QString text = layout.text();
    // QTextLayout breaks at a line separator, not at a line feed. In a single line the feed
    // becomes a space.
    layout.setText(text.replace(u'\n', format.multiLines ? QChar(QChar::LineSeparator) : QChar(u' ')));
    QTextOption option(format.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(format.multiLines ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);

    // Lines follow the window's own font, so that a glyph from a fallback font doesn't shift the baseline.
    const QFontMetrics metrics(layout.font());
    qreal widest = 0;
    int top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        // If the font's ascent is 12 and a fallback glyph makes the line's 15, the line starts 3
        // higher and its baseline stays at 12.
        line.setPosition({0, top + metrics.ascent() - line.ascent()});
        widest = std::max(widest, line.naturalTextWidth());
        top += metrics.height() + kLineGap;
    }
    layout.endLayout();
    // The gap belongs between lines only: two lines of 16 take 16 + 4 + 16 = 36.
    return {static_cast<int>(std::ceil(widest)), top - kLineGap};
}

} // namespace

std::string FoldCase(std::string_view name) {
    return QByteArray(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
}

QSize MeasureText(const QString& text, const QFont& font, const TextFormat& format, int maxWidth) {
    if (text.isEmpty()) {
        return {0, 0};
    }
    QTextLayout layout(text, font);
    return BreakLines(layout, format, maxWidth);
}

void DrawText(QPainter& painter, const QRect& area, const QString& text, const TextFormat& format) {
    if (text.isEmpty()) {
        return;
    }
    const bool elide = format.dotted && !format.multiLines;
    QTextLayout layout(elide ? painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()) : text,
                       painter.font());
    const int spare = area.height() - BreakLines(layout, format, area.width()).height();
    // `spare` is negative if the text is taller than the area: 36 in 20 gives -16, so centred text
    // starts at -8 and overflows equally at top and bottom.
    const int top = format.alignment & Qt::AlignVCenter ? spare / 2 : format.alignment & Qt::AlignBottom ? spare : 0;
    layout.draw(&painter, area.topLeft() + QPoint(0, top));
}

} // namespace mivo::SOUI
