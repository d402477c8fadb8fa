#pragma once

#include "features/files/data_file_list.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

/// Renames a recording within its folder, keeping the extension. Ends with IDOK when it has, else with IDCLOSE.
class SDlgOptionRename final : public SOUI::SDlgBase {
public:
    /// `entry` gets the new name. It must not be an element of the list, which may change while the dialog is open.
    explicit SDlgOptionRename(CRecordFileInfo& entry);

    /// A refusal is shown in the dialog, which stays open.
    void RenameFile();

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void Refuse(const std::wstring& reason);

    CRecordFileInfo& entry_;
};

} // namespace mivo
