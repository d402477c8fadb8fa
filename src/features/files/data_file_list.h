#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mivo {

class DALSQLite;

/// One recording, as the texts that the list shows. The fields have the names of the table's columns.
struct CRecordFileInfo {
    std::wstring FileName;
    std::wstring FilePath;
    std::wstring Duration;
    std::wstring Size;
    std::wstring Date;

    bool operator==(const CRecordFileInfo&) const = default;
};

/// The list of recordings, kept in "data-file-list.db". UI thread only.
///
/// A database that can't be read is kept aside under another name. Where that fails, or no new one can be made, the
/// list lives in memory only.
class CDataFileList {
public:
    CDataFileList();
    CDataFileList(const CDataFileList&) = delete;
    CDataFileList& operator=(const CDataFileList&) = delete;
    ~CDataFileList();

    /// The newest first. Whoever changes the list saves it.
    std::vector<CRecordFileInfo>& GetRecords() { return records_; }

    /// Replaces the table's rows in one transaction. False, with the table as it was, when that fails.
    bool Save();
    /// The same on another thread, because a long list or a busy disk takes a while. Save() waits for it.
    void SaveInBackground();

private:
    bool Write(const std::vector<CRecordFileInfo>& records);
    void WriteUnsaved();
    std::optional<std::vector<CRecordFileInfo>> TakeUnsaved();
    /// Reads the entries whose files still exist. False when the database can't be opened or read.
    bool Load();
    /// Puts the list of an earlier version in place of the loaded one. False when there is none.
    bool ImportHistory();

    std::vector<CRecordFileInfo> records_;
    std::unique_ptr<DALSQLite> database_; ///< Null unless it has been read.

    std::mutex unsavedMutex_;
    std::optional<std::vector<CRecordFileInfo>> unsaved_; ///< The latest copy that the writer has yet to take.
    bool writing_ = false;
    std::future<void> writer_;
};

} // namespace mivo
