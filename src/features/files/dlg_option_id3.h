#pragma once

#include "features/files/data_file_list.h"
#include "foundation/tasks/task_thread_pool.h"
#include "media/probe/metadata.h"
#include "uikit/windows/dlg_base.h"

namespace mivo {

/// Edits the title, artist, genre, album and year of a recording. Ends with IDOK when the file has the new tags, else
/// with IDCLOSE.
class SDlgOptionID3 final : public SOUI::SDlgBase {
public:
    explicit SDlgOptionID3(const CRecordFileInfo& entry);

    /// For a format without tags it only says so.
    int DoModal(WindowHandle owner) override;

protected:
    Handled ProcessMessage(const Message& message) override;

private:
    void ShowTags();
    void OnFieldChanged(SOUI::SWindow& edit);
    void ApplyYearRule();
    void OnOk();
    void OnRewriteEnded(const Message& done);
    void ShowBusy(bool busy);

    const std::wstring path_;
    MCMetadata tags_;
    std::wstring acceptedYear_;
    CTaskThreadPool pool_{1, "tag rewrite"};
};

} // namespace mivo
