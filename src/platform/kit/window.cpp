#include "platform/kit/window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScopedValueRollback>
#include <algorithm>

#include "platform/kit/diagnostics.h"
#include "platform/kit/host_wnd.h"

namespace mivo::SOUI {
namespace {

constexpr qreal kFocusPenWidth = 1.5;
constexpr qreal kFocusRadius = 4;

} // namespace

SWindow::SWindow() = default;

SWindow::~SWindow() {
    // Qt moves the focus while it takes widgets apart; nobody may hear of that.
    destroyed_ = true;
    for (const auto children = std::move(children_); const auto& child : children) {
        child->parent_ = nullptr;
        child->destroyed_ = true;
    }
}

std::vector<SWindow*> SWindow::GetChildren() const {
    std::vector<SWindow*> children(children_.size());
    std::ranges::transform(children_, children.begin(), &std::unique_ptr<SWindow>::get);
    return children;
}

SHostWnd* SWindow::GetHost() const {
    const SWindow* above = owner_ ? owner_ : parent_;
    return above ? above->GetHost() : host_;
}

SWindow& SWindow::Top() {
    return parent_ ? parent_->Top() : *this;
}

SWindow* SWindow::InsertChild(std::unique_ptr<SWindow> child) {
    SWindow* inserted = children_.emplace_back(std::move(child)).get();
    inserted->parent_ = this;
    inserted->layoutDirty_ = false;
    inserted->setParent(this);
    inserted->setVisible(inserted->visible_);
    RequestRelayout();
    return inserted;
}

std::unique_ptr<SWindow> SWindow::DetachChild(SWindow* child) {
    const auto found = std::ranges::find(children_, child, &std::unique_ptr<SWindow>::get);
    if (found == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<SWindow> detached = std::move(*found);
    children_.erase(found);
    detached->parent_ = nullptr;
    detached->setParent(nullptr);
    RequestRelayout();
    return detached;
}

void SWindow::DestroyChild(SWindow* child) {
    if (!child || child->parent_ != this) {
        return;
    }
    child->DestroyTree();
    // Qt owns it from here, and frees it with this window at the latest.
    SWindow* doomed = DetachChild(child).release();
    doomed->setParent(this);
    doomed->hide();
    doomed->deleteLater();
}

void SWindow::DestroyTree() {
    if (destroyed_) {
        return;
    }
    OnDestroy();
    destroyed_ = true;
    while (!timers_.empty()) {
        KillTimer(timers_.begin()->first);
    }
    for (SWindow* child : GetChildren()) {
        child->DestroyTree();
    }
}

SWindow* SWindow::FindChild(const std::function<bool(const SWindow&)>& matches, int depth) const {
    if (depth == 0) {
        return nullptr;
    }
    for (const auto& child : children_) {
        if (matches(*child)) {
            return child.get();
        }
    }
    for (const auto& child : children_) {
        if (SWindow* found = child->FindChild(matches, depth - 1)) {
            return found;
        }
    }
    return nullptr;
}

SWindow* SWindow::FindChildByName(std::string_view name, int depth) const {
    return name.empty() ? nullptr : FindChild([name](const SWindow& child) { return child.name_ == name; }, depth);
}

SWindow* SWindow::FindChildByID(int id, int depth) const {
    return id == 0 ? nullptr : FindChild([id](const SWindow& child) { return child.id_ == id; }, depth);
}

void SWindow::ReportMissingChild(std::string_view type, std::string_view name, int depth) const {
    ReportProblem({"FindChildByName2 Failed, no window of class [", type, "] with name of [", name,
                   "] was found within [", std::to_string(depth), "] levels"});
}

void SWindow::SetWindowText(std::wstring_view text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    if (params_.size.width() < 0 || params_.size.height() < 0) {
        RequestRelayout();
    }
    update();
}

ToolTipInfo SWindow::GetToolTip(QPoint) const {
    return {tip_, rect()};
}

void SWindow::SetVisible(bool visible) { // NOLINT(bugprone-virtual-near-miss): see the declaration.
    if (std::exchange(visible_, visible) != visible) {
        RequestRelayout();
    }
    if (parent_) {
        setVisible(visible);
    }
}

void SWindow::SetCheck(bool checked) {
    if (std::exchange(checked_, checked) != checked) {
        update();
    }
}

bool SWindow::IsFocused() const {
    const QWidget* target = focusProxy() ? focusProxy() : this;
    return window()->focusWidget() == target;
}

void SWindow::KillFocus() {
    if (IsFocused()) {
        window()->setFocus();
    }
}

int SWindow::GetStateFrame() const {
    if (!isEnabled()) {
        return kFrameDisabled;
    }
    const SWindow* leader = this;
    while (leader && !leader->clickable_) {
        leader = leader->parent_;
    }
    leader = leader ? leader : this;
    return leader->pushed_ ? kFramePushed : leader->underMouse() ? kFrameHover : kFrameNormal;
}

QColor SWindow::GetTextColor(int frame) const {
    const auto& colors = style_.textColors;
    if (const QColor& own = colors.at(static_cast<size_t>(frame)); own.isValid()) {
        return own;
    }
    if (frame != kFrameDisabled && colors[kFrameNormal].isValid()) {
        return colors[kFrameNormal];
    }
    if (const SWindow* above = parent_ ? parent_ : owner_) {
        return above->GetTextColor(frame);
    }
    return palette().color(frame == kFrameDisabled ? QPalette::Disabled : QPalette::Active, QPalette::Text);
}

void SWindow::Subscribe(std::string eventName, EventHandler handler) {
    subscribers_.push_back({.name = std::move(eventName), .handler = std::move(handler)});
}

void SWindow::FireEvent(EventArgs& event) {
    if (muted_ || destroyed_) {
        return;
    }
    if (!event.sender) {
        event.sender = this;
    }
    const QPointer<SWindow> alive(this);
    for (auto subscribers = subscribers_; auto& [id, name, handler] : subscribers) {
        if ((name.empty() ? id == event.id : name == event.name) && event.sender == this) {
            handler(event);
        }
        if (!alive || destroyed_) {
            return;
        }
    }
    SWindow* above = this;
    while (above && !above->owner_) {
        above = above->parent_;
    }
    if (above) {
        above->owner_->FireEvent(event);
    } else if (SHostWnd* host = GetHost()) {
        host->HandleEvent(event);
    }
}

void SWindow::FireCommand() {
    EventCmd command;
    FireEvent(command);
}

bool SWindow::TranslateAccelerator(QKeyCombination keys) {
    if (!visible_ || !isEnabled()) {
        return false;
    }
    if (keys.key() != Qt::Key_unknown && accelerator_ == keys && OnAccelerator()) {
        return true;
    }
    return std::ranges::any_of(GetChildren(), [keys](SWindow* child) { return child->TranslateAccelerator(keys); });
}

bool SWindow::OnAccelerator() {
    OnClick();
    return true;
}

Handled SWindow::ProcessMessage(const Message&) {
    return std::nullopt;
}

void SWindow::SetTimer(int id, std::chrono::milliseconds interval) {
    constexpr std::chrono::milliseconds kShortest{10};
    KillTimer(id);
    timers_[id] = startTimer(std::max(interval, kShortest));
}

void SWindow::KillTimer(int id) {
    if (const auto timer = timers_.extract(id)) {
        killTimer(timer.mapped());
    }
}

void SWindow::timerEvent(QTimerEvent* event) {
    const auto timer = std::ranges::find(timers_, event->timerId(), &decltype(timers_)::value_type::second);
    if (timer != timers_.end()) {
        OnTimer(timer->first);
    }
}

QSize SWindow::MeasureContent(QSize room) const {
    return MeasureText(ToQString(text_), font(), style_.textFormat, room.width())
        .expandedTo(layout_.Measure(GetChildren(), room));
}

QSize SWindow::MeasureWithFrame(QSize room) const {
    const QMargins frame = style_.margin + style_.padding;
    const QSize needed = MeasureContent(room.shrunkBy(frame).expandedTo({0, 0})).grownBy(frame);
    return style_.skin ? needed.expandedTo(style_.skin->GetSkinSize()) : needed;
}

QSize SWindow::GetDesiredSize(QSize room) const {
    const QSize fixed = params_.size;
    if (fixed.width() >= 0) {
        return {fixed.width(), GetDesiredHeight({fixed.width(), room.height()})};
    }
    const QSize needed = MeasureWithFrame({std::min(room.width(), params_.maxWidth), room.height()});
    const int limit = style_.textFormat.dotted ? std::min(room.width(), params_.maxWidth) : params_.maxWidth;
    return {std::max(std::min(needed.width(), limit), params_.minWidth),
            fixed.height() >= 0 ? fixed.height() : needed.height()};
}

int SWindow::GetDesiredHeight(QSize room) const {
    return params_.size.height() >= 0 ? params_.size.height() : MeasureWithFrame(room).height();
}

void SWindow::Move(const QRect& place) {
    const QSize before = size();
    setGeometry({place.topLeft(), place.size().expandedTo({0, 0})});
    if (size() != before) {
        OnSize();
    }
    UpdateChildrenPosition();
}

void SWindow::RequestRelayout() {
    // What a window changes while it is being laid out, it places itself.
    if (SWindow& top = Top(); !top.layingOut_ && !std::exchange(top.layoutDirty_, true)) {
        QCoreApplication::postEvent(&top, new QEvent(QEvent::LayoutRequest));
    }
}

void SWindow::UpdateLayout() {
    if (SWindow& top = Top(); std::exchange(top.layoutDirty_, false)) {
        const QScopedValueRollback layingOut(top.layingOut_, true);
        top.OnLayoutTree();
    }
}

void SWindow::UpdateChildrenPosition() {
    layout_.Arrange(GetChildren(), GetContentRect());
}

void SWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int frame = GetStateFrame();
    painter.setPen(GetTextColor(checked_ && frame != kFrameDisabled ? kFramePushed : frame));
    OnPaint(painter);
}

void SWindow::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    DrawText(painter, GetContentRect(), ToQString(text_), style_.textFormat);
    PaintFocus(painter, rect());
}

void SWindow::PaintBackground(QPainter& painter) const {
    const auto outline = [radius = style_.round](const QRect& area) {
        QPainterPath path;
        path.addRoundedRect(area, radius, radius);
        return path;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, style_.round > 0);
    if (style_.background.isValid()) {
        painter.fillPath(outline(rect()), style_.background);
    }
    if (style_.skin) {
        style_.skin->Draw(painter, rect(), GetSkinFrame(), checked_);
    }
    if (style_.borderColor.isValid()) {
        QPainterPath ring = outline(rect());
        ring.addPath(outline(GetClientRect()));
        painter.fillPath(ring, style_.borderColor);
    }
    painter.restore();
}

void SWindow::PaintFocus(QPainter& painter, const QRect& area) const {
    if (!hasFocus() || !keyboardFocus_ || !style_.drawFocusRect) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().link(), kFocusPenWidth));
    painter.setBrush(Qt::NoBrush);
    constexpr qreal kHalf = kFocusPenWidth / 2;
    painter.drawRoundedRect(QRectF(area).adjusted(kHalf, kHalf, -kHalf, -kHalf), kFocusRadius, kFocusRadius);
    painter.restore();
}

void SWindow::SetPushed(bool pushed) {
    if (std::exchange(pushed_, pushed) != pushed) {
        update();
    }
}

bool SWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        if (!parent_ && !layingOut_ && !destroyed_) {
            layoutDirty_ = true;
            UpdateLayout();
        }
        break;
    case QEvent::LayoutRequest:
        if (!parent_ && !destroyed_) {
            UpdateLayout();
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        if (parent_ && (clickable_ || style_.skin || style_.textColors[kFrameHover].isValid())) {
            update();
        }
        break;
    case QEvent::FocusIn:
        if (const auto reason = static_cast<QFocusEvent*>(event)->reason(); reason != Qt::ActiveWindowFocusReason) {
            keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        }
        break;
    case QEvent::Hide:
    case QEvent::EnabledChange:
        held_ = false;
        SetPushed(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void SWindow::mousePressEvent(QMouseEvent* event) {
    if (!clickable_ || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    held_ = true;
    SetPushed(true);
}

void SWindow::mouseMoveEvent(QMouseEvent* event) {
    event->setAccepted(held_);
    SetPushed(held_ && rect().contains(event->position().toPoint()));
}

void SWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !std::exchange(held_, false)) {
        event->ignore();
        return;
    }
    SetPushed(false);
    // A dialog may have opened over the window since the button went down.
    const SHostWnd* host = GetHost();
    if (rect().contains(event->position().toPoint()) && (!host || host->IsWindowEnabled())) {
        OnClick();
    }
}

void SWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (clickable_ && hasFocus() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (!event->isAutoRepeat()) {
            OnClick();
        }
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace mivo::SOUI
