#pragma once

#include <optional>

#include "features/files/data_file_list.h"

namespace mivo {

namespace SOUI {
class SHostWnd;
}

/// What the list adapter needs of the window that shows the recordings. The dialogs are modal.
class IFilelistView {
public:
    enum class Removal { EntryOnly, EntryAndFile };

    virtual SOUI::SHostWnd& GetWindow() = 0;
    /// Shows the list, or the invitation to record while it is empty.
    virtual void UpdatePage() = 0;

    /// Nothing when the user declines.
    virtual std::optional<Removal> AskRemoval() = 0;
    /// Lets the user rename the file. True when they did, and `entry` has the new name.
    virtual bool RunRenameDialog(CRecordFileInfo& entry) = 0;
    virtual void RunRecommendDialog() = 0;
    virtual void CloseRecommendDialog() = 0;

protected:
    ~IFilelistView() = default;
};

} // namespace mivo
