/*
 * Keeps a list of pages, a current index and a scroll position in step. A click, a key or a call
 * goes through SetCurSel, which asks the handlers, stores the index and leaves a scroll pending
 * for UpdateChildrenPosition. Scrolling by the user comes back through FollowScrolling, which
 * selects without scrolling again. The list only points to the pages, which are children of the
 * scroll view, so both have to be changed together and in the same order. The tabs are not
 * widgets: painting, hit tests and tooltips all work from GetItemRect.
 */
#include "uikit/controls/tab_ctrl_ex.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/kit/accessibility.h"
#include "platform/kit/application.h"
#include "platform/kit/resource_manager.h"

namespace mivo::SOUI {
namespace {

// Sends nothing for a negative index, which stands for no tab.
template <class E>
void FireAbout(SWindow& sender, int index) {
    if (index >= 0) {
        E event;
        event.index = index;
        sender.FireEvent(event);
    }
}

// Turns "abc" into "a\nb\nc", with no line break at the end. DrawTitle turns on multiple lines to
// match.
std::wstring OneCharacterPerLine(const std::wstring& text) {
    std::wstring column;
    for (const wchar_t character : text) {
        column += column.empty() ? std::wstring{character} : std::wstring{L'\n', character};
    }
    return column;
}

} // namespace

STabPageEx::STabPageEx() {
    BindAttribute("title", title_);
    BindAttribute("iconIndex", iconIndex_);
    BindAttribute("desireSize", [this](std::string_view text) { return SetDesiredSize(text); });
    SetAttribute("width", std::to_string(kMatchParent));
}

bool STabPageEx::SetDesiredSize(std::string_view text) {
    QSize size;
    // A negative width or height leaves that attribute as it is: {-1, 400} sets only the height.
    return ParseValue(text, size) && (size.width() < 0 || SetAttribute("width", std::to_string(size.width()))) &&
           (size.height() < 0 || SetAttribute("height", std::to_string(size.height())));
}

STabCtrlEx::STabCtrlEx() : view_(static_cast<SScrollView*>(InsertChild(std::make_unique<SScrollView>()))) {
    // Before there are pages, the number is only stored in current_, and CreateChildren checks it
    // once they exist. Later it selects at once. Naming the page that is already current counts as
    // success, though SetCurSel returns false for it.
    BindAttribute("curSel", [this](std::string_view text) {
        int index = 0;
        return pages_.empty() ? ParseValue(text, current_)
                              : ParseValue(text, index) && (SetCurSel(index) || index == current_);
    });
    BindAttribute("tabSize", tabSize_);
    BindAttribute("tabWidth", tabSize_.rwidth());
    BindAttribute("tabHeight", tabSize_.rheight());
    BindAttribute("autoItemHead", reselectScrolls_);
    BindAttribute("tabPos", firstTabOffset_);
    BindAttribute("tabInterSize", tabGap_);
    BindAttribute("tabInterSkin", gapSkin_);
    BindAttribute("tabSkin", tabSkin_);
    BindAttribute("iconSkin", iconSkin_);
    BindAttribute("frameSkin", frameSkin_);
    BindAttribute("icon-x", iconOffset_.rx());
    BindAttribute("icon-y", iconOffset_.ry());
    BindAttribute("text-x", textOffset_.rx());
    BindAttribute("text-y", textOffset_.ry());
    BindAttribute("textDir", [this](std::string_view text) {
        return ParseChoice(text, verticalText_,
                           {{"hori", false}, {"horizontal", false}, {"vert", true}, {"vertical", true}});
    });
    SetAccessibleRole(*this, QAccessible::PageTabList);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    view_->SetAttribute("layout", "vbox");
    // Mouse wheel, scroll bar or code: whatever moves the view's origin reports here, unless the
    // view's events are muted as in UpdateChildrenPosition.
    view_->Subscribe<EventScrollViewOriginChanged>([this](const auto& moved) { FollowScrolling(moved.origin.y()); });
}

STabCtrlEx::~STabCtrlEx() {
    SetHoverTracking(false);
}

bool STabCtrlEx::CreateChildren(pugi::xml_node element) {
    // The tabs' colours would otherwise pass to the texts of the pages.
    view_->SetAttribute("colorText", palette().text().color().name().toStdString());
    view_->InitFromXml(FindXmlChild(element, "socrollviewStyle"));
    // InsertItem changes current_ as pages arrive, so the wanted index is saved first. Once all
    // pages are in, an index without a page falls back to 0, or to -1 if there are no pages.
    const int wanted = current_;
    bool complete = true;
    for (const pugi::xml_node page : FindXmlChild(element, "pages")) {
        // The call stands before the "&&", so one failed element doesn't keep the following ones
        // from being inserted.
        complete = InsertItem(page) >= 0 && complete;
    }
    current_ = pages_.empty() ? -1 : GetPage(wanted) ? wanted : 0;
    // The first page is at the top already and needs no scroll.
    scrollPending_ = current_ > 0;
    return complete;
}

int STabCtrlEx::InsertItem(pugi::xml_node element, int index) {
    auto* page =
        FoldCase(element.name()) == "pageex" ? dynamic_cast<STabPageEx*>(view_->CreateChild(element)) : nullptr;
    if (!page) {
        return -1;
    }
    // An index that names no page, such as the default -1, means the end.
    index = GetPage(index) ? index : GetItemCount();
    for (int later = index; later < GetItemCount(); ++later) {
        // The new page was created behind the others, so each later page is moved to the end in
        // turn. Inserting X at 1 into A B C goes from A B C X to A C X B and then A X B C, the
        // order pages_ gets below.
        view_->InsertChild(view_->DetachChild(pages_[later]));
    }
    // Keeps the same page current: with page 1 current, an insertion at 0 or 1 makes it page 2,
    // and one at 2 changes nothing. The very first page becomes current without any event.
    current_ = pages_.empty() ? 0 : current_ + (current_ >= index ? 1 : 0);
    pages_.insert(pages_.begin() + index, page);
    OnItemInserted(*page);
    update();
    return index;
}

int STabCtrlEx::InsertItem(std::string_view xml, int index) {
    return InsertItem(ParseXml(xml, xml).document_element(), index);
}

bool STabCtrlEx::RemoveItem(int index, int select) {
    STabPageEx* page = GetPage(index);
    if (!page) {
        return false;
    }
    // The hook runs while the page still exists and still has its index.
    OnItemRemoved(*page);
    pages_.erase(pages_.begin() + index);
    view_->DestroyChild(page);
    // The indices have shifted, so the hovered one is forgotten, and the next pointer move looks
    // it up again.
    hovered_ = -1;
    if (index == current_) {
        // With no current page, SetCurSel can't take the successor for the old page because they
        // share an index. `select` is clamped: 5 with three pages left gives 2. With none left the
        // result is -1, which SetCurSel refuses.
        current_ = -1;
        SetCurSel(std::min(std::max(select, 0), GetItemCount() - 1));
    } else if (index < current_) {
        --current_;
    }
    update();
    return true;
}

void STabCtrlEx::RemoveAllItems() {
    // Without a current page, no removal selects a successor, so no selection events are fired on
    // the way. The loop ends when the index reaches -1 and RemoveItem returns false.
    current_ = -1;
    while (RemoveItem(GetItemCount() - 1)) {
    }
}

STabPageEx* STabCtrlEx::GetPageByTitle(std::wstring_view title) const {
    const auto page = std::ranges::find(pages_, title, &STabPageEx::GetTitle);
    return page == pages_.end() ? nullptr : *page;
}

STabPageEx* STabCtrlEx::GetPageByName(std::string_view name) const {
    return dynamic_cast<STabPageEx*>(view_->FindChildByName(name, 1));
}

int STabCtrlEx::IndexOf(const STabPageEx* page) const {
    // Null gives -1 and an unknown page gives the number of pages. Both are out of range, so
    // SetCurSel refuses them.
    return page ? static_cast<int>(std::ranges::find(pages_, page) - pages_.begin()) : -1;
}

bool STabCtrlEx::SetItemTitle(int index, std::wstring_view title) {
    STabPageEx* page = GetPage(index);
    if (page) {
        page->SetTitle(title);
        RequestRelayout();
        update();
    }
    return page != nullptr;
}

bool STabCtrlEx::SetCurSel(int index, bool scroll) {
    if (!GetPage(index) || (index == current_ && !reselectScrolls_)) {
        return false;
    }
    // Reached only with reselectScrolls_: the page is shown again, but no event is fired, as the
    // selection stays the same.
    if (index == current_) {
        ShowPage(index, scroll);
        return true;
    }
    EventTabSelChanging changing;
    changing.oldSel = current_;
    changing.newSel = index;
    FireEvent(changing);
    // The handler may have removed pages, so the index is checked again before it is used.
    if (changing.cancel || !GetPage(index)) {
        return false;
    }
    ShowPage(index, scroll);
    EventTabSelChanged changed;
    // current_ already holds the new index here, so the old one comes from the first event.
    changed.oldSel = changing.oldSel;
    changed.newSel = index;
    FireEvent(changed);
    return true;
}

void STabCtrlEx::ShowPage(int index, bool scroll) {
    current_ = index;
    // Joined with "or", so that a call without scrolling doesn't drop a scroll that is still
    // waiting. The scroll itself is left to the layout, since a page's position can be out of date
    // before it.
    scrollPending_ = scrollPending_ || scroll;
    RequestRelayout();
    if (scroll) {
        UpdateLayout();
    }
    update();
}

void STabCtrlEx::FollowScrolling(int y) {
    for (int index = 0; index < GetItemCount(); ++index) {
        // Picks the first page whose bottom edge lies below y. With pages 300 high and y = 350,
        // page 0 ends at 300 and page 1 at 600, so page 1 is selected. The view already stands
        // where the user put it, hence no scrolling.
        if (GetPageTop(index) + pages_[index]->height() > y) {
            SetCurSel(index, false);
            return;
        }
    }
}

void STabCtrlEx::UpdateChildrenPosition() {
    const QRect area = GetPagesRect();
    view_->Move(area);
    // The last page has to fill the view, or it could not scroll to the top.
    if (!pages_.empty() && pages_.back()->height() < area.height()) {
        pages_.back()->SetAttribute("height", std::to_string(area.height()));
        // The view has placed its pages with the old height, so it has to do so again before a
        // page's top is read below.
        view_->UpdateChildrenPosition();
    }
    if (std::exchange(scrollPending_, false) && GetPage(current_)) {
        // Muted, because the move would otherwise run FollowScrolling and could select a tab in
        // the middle of the layout.
        const MutedEvents muted(*view_);
        view_->SetViewOrigin({0, GetPageTop(current_)});
    }
    std::vector<SItemMarkers::Item> tabs;
    tabs.reserve(pages_.size());
    for (int index = 0; index < GetItemCount(); ++index) {
        tabs.push_back({pages_[index]->GetTitle(), GetItemRect(index), index == current_});
    }
    markers_.Update(tabs);
    view_->raise(); // Screen readers go by the stacking order, and should meet the tabs first.
}

QSize STabCtrlEx::GetTabSize() const {
    const QSize skin = tabSkin_ ? tabSkin_->GetSkinSize() : QSize(0, 0);
    // Width and height fall back to the skin separately, so one can be set and the other left to
    // it.
    return {tabSize_.width() < 0 ? skin.width() : tabSize_.width(),
            tabSize_.height() < 0 ? skin.height() : tabSize_.height()};
}

QRect STabCtrlEx::GetTitleRect() const {
    return {GetClientRect().topLeft(), QSize(GetTabSize().width(), GetClientRect().height())};
}

QRect STabCtrlEx::GetItemRect(int index) const {
    // With tabs 30 high, a gap of 2 and a first offset of 10, tab 2 starts at 10 + 2 * 32 = 74.
    // Cutting at the title column makes the rectangle of a tab wholly below it empty, so HitTest
    // can't find that tab.
    const int top = firstTabOffset_ + index * (GetTabSize().height() + tabGap_);
    return QRect(GetTitleRect().topLeft() + QPoint(0, top), GetTabSize()) & GetTitleRect();
}

int STabCtrlEx::HitTest(QPoint point) const {
    for (int index = 0; index < GetItemCount(); ++index) {
        if (GetItemRect(index).contains(point)) {
            return index;
        }
    }
    return -1;
}

ToolTipInfo STabCtrlEx::GetToolTip(QPoint point) const {
    const int index = HitTest(point);
    return index < 0 ? ToolTipInfo() : ToolTipInfo{pages_[index]->GetToolTipText(), GetItemRect(index), index};
}

void STabCtrlEx::OnPaint(QPainter& painter) {
    PaintBackground(painter);
    painter.setClipRect(GetTitleRect());
    // Stops at the first tab with nothing to show.
    for (int index = 0; index < GetItemCount() && !GetItemRect(index).isEmpty(); ++index) {
        const QRect tab = GetItemRect(index);
        if (gapSkin_ && index > 0) {
            // The gap's skin goes above each tab but the first, so it appears only between tabs.
            gapSkin_->Draw(painter, {tab.left(), tab.top() - tabGap_, tab.width(), tabGap_});
        }
        DrawItem(painter, tab, index,
                 index == current_   ? kFramePushed
                 : index == hovered_ ? kFrameHover
                                     : kFrameNormal);
    }
    painter.setClipping(false);
    if (frameSkin_) {
        frameSkin_->Draw(painter, GetPagesRect());
    }
    if (GetPage(current_)) {
        PaintFocus(painter, GetItemRect(current_));
    }
}

void STabCtrlEx::DrawItem(QPainter& painter, const QRect& area, int index, int frame) const {
    const STabPageEx& page = *pages_[index];
    if (tabSkin_) {
        tabSkin_->Draw(painter, area, frame);
    }
    if (iconSkin_) {
        // Without an icon index of its own, a page uses the picture at its tab's position.
        const int icon = page.GetIconIndex() < 0 ? index : page.GetIconIndex();
        iconSkin_->Draw(painter, {area.topLeft() + iconOffset_, iconSkin_->GetSkinSize()}, icon);
    }
    painter.setPen(GetTextColor(frame));
    DrawTitle(painter, area, page.GetTitle());
}

void STabCtrlEx::DrawTitle(QPainter& painter, const QRect& area, const std::wstring& title) const {
    TextFormat format = GetStyle().textFormat;
    format.multiLines = verticalText_;
    QRect place = area;
    // An offset that is given moves that edge and replaces the style's alignment on its own axis
    // only. With x = 8 and y = -1, the text starts 8 from the left and keeps its vertical
    // alignment.
    if (textOffset_.x() >= 0) {
        place.setLeft(area.left() + textOffset_.x());
        format.alignment = (format.alignment & Qt::AlignVertical_Mask) | Qt::AlignLeft;
    }
    if (textOffset_.y() >= 0) {
        place.setTop(area.top() + textOffset_.y());
        format.alignment = (format.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    DrawText(painter, place, ToQString(verticalText_ ? OneCharacterPerLine(title) : title), format);
}

void STabCtrlEx::SetHovered(int index) {
    // The new index is stored before the events go out, so a handler already finds the new state.
    // Leaving is reported before entering, and moving within one tab reports nothing.
    if (const int before = std::exchange(hovered_, index); before != index) {
        update();
        FireAbout<EventTabItemLeave>(*this, before);
        FireAbout<EventTabItemHover>(*this, index);
    }
}

void STabCtrlEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press beside the tabs gives -1, which SetCurSel refuses.
        SetCurSel(HitTest(event->position().toPoint()));
    }
}

void STabCtrlEx::enterEvent(QEnterEvent* /*event*/) {
    SetHoverTracking(true);
}

void STabCtrlEx::leaveEvent(QEvent* /*event*/) {
    SetHoverTracking(false);
    SetHovered(-1);
}

void STabCtrlEx::SetHoverTracking(bool on) {
    // The filter is added or removed only when the state changes, so repeated calls are harmless.
    // The destructor relies on this to take the filter out of the loop, which would otherwise keep
    // a pointer to a destroyed control.
    if (std::exchange(tracksHover_, on) != on) {
        SMessageLoop& loop = SApplication::Instance().GetMsgLoop();
        on ? loop.AddMessageFilter(this) : loop.RemoveMessageFilter(this);
    }
}

bool STabCtrlEx::PreTranslateMessage(const InputMessage& message) {
    if (message.kind == InputMessage::Kind::kMove) {
        // Over a page, a pop-up or another window, no tab is under the pointer.
        const bool overTabs = QApplication::widgetAt(message.screenPos) == this;
        SetHovered(overTabs ? HitTest(mapFromGlobal(message.screenPos)) : -1);
    }
    // Only watches: the message goes on to its receiver.
    return false;
}

void STabCtrlEx::keyPressEvent(QKeyEvent* event) {
    const int last = GetItemCount() - 1;
    // Both directions wrap around: with four tabs, going back from 0 leads to 3 and going on from
    // 3 leads to 0. Without pages, every target is out of range and SetCurSel refuses it.
    const int previous = current_ > 0 ? current_ - 1 : last;
    const int next = current_ < last ? current_ + 1 : 0;
    const std::map<int, int> targets = {{Qt::Key_Left, previous}, {Qt::Key_Up, previous}, {Qt::Key_Right, next},
                                        {Qt::Key_Down, next},     {Qt::Key_Home, 0},      {Qt::Key_End, last}};
    // Keys that a control on a page had no use for come by here too.
    if (const auto target = targets.find(event->key()); target != targets.end() && hasFocus()) {
        SetCurSel(target->second);
    } else {
        event->ignore();
    }
}

} // namespace mivo::SOUI
