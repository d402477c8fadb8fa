#include "uikit/controls/row_selector.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/kit/application.h"
#include "uikit/controls/mc_list_view_ex.h"

namespace mivo::SOUI {
namespace {

/// A pointer that moves sooner after the press is taken for a shaky click.
constexpr std::chrono::milliseconds kDragDelay{100};
constexpr std::chrono::milliseconds kAutoScrollInterval{10};

} // namespace

RowSelector::RowSelector(SMCListViewEx& list) : QWidget(&list), list_(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    connect(&autoScroll_, &QTimer::timeout, this, &RowSelector::AutoScroll);
    list_.installEventFilter(this);
}

RowSelector::~RowSelector() {
    SApplication::Instance().GetMsgLoop().RemoveMessageFilter(this);
}

void RowSelector::Watch(QWidget& widget) {
    widget.installEventFilter(this);
    for (QWidget* inner : widget.findChildren<QWidget*>()) {
        inner->installEventFilter(this);
    }
}

bool RowSelector::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &list_) {
        if (type == QEvent::FocusOut || type == QEvent::Hide) {
            Cancel();
        }
        return false;
    }
    // A press that a control leaves to its parent comes by again, when the gesture has already begun.
    const bool pressed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    return pressed && gesture_ == Gesture::kNone && list_.GetAdapter() && list_.IsEnabled() &&
           OnPress(*static_cast<QMouseEvent*>(event));
}

bool RowSelector::PreTranslateMessage(const InputMessage& message) {
    pointer_ = list_.mapFromGlobal(message.screenPos);
    if (!list_.GetAdapter()) {
        Cancel();
    } else if (message.kind == InputMessage::Kind::kMove) {
        OnMove();
    } else if (message.kind == InputMessage::Kind::kButtonUp &&
               (message.button == Qt::LeftButton || gesture_ == Gesture::kClick)) {
        OnRelease();
    }
    return false;
}

bool RowSelector::OnPress(const QMouseEvent& event) {
    pointer_ = list_.mapFromGlobal(event.globalPosition().toPoint());
    const int row = list_.HitTest(pointer_);
    const Qt::KeyboardModifiers keys = event.modifiers();
    const Gesture hold = options_.canDragRows ? Gesture::kHolding : Gesture::kClick;
    IMcAdapterEx& adapter = *list_.GetAdapter();

    if (event.button() == Qt::LeftButton && row >= 0 && (keys == Qt::ShiftModifier || keys == Qt::ControlModifier)) {
        Begin(hold);
        keys == Qt::ShiftModifier ? adapter.SelectRangeFromLast(row) : adapter.ToggleSelect(row);
        list_.UpdateRowStates();
        adapter.OnBandSelectEnd();
        return true;
    }
    if (event.button() != Qt::LeftButton || keys != Qt::NoModifier) {
        Begin(Gesture::kClick);
        if (row < 0) {
            list_.SetSel(-1, true);
        }
    } else if (options_.canDragRows && row >= 0 && adapter.IsSelected(row)) {
        Begin(hold);
    } else {
        bandStart_ = pointer_ - QPoint(0, GetContentTop());
        Begin(Gesture::kBand);
        list_.SetSel(row, true);
        // A handler may have kept the selection as it was.
        if (list_.GetSel() == row && list_.GetAdapter()) {
            list_.GetAdapter()->SetAnchor(row);
        } else {
            Begin(Gesture::kClick);
        }
    }
    return false;
}

void RowSelector::Begin(Gesture gesture) {
    gesture_ = gesture;
    pressTime_ = Clock::now();
    SApplication::Instance().GetMsgLoop().AddMessageFilter(this);
    setGeometry(list_.GetListRect());
    raise();
    show();
}

void RowSelector::OnMove() {
    if (gesture_ == Gesture::kHolding && Clock::now() - pressTime_ > kDragDelay) {
        gesture_ = Gesture::kDragging;
    }
    if (gesture_ == Gesture::kBand) {
        ExtendBand();
        if (!autoScroll_.isActive()) {
            autoScroll_.start(kAutoScrollInterval);
        }
    } else if (const int row = list_.HitTest(pointer_); gesture_ == Gesture::kDragging && row >= 0) {
        // A row at either edge draws the next one into view.
        const QRect place = list_.GetRowRect(row);
        const int lines = place.bottom() >= geometry().bottom() ? 1 : place.top() <= geometry().top() ? -1 : 0;
        list_.ScrollLines(lines);
    }
    update();
}

void RowSelector::OnRelease() {
    const bool dropped = gesture_ == Gesture::kDragging;
    Cancel();
    if (dropped) {
        list_.GetAdapter()->DropSelected(GetDropTarget());
    }
}

void RowSelector::Cancel() {
    autoScroll_.stop();
    SApplication::Instance().GetMsgLoop().RemoveMessageFilter(this);
    hide();
    if (std::exchange(gesture_, Gesture::kNone) == Gesture::kBand && list_.GetAdapter()) {
        list_.GetAdapter()->OnBandSelectEnd();
    }
}

void RowSelector::OnScroll() {
    if (gesture_ == Gesture::kBand && list_.GetAdapter()) {
        ExtendBand();
    }
}

void RowSelector::AutoScroll() {
    list_.ScrollLines(pointer_.y() > geometry().bottom() ? 1 : pointer_.y() < geometry().top() ? -1 : 0);
}

/// Beyond the rows in view, the band reaches the nearest of them.
void RowSelector::ExtendBand() {
    IMcAdapterEx& adapter = *list_.GetAdapter();
    const SListViewItemLocator& rows = list_.GetItemLocator();
    const int y = std::max(std::min(pointer_.y(), geometry().bottom()), geometry().top());
    const int row = rows.Position2Item(y - GetContentTop());
    const bool startedOnRow = rows.Position2Item(bandStart_.y()) >= 0;
    adapter.SelectToAnchor(row < 0 && startedOnRow ? rows.GetCount() - 1 : row);
}

int RowSelector::GetContentTop() const {
    return list_.GetListRect().top() - list_.GetScrollPos(Qt::Vertical);
}

int RowSelector::GetDropTarget() const {
    const int row = list_.HitTest(pointer_);
    return row >= 0 && pointer_.y() > list_.GetRowRect(row).center().y() ? row + 1 : row;
}

void RowSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(-pos());
    if (const QPoint start = bandStart_ + QPoint(0, GetContentTop()); gesture_ == Gesture::kBand && start != pointer_) {
        QColor inside = options_.bandColor;
        inside.setAlpha(std::clamp(inside.alpha() * options_.bandOpacity / 256, 0, 255));
        painter.setBrush(inside);
        painter.setPen(options_.bandColor);
        painter.drawRect(QRect::span(start, pointer_).adjusted(0, 0, -1, -1));
    } else if (const int row = list_.HitTest(pointer_); gesture_ == Gesture::kDragging && row >= 0) {
        const QRect place = list_.GetRowRect(row);
        const int top = GetDropTarget() == row ? place.top() : place.bottom() + 1 - options_.dropLineHeight;
        painter.fillRect(place.left(), top, place.width(), options_.dropLineHeight, options_.dropLineColor);
    }
}

} // namespace mivo::SOUI
