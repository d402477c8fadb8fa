#pragma once

#include "features/files/filelist_view.h"
#include "platform/kit/adapter.h"

namespace mivo {

/// The rows of the list of recordings and what their buttons do. Every change of the list is saved. UI thread only.
class CAdpaterFilelist : public SOUI::SAdapterBase {
public:
    /// The store outlives every other call.
    void SetRecordList(CDataFileList* store) { store_ = store; }
    /// Null while no window shows the list.
    void SetOwner(IFilelistView* owner) { owner_ = owner; }

    int GetCount() const override;
    void GetView(int index, SOUI::SWindow& row, pugi::xml_node rowTemplate) override;

    /// Puts a finished recording at the top. False when the file can't be opened as media.
    bool AddFile(const std::wstring& path);
    /// False, with the entry still listed, when its file can't be deleted.
    bool RemoveAt(int index, bool deleteFile);
    /// Drops the entries whose files are gone.
    void RemoveMissing();
    void Refresh();
    /// When the file is gone, tells the user and drops every such entry.
    bool CheckFileExists(const std::wstring& path);

    bool IsRecommendOpen() const { return recommendOpen_; }
    void CloseRecommend();

private:
    /// While a dialog is open, new recordings shift the rows and move the entries. So a handler gets a copy of the
    /// entry that the user chose, and looks it up again afterwards.
    using RowHandler = void (CAdpaterFilelist::*)(const CRecordFileInfo& chosen);

    void OnRowCommand(std::int64_t index, RowHandler handler);
    void OnPlay(const CRecordFileInfo& chosen);
    void OnOpenFolder(const CRecordFileInfo& chosen);
    void OnEditTags(const CRecordFileInfo& chosen);
    void OnEdit(const CRecordFileInfo& chosen);
    void OnRename(const CRecordFileInfo& chosen);
    void OnRemove(const CRecordFileInfo& chosen);

    std::vector<CRecordFileInfo>& Records() const { return store_->GetRecords(); }
    std::optional<int> IndexOf(const CRecordFileInfo& entry) const;
    void OnListChanged();
    void TellAboutFile(const std::wstring& path, const std::wstring& problem) const;

    IFilelistView* owner_ = nullptr;
    CDataFileList* store_ = nullptr;
    bool recommendOpen_ = false;
};

} // namespace mivo
