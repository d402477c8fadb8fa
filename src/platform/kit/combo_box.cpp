#include "platform/kit/combo_box.h"

#include <QMouseEvent>

#include "platform/kit/accessibility.h"
#include "platform/kit/application.h"
#include "platform/kit/edit.h"

namespace mivo::SOUI {
namespace {

constexpr int kListId = -200;
constexpr int kItemsPerPage = 5;

} // namespace

// Until the layout has said which list it wants, a plain one stands in.
SComboBox::SComboBox(std::string_view listClass, int dropHeight, DropDownFactory makeDropDown)
    : dropDown_(makeDropDown(*this)),
      list_(static_cast<SListBox*>(dropDown_->InsertChild(std::make_unique<SListBox>()))),
      listClass_(listClass),
      dropHeight_(dropHeight) {
    BindAttribute("dropDown", listOnly_);
    BindAttribute("dropHeight", dropHeight_);
    BindAttribute("curSel", firstSel_);
    BindAttribute("btnSkin", buttonSkin_);
    BindAttribute("animateTime", fadeMilliseconds_);
    BindAttribute("autoFitDropBtn", stretchButton_);
    SetAccessibleRole(*this, QAccessible::ComboBox);
    setFocusPolicy(Qt::StrongFocus);
}

bool SComboBox::CreateList(pugi::xml_node style) {
    const std::string_view listClass = style.attribute("wndclass").as_string(listClass_.c_str());
    std::unique_ptr<SWindow> created = SApplication::Instance().CreateWindow(listClass);
    auto* list = dynamic_cast<SListBox*>(created.get());
    if (!list) {
        return false;
    }
    dropDown_->DetachChild(std::exchange(list_, list));
    dropDown_->InsertChild(std::move(created));
    pugi::xml_document attributes;
    attributes.append_copy(style).remove_attribute("wndclass");
    list->InitFromXml(attributes.first_child());
    list->SetAttribute("hotTrack", "1");
    list->SetID(kListId);
    return true;
}

bool SComboBox::CreateChildren(pugi::xml_node element) {
    if (!listOnly_) {
        edit_ = static_cast<SEdit*>(InsertChild(std::make_unique<SEdit>()));
        edit_->InitFromXml(FindXmlChild(element, "editStyle"));
        setFocusProxy(edit_);
    }
    const bool created = CreateList(FindXmlChild(element, "listStyle"));
    list_->LoadItems(FindXmlChild(element, "items"));
    const MutedEvents muted(*this);
    SetCurSel(firstSel_);
    return created;
}

int SComboBox::InsertItem(int index, std::wstring_view text, int image, std::int64_t data) {
    return list_->InsertItem(index, text, image, data);
}

void SComboBox::ResetContent() {
    SetCurSel(-1);
    list_->DeleteAll();
}

bool SComboBox::SetCurSel(int index) {
    const int before = GetCurSel();
    if (!list_->SetCurSel(index)) {
        return false;
    }
    if (index != before) {
        OnSelChanged();
    }
    return true;
}

std::wstring SComboBox::GetWindowText() const {
    return edit_ ? edit_->GetWindowText() : GetLBText(GetCurSel());
}

void SComboBox::OnSelChanged() {
    if (edit_) {
        edit_->SetWindowText(GetLBText(GetCurSel()));
    }
    update();
    EventCBSelChange changed;
    changed.curSel = GetCurSel();
    FireEvent(changed);
}

void SComboBox::FireEvent(EventArgs& event) {
    if (event.sender != list_) {
        SWindow::FireEvent(event);
    } else if (const auto* change = event.As<EventLBSelChanged>()) {
        OnListSelChanged(*change);
    } else if (event.As<EventCmd>()) {
        CloseUp();
    }
}

SDropDownWnd::Place SComboBox::GetDropDownPlace() const {
    const int full = list_->GetDesiredSize().height();
    const int height = GetCount() == 0 ? dropHeight_ : dropHeight_ > 0 ? std::min(dropHeight_, full) : full;
    return dropDown_->FindPlace({width(), height});
}

void SComboBox::DropDown() {
    if (IsDropdown()) {
        return;
    }
    EventCBDropdown opening;
    FireEvent(opening);
    if (const QRect place = GetDropDownPlace().rect; !place.isEmpty()) {
        dropDown_->Open(place, std::chrono::milliseconds(fadeMilliseconds_));
        list_->EnsureVisible(GetCurSel());
    }
}

QRect SComboBox::GetButtonRect() const {
    const QRect client = GetClientRect();
    const QSize skin = buttonSkin_ ? buttonSkin_->GetSkinSize() : QSize(0, 0);
    const int height = stretchButton_ ? client.height() : skin.height();
    return {client.left() + client.width() - skin.width(), client.top() + (client.height() - height) / 2, skin.width(),
            height};
}

QRect SComboBox::GetTextRect() const {
    return GetContentRect().adjusted(0, 0, -GetButtonRect().width(), 0);
}

QSize SComboBox::MeasureContent(QSize) const {
    return {list_->GetDesiredSize().width() + GetButtonRect().width(), fontMetrics().height()};
}

void SComboBox::UpdateChildrenPosition() {
    if (edit_) {
        edit_->Move(GetTextRect());
    }
}

int SComboBox::GetSkinFrame() const {
    return !IsEnabled()                  ? kFrameDisabled
           : IsDropdown() || IsChecked() ? kFramePushed
           : underMouse()                ? kFrameHover
                                         : kFrameNormal;
}

void SComboBox::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    if (!edit_) {
        DrawText(painter, GetTextRect(), ToQString(GetWindowText()), GetStyle().textFormat);
    }
    if (buttonSkin_) {
        buttonSkin_->Draw(painter, GetButtonRect(), GetSkinFrame());
    }
    PaintFocus(painter, rect());
}

void SComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        DropDown();
    }
}

void SComboBox::keyPressEvent(QKeyEvent* event) {
    if (SDropDownWnd::IsOpeningKey(*event)) {
        DropDown();
    } else if (const auto target = NavigateByKey(event->key(), GetCurSel(), GetCount(), kItemsPerPage)) {
        SetCurSel(*target);
    } else {
        event->ignore();
    }
}

void SComboBox::wheelEvent(QWheelEvent* event) {
    if (const int notches = wheel_.Add(*event); notches != 0 && GetCount() > 0) {
        SetCurSel(std::clamp(GetCurSel() - notches, 0, GetCount() - 1));
    }
}

} // namespace mivo::SOUI
