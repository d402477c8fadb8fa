#pragma once

#include <string>

class QDropEvent;

namespace mivo {

namespace SOUI {
class SComboBox;
class SEdit;
class SListView;
class SWindow;
} // namespace SOUI

/// Scrolls an item that isn't wholly on view to the start of the list's rows area if `alignTop`, else to its end.
/// False for no view or no such item.
bool EnsureListItemVisible(SOUI::SListView* view, int index, bool vertical, bool alignTop);

/// Sets the text and the tip without firing events. A focused edit keeps its selection; if its caret stood at the
/// start, the whole new text is selected.
void SetEditText(SOUI::SEdit& edit, const std::wstring& text);

/// Selects the first item with exactly this text. False if there is none, or no combo box.
bool SelectComboItemByText(SOUI::SComboBox* combo, std::wstring_view text);

/// Takes part in drag and drop. It accepts an event, or ignores it, as a Qt widget would.
class IDropTarget {
public:
    /// Something enters, or moves over, one of its windows.
    virtual void OnDragOver(QDropEvent& event) = 0;
    virtual void OnDragLeave() {}
    virtual void OnDrop(QDropEvent& event) = 0;

protected:
    ~IDropTarget() = default;
};

/// Gives the target, which must outlive them, the window and its present descendants. False if the window itself
/// already has one.
bool RegisterDropTargetTree(SOUI::SWindow& window, IDropTarget& target);

} // namespace mivo
