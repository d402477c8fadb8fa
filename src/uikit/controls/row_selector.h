#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>

#include "platform/kit/message_loop.h"

namespace mivo::SOUI {

class SMCListViewEx;

/// The mouse in a multi-column list: clicks that select, the rubber band, and the dragging of rows. It is a sheet over
/// the rows that draws the band and the drop line.
///
/// It sees a press before the row's control does. The rest of the gesture it takes from the message loop, because the
/// control that was pressed may scroll out of view meanwhile; so each control still gets each event once.
class RowSelector : public QWidget, private IMessageFilter {
public:
    struct Options {
        bool canDragRows = true;
        QColor dropLineColor = Qt::black;
        int dropLineHeight = 1;
        QColor bandColor{0, 0, 255, 0};
        int bandOpacity = 88; ///< Of the band's inside, in 256ths of its colour's.
    };

    explicit RowSelector(SMCListViewEx& list);
    ~RowSelector() override;

    Options& GetOptions() { return options_; }
    /// Follows the presses on a widget and on what it holds.
    void Watch(QWidget& widget);
    void OnScroll();
    /// Ends the gesture; dragged rows stay where they were.
    void Cancel();

private:
    enum class Gesture { kNone, kClick, kBand, kHolding, kDragging };
    using Clock = std::chrono::steady_clock;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool PreTranslateMessage(const InputMessage& message) override;
    void paintEvent(QPaintEvent* event) override;

    /// True when the row's controls must not see the press.
    bool OnPress(const QMouseEvent& event);
    void OnMove();
    void OnRelease();
    void Begin(Gesture gesture);
    void ExtendBand();
    void AutoScroll();
    /// The row before which the dragged rows would land, or -1.
    int GetDropTarget() const;
    /// Where the first row starts, in the list's coordinates.
    int GetContentTop() const;

    SMCListViewEx& list_;
    Options options_;
    Gesture gesture_ = Gesture::kNone;
    Clock::time_point pressTime_;
    QPoint pointer_;   ///< In the list's coordinates.
    QPoint bandStart_; ///< The same, but its y counts from the first row, so that it follows the scrolling.
    QTimer autoScroll_;
};

} // namespace mivo::SOUI
