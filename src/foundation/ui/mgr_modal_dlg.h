#pragma once

#include <vector>

#include "platform/messages/message.h"

namespace mivo {

/// The end code of a dialog that the stack closed, and the stack's answer when it has done its work.
inline constexpr int kDlgClosed = 100;
/// The stack's answer when dialogs are, or were, open.
inline constexpr int kDlgOpen = 101;

/// How the modal-dialog stack reaches an open dialog.
class IDlgRecall {
public:
    virtual int CloseDlg() = 0;
    /// None for a dialog without a window of the kit.
    virtual WindowHandle GetHwnd() const = 0;

protected:
    ~IDlgRecall() = default;
};

/// The open modal dialogs, oldest first, and the windows that stay disabled while there is one. UI thread only.
class CMgrModalDlg {
public:
    /// What popping a dialog does to those opened after it.
    enum class PopMode { kCloseLater, kKeepLater };

    static CMgrModalDlg& GetInstance();

    void AddOwner(WindowHandle window, bool append);
    void RemoveOwner(WindowHandle window);
    /// Returns the number of owners.
    int EnableOwners(bool enable);

    int GetDialogCount() const { return static_cast<int>(dialogs_.size()); }
    bool IsEmpty() const { return dialogs_.empty(); }

    int PushDlg(IDlgRecall* dialog);
    /// Also closes the dialogs that were opened after this one.
    int PopDlg(IDlgRecall* dialog) { return PopDlgWithMode(dialog, PopMode::kCloseLater); }
    int PopDlgWithMode(IDlgRecall* dialog, PopMode mode);
    /// Closes every dialog, newest first. kDlgOpen if there was one.
    int CloseAll();

    /// The window that should own a new dialog: the newest dialog or else the last owner that is on view, or else
    /// kDesktopWindow.
    WindowHandle GetTopWnd() const;

private:
    std::vector<IDlgRecall*> dialogs_;
    std::vector<WindowHandle> owners_;
};

} // namespace mivo
