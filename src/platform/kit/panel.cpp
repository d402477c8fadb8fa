/*
 * Keeps two scroll bars in step with the size of some content and turns wheel input into
 * positions. The values of the bars are the one record of the position. A change of value runs
 * OnScroll, which by default places the children anew, while a derived class calls FitScrollBars
 * from its layout to set the ranges.
 */
#include "platform/kit/panel.h"

#include <QScopedValueRollback>
#include <QWheelEvent>

namespace mivo::SOUI {
namespace {

constexpr char kBarStyle[] = R"(
    QScrollBar { background: transparent; border: none; }
    QScrollBar::handle { background: rgba(43, 47, 54, 18%); border-radius: 3px; margin: 2px; }
    QScrollBar::handle:vertical { min-height: 32px; }
    QScrollBar::handle:horizontal { min-width: 32px; }
    QScrollBar::handle:hover { background: rgba(43, 47, 54, 32%); }
    QScrollBar::handle:pressed { background: rgba(43, 47, 54, 44%); }
    QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
    QScrollBar::add-page, QScrollBar::sub-page { background: none; })";

} // namespace

SPanel::SPanel() {
    BindAttribute("sbWid", barWidth_);
    BindAttribute("scrollSpeed", wheelDistance_);
    for (QScrollBar* bar : {&vertical_, &horizontal_}) {
        bar->setStyleSheet(QLatin1String(kBarStyle));
        bar->setContextMenuPolicy(Qt::NoContextMenu);
        bar->setCursor(Qt::ArrowCursor);
        bar->setRange(0, 0);
        bar->hide();
        // Dragging, the wheel and SetScrollPos all end up here. While FitScrollBars runs, the flag
        // holds this back, as OnScroll would start the layout again from within itself.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!fitting_) {
                OnScroll();
                update();
            }
        });
    }
}

bool SPanel::SetScrollPos(Qt::Orientation orientation, int position) {
    QScrollBar& bar = orientation == Qt::Vertical ? vertical_ : horizontal_;
    // Compared before setValue, with the limits the bar will apply: at 300 of 300, a request for
    // 500 returns false.
    const bool moves = std::clamp(position, 0, bar.maximum()) != bar.value();
    bar.setValue(position);
    return moves;
}

void SPanel::FitScrollBars(const QRect& view, QSize content) {
    const QScopedValueRollback fitting(fitting_, true);
    FitScrollBar(vertical_, view.adjusted(view.width() - barWidth_, 0, 0, 0), view.height(), content.height());
    // The vertical bar has to be fitted first, because the horizontal one ends where it begins.
    const int corner = HasScrollBar(Qt::Vertical) ? barWidth_ : 0;
    FitScrollBar(horizontal_, view.adjusted(0, view.height() - barWidth_, -corner, 0), view.width(), content.width());
}

void SPanel::FitScrollBar(QScrollBar& bar, const QRect& place, int view, int content) {
    constexpr int kLinesPerNotch = 3;
    // Content of 500 in a view of 200 gives 0 to 300. If the content shrinks, Qt pulls the value
    // down to the new maximum.
    bar.setRange(0, std::max(content - view, 0));
    bar.setPageStep(view);
    bar.setSingleStep(wheelDistance_ / kLinesPerNotch);
    bar.setGeometry(place);
    bar.setVisible(content > view && IsScrollBarAllowed(bar.orientation()));
    bar.raise();
}

void SPanel::ScrollIntoView(int top, int height) {
    // For top 500, height 40 and a page of 200, positions from 340 to 500 show it all. A stretch
    // taller than the page makes `lowest` exceed `top`, and the outer min then picks `top`.
    const int lowest = top + height - vertical_.pageStep();
    SetScrollPos(Qt::Vertical, std::min(std::max(vertical_.value(), lowest), top));
}

void SPanel::wheelEvent(QWheelEvent* event) {
    const QPoint turn = event->angleDelta();
    const bool sideways = std::abs(turn.x()) > std::abs(turn.y());
    const auto orientation = sideways || event->modifiers() == Qt::ShiftModifier ? Qt::Horizontal : Qt::Vertical;
    const int distance = (sideways ? turn.x() : turn.y()) * wheelDistance_ / QWheelEvent::DefaultDeltasPerStep;
    // At the end of the range the event stays unaccepted, so Qt offers it to the parent, which may
    // scroll instead.
    event->setAccepted(SetScrollPos(orientation, GetScrollPos(orientation) - distance));
}

} // namespace mivo::SOUI
