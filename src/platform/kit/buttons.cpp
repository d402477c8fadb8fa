/*
 * Implements push buttons, check boxes and radio boxes, each built on the one before. Click checks
 * that the button can be used and then calls OnClick, which the two boxes override to change their
 * mark before they fire the command. Radio boxes under the same parent form a group, in which
 * checking one clears the others.
 */
#include "platform/kit/buttons.h"

#include <QKeyEvent>
#include <algorithm>

#include "platform/kit/host_wnd.h"

namespace mivo::SOUI {
namespace {

constexpr int kMarkGap = 8;

} // namespace

SButton::SButton() {
    SetClickable(true);
    setFocusPolicy(Qt::TabFocus);
}

void SButton::Click() {
    const SHostWnd* host = GetHost();
    // A button outside any host can still be clicked; one in a disabled host can't.
    if (IsVisible() && IsEnabled() && (!host || host->IsWindowEnabled())) {
        OnClick();
    }
}

void SCheckBox::OnClick() {
    // The state changes first, so whoever handles the command reads the new one.
    SetCheck(!IsChecked());
    FireCommand();
}

QSize SCheckBox::GetMarkSize() const {
    return GetStyle().skin ? GetStyle().skin->GetSkinSize() : QSize(0, 0);
}

int SCheckBox::GetTextIndent() const {
    return GetMarkSize().width() + (GetWindowText().empty() ? 0 : kMarkGap);
}

QSize SCheckBox::MeasureContent(QSize room) const {
    const QSize indent(GetTextIndent(), 0);
    // With a mark 16 wide and some text, the indent is 24, so a room of 100 leaves 76 for the
    // text. The result is never smaller than the mark.
    return (SButton::MeasureContent(room - indent) + indent).expandedTo(GetMarkSize());
}

void SCheckBox::OnPaint(QPainter& painter) {
    const QRect content = GetContentRect();
    if (const SkinPtr& skin = GetStyle().skin) {
        const QSize mark = GetMarkSize();
        const QPoint corner = content.topLeft() + QPoint(0, (content.height() - mark.height()) / 2);
        skin->Draw(painter, {corner, mark}, GetStateFrame(), IsChecked());
    }
    DrawText(painter, content.adjusted(GetTextIndent(), 0, 0, 0), ToQString(GetWindowText()), GetStyle().textFormat);
    PaintFocus(painter, rect());
}

void SCheckBox::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the dialog's default button.
    event->key() == Qt::Key_Space ? SButton::keyPressEvent(event) : event->ignore();
}

std::vector<SRadioBox*> SRadioBox::GetGroup() const {
    std::vector<SRadioBox*> group;
    for (SWindow* sibling : GetParent() ? GetParent()->GetChildren() : std::vector<SWindow*>()) {
        if (auto* radio = dynamic_cast<SRadioBox*>(sibling)) {
            group.push_back(radio);
        }
    }
    return group;
}

void SRadioBox::SetCheck(bool checked) {
    if (checked) {
        for (SRadioBox* radio : GetGroup()) {
            // The base version is named because SRadioBox's own would walk the group again.
            radio->SCheckBox::SetCheck(radio == this);
        }
    }
    // Needed for clearing a box, and for a box without a parent, whose group is empty.
    SCheckBox::SetCheck(checked);
}

void SRadioBox::OnClick() {
    SetCheck(true);
    FireCommand();
}

void SRadioBox::keyPressEvent(QKeyEvent* event) {
    const bool back = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
    if (!back && event->key() != Qt::Key_Right && event->key() != Qt::Key_Down) {
        SCheckBox::keyPressEvent(event);
        return;
    }
    std::vector<SRadioBox*> group = GetGroup();
    std::erase_if(group, [](const SRadioBox* radio) { return !radio->isVisible() || !radio->isEnabled(); });
    if (group.empty()) {
        return;
    }
    const auto index = static_cast<size_t>(std::ranges::find(group, this) - group.begin());
    // Going back adds the size less one, as the index is unsigned. In a group of three, back from
    // the first is (0 + 2) % 3 = 2, the last.
    SRadioBox* next = group[(index + (back ? group.size() - 1 : 1)) % group.size()];
    next->setFocus(Qt::TabFocusReason);
    next->OnClick();
}

} // namespace mivo::SOUI
