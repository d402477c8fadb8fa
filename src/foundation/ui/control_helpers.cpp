/*
 * Small operations on kit controls, plus the route by which Qt drag events reach an IDropTarget.
 * The control functions check their input first and report a missing item as false, so callers can
 * pass an index or text that may not exist. For drag and drop, RegisterDropTargetTree puts one
 * DropForwarder on each window, and that filter turns Qt events into calls on the shared target.
 */
#include "foundation/ui/control_helpers.h"

#include <QDropEvent>

#include "platform/kit/combo_box.h"
#include "platform/kit/edit.h"
#include "platform/kit/list_view.h"

namespace mivo {
namespace {

/// Lives as a Qt child of its window.
class DropForwarder : public QObject {
public:
    DropForwarder(SOUI::SWindow& window, IDropTarget& target) : QObject(&window), target_(target) {}

private:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Qt's enter and move events both derive from QDropEvent, so one cast serves them.
            // Returning true keeps the event from the window's own handlers.
            target_.OnDragOver(*static_cast<QDropEvent*>(event));
            return true;
        case QEvent::DragLeave:
            target_.OnDragLeave();
            return true;
        case QEvent::Drop:
            target_.OnDrop(*static_cast<QDropEvent*>(event));
            return true;
        default:
            return false;
        }
    }

    IDropTarget& target_;
};

} // namespace

bool EnsureListItemVisible(SOUI::SListView* view, int index, bool vertical, bool alignTop) {
    if (!view || index < 0 || index >= view->GetItemLocator().GetCount()) {
        return false;
    }
    const SOUI::SListViewItemLocator& locator = view->GetItemLocator();
    const Qt::Orientation bar = vertical ? Qt::Vertical : Qt::Horizontal;
    const int extent = vertical ? view->GetListRect().height() : view->GetListRect().width();
    const int start = locator.Item2Position(index);
    const int end = start + locator.GetItemHeight(index);
    // With the view at 0, an extent of 100, a divider of 2 and an item from 90 to 120, the end is
    // out of view: alignTop scrolls to 90, else to 120 + 2 - 100 = 22.
    if (start < view->GetScrollPos(bar) || end > view->GetScrollPos(bar) + extent) {
        view->SetScrollPos(bar, alignTop ? start : std::max(end + locator.GetDividerSize() - extent, 0));
    }
    return true;
}

void SetEditText(SOUI::SEdit& edit, const std::wstring& text) {
    const SOUI::MutedEvents muted(edit);
    // Read before the text is replaced, since setting the text may move the selection.
    const SOUI::TextRange selection = edit.GetSel();
    edit.SetWindowText(text);
    edit.SetToolTipText(text);
    if (edit.IsFocused()) {
        edit.SetSel(selection == SOUI::TextRange{} ? SOUI::TextRange{0, -1} : selection);
    }
}

bool SelectComboItemByText(SOUI::SComboBox* combo, std::wstring_view text) {
    for (int index = 0; combo && index < combo->GetCount(); ++index) {
        if (combo->GetLBText(index) == text) {
            combo->SetCurSel(index);
            return true;
        }
    }
    return false;
}

bool RegisterDropTargetTree(SOUI::SWindow& window, IDropTarget& target) {
    for (SOUI::SWindow* child : window.GetChildren()) {
        // Children come first and their answers are dropped, so a window that already accepts
        // drops still has its descendants registered.
        RegisterDropTargetTree(*child, target);
    }
    if (window.acceptDrops()) {
        return false;
    }
    window.setAcceptDrops(true);
    window.installEventFilter(new DropForwarder(window, target));
    return true;
}

} // namespace mivo
