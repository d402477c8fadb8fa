#pragma once

#include "platform/kit/drop_down_wnd.h"
#include "platform/kit/list_box.h"
#include "platform/kit/navigation.h"

namespace mivo::SOUI {

class SEdit;

/// Another item is the current one, by the user's choice or by SetCurSel.
struct EventCBSelChange : Event<19000, "on_combobox_sel_change"> {
    int curSel = -1;
};

/// The list is about to open.
struct EventCBDropdown : Event<19001> {};

/// "combobox": shows the current item of a list that drops down. The child "listStyle" holds the list's attributes and
/// "items" its first items. "dropHeight" limits the list; "dropDown" 0 puts an edit in place of the plain text.
class SComboBox : public SWindow {
public:
    SComboBox() : SComboBox("listbox", kDefaultDropHeight, MakeDropDown<SDropDownWnd>) {}

    int GetCount() const { return list_->GetCount(); }
    /// Appends when `index` is out of range, and returns the item's index. The current item stays current.
    int InsertItem(int index, std::wstring_view text, int image = -1, std::int64_t data = 0);
    void ResetContent();
    std::wstring GetLBText(int index) const { return list_->GetText(index); }
    std::int64_t GetItemData(int index) const { return list_->GetItemData(index); }
    bool SetItemData(int index, std::int64_t data) { return list_->SetItemData(index, data); }

    int GetCurSel() const { return list_->GetCurSel(); }
    /// -1 selects nothing. False for any other index without an item.
    bool SetCurSel(int index);
    std::wstring GetWindowText() const override;

    void DropDown();
    void CloseUp() { dropDown_->Close(); }
    bool IsDropdown() const { return dropDown_->IsOpen(); }

    bool CreateChildren(pugi::xml_node element) override;
    void UpdateChildrenPosition() override;
    void FireEvent(EventArgs& event) override;

protected:
    using DropDownFactory = std::unique_ptr<SDropDownWnd> (*)(SWindow& owner);
    template <class T>
    static std::unique_ptr<SDropDownWnd> MakeDropDown(SWindow& owner) {
        return std::make_unique<T>(owner);
    }

    SComboBox(std::string_view listClass, int dropHeight, DropDownFactory makeDropDown);

    const SListBox& GetList() const { return *list_; }
    bool HasEdit() const { return edit_ != nullptr; }
    virtual QRect GetTextRect() const;
    virtual SDropDownWnd::Place GetDropDownPlace() const;
    /// The user has chosen in the open list.
    virtual void OnListSelChanged(const EventLBSelChanged& /*change*/) { OnSelChanged(); }

    QSize MeasureContent(QSize room) const override;
    int GetSkinFrame() const override;
    void OnPaint(QPainter& painter) override;
    void OnDestroy() override { CloseUp(); }
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static constexpr int kDefaultDropHeight = 200;

    bool CreateList(pugi::xml_node style);
    QRect GetButtonRect() const;
    void OnSelChanged();

    std::unique_ptr<SDropDownWnd> dropDown_;
    SListBox* list_; ///< The drop-down's child.
    SEdit* edit_ = nullptr;
    std::string listClass_;
    SkinPtr buttonSkin_;
    WheelNotches wheel_;
    int dropHeight_;
    int firstSel_ = -1;
    int fadeMilliseconds_ = 0;
    bool listOnly_ = true;
    bool stretchButton_ = true;
};

} // namespace mivo::SOUI
