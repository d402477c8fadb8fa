#pragma once

#include "platform/kit/item_markers.h"
#include "platform/kit/message_loop.h"
#include "platform/kit/scroll_view.h"

namespace mivo::SOUI {

/// A handler that sets `cancel` keeps the current tab.
struct EventTabSelChanging : Event<11000, "on_tab_sel_changing"> {
    int oldSel = -1;
    int newSel = -1;
    bool cancel = false;
};
struct EventTabSelChanged : Event<11001, "on_tab_sel_changed"> {
    int oldSel = -1;
    int newSel = -1;
};
struct EventTabItemHover : Event<11002, "on_tab_item_hover"> {
    int index = -1;
};
struct EventTabItemLeave : Event<11003, "on_tab_item_leave"> {
    int index = -1;
};

/// "pageex": a page of STabCtrlEx, with the "title" and "iconIndex" of its tab. Its "tip" shows over the tab.
class STabPageEx : public SWindow {
public:
    STabPageEx();

    const std::wstring& GetTitle() const { return title_; }
    void SetTitle(std::wstring_view title) { title_ = title; }
    /// -1 stands for the tab's index.
    int GetIconIndex() const { return iconIndex_; }

    ToolTipInfo GetToolTip(QPoint /*point*/) const override { return {}; }

private:
    bool SetDesiredSize(std::string_view text);

    std::wstring title_;
    int iconIndex_ = -1;
};

/// "tabctrlex": a column of tabs beside a scroll view in which all pages stand one below the other. Choosing a tab
/// scrolls its page to the top, and scrolling selects the tab of the page at the top. The child "pages" holds the
/// pages, and "socrollviewStyle" the scroll view's attributes.
class STabCtrlEx : public SWindow, private IMessageFilter {
public:
    STabCtrlEx();
    ~STabCtrlEx() override;

    int GetCurSel() const { return current_; }
    /// False if there is no such page, if a handler cancels, or, without "autoItemHead", for the current page.
    bool SetCurSel(int index, bool scroll = true);
    bool SetCurSelByTitle(std::wstring_view title) { return SetCurSel(IndexOf(GetPageByTitle(title))); }
    bool SetCurSelByName(std::string_view name) { return SetCurSel(IndexOf(GetPageByName(name))); }

    int GetItemCount() const { return static_cast<int>(pages_.size()); }
    // These give null when there is no such page.
    STabPageEx* GetPage(int index) const { return index >= 0 && index < GetItemCount() ? pages_[index] : nullptr; }
    STabPageEx* GetPageByTitle(std::wstring_view title) const;
    STabPageEx* GetPageByName(std::string_view name) const;
    bool SetItemTitle(int index, std::wstring_view title);

    /// Appends when `index` is out of range. Returns the page's index; -1 for anything but a "pageex" element.
    int InsertItem(pugi::xml_node element, int index = -1);
    int InsertItem(std::string_view xml, int index = -1);
    /// `select` is the page to show if this was the current one.
    bool RemoveItem(int index, int select = 0);
    void RemoveAllItems();

    SScrollView& GetScrollView() const { return *view_; }
    /// The tab at a point, or -1.
    int HitTest(QPoint point) const;

    bool CreateChildren(pugi::xml_node element) override;
    void UpdateChildrenPosition() override;
    ToolTipInfo GetToolTip(QPoint point) const override;

protected:
    virtual void OnItemInserted(STabPageEx& /*page*/) {}
    /// The page is about to go.
    virtual void OnItemRemoved(STabPageEx& /*page*/) {}
    virtual QRect GetTitleRect() const;
    virtual QRect GetItemRect(int index) const;
    virtual void DrawItem(QPainter& painter, const QRect& area, int index, int frame) const;

    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize GetTabSize() const;
    QRect GetPagesRect() const { return GetClientRect().adjusted(GetTabSize().width(), 0, 0, 0); }
    int IndexOf(const STabPageEx* page) const;
    int GetPageTop(int index) const { return pages_[index]->y() - pages_.front()->y(); }
    void ShowPage(int index, bool scroll);
    void FollowScrolling(int y);
    /// The pages take the moves that reach them, so the pointer is followed from the message loop while it is over
    /// the control.
    bool PreTranslateMessage(const InputMessage& message) override;
    void SetHoverTracking(bool on);
    void SetHovered(int index);
    void DrawTitle(QPainter& painter, const QRect& area, const std::wstring& title) const;

    SScrollView* view_;
    std::vector<STabPageEx*> pages_; ///< The scroll view's children.
    SItemMarkers markers_{*this, QAccessible::PageTab};
    int current_ = 0;
    int hovered_ = -1;
    bool tracksHover_ = false;
    QSize tabSize_{-1, -1}; ///< -1 stands for the tab skin's.
    int tabGap_ = 0;
    int firstTabOffset_ = 0;
    bool reselectScrolls_ = false;
    bool verticalText_ = false;
    bool scrollPending_ = false; ///< The next layout scrolls the current page to the top.
    SkinPtr tabSkin_;
    SkinPtr iconSkin_;
    SkinPtr gapSkin_;
    SkinPtr frameSkin_;
    QPoint iconOffset_;
    QPoint textOffset_{-1, -1}; ///< -1 stands for "not given".
};

} // namespace mivo::SOUI
