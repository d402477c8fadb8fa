/*
 * Holds the list of recordings in memory and writes it as a whole to an SQLite table. The table is
 * read only during construction, where an old text list, if there is one, then replaces what was
 * loaded. Save writes on the calling thread, while SaveInBackground leaves a copy in unsaved_ for
 * a single writer thread, which goes on until it finds no further copy. The writer works on such
 * copies and doesn't touch records_, so the mutex guards just unsaved_ and writing_.
 */
#include "features/files/data_file_list.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

#include "foundation/data/dal_sqlite.h"
#include "foundation/data/ini_document.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/file_contents.h"
#include "foundation/files/file_operations.h"
#include "foundation/files/folders.h"
#include "foundation/files/paths.h"
#include "foundation/text/numbers.h"
#include "platform/os/thread_name.h"

namespace mivo {
namespace {

constexpr wchar_t kCreateTable[] =
    L"CREATE TABLE RecordInfo ("
    L"RecordFileID INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT UNIQUE, "
    L"FilePath VARCHAR(500) NOT NULL, "
    L"FileName VARCHAR(500) NOT NULL, "
    L"Duration VARCHAR NOT NULL, "
    L"Size VARCHAR NOT NULL, "
    L"Date VARCHAR NOT NULL)";

// Write and Load both go through this table, so a field that isn't listed here is neither saved
// nor read back.
constexpr std::pair<const wchar_t*, std::wstring CRecordFileInfo::*> kColumns[] = {
    {L"FileName", &CRecordFileInfo::FileName}, {L"FilePath", &CRecordFileInfo::FilePath},
    {L"Duration", &CRecordFileInfo::Duration}, {L"Size", &CRecordFileInfo::Size},
    {L"Date", &CRecordFileInfo::Date},
};

std::unique_ptr<DALSQLite> OpenDatabase() {
    try {
        return std::make_unique<DALSQLite>(GetRecordDbPath(), kCreateTable);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

/// The entries of an old list whose files still exist; nothing when the text is no such list.
std::optional<std::vector<CRecordFileInfo>> ParseHistory(const std::wstring& text) {
    const IniDocument history(text);
    const auto storedCount = history.Get(L"size", L"size");
    if (!storedCount) {
        return std::nullopt;
    }
    // Whatever the count says, each entry takes a line.
    const auto count = std::min<std::ptrdiff_t>(ParseInt(*storedCount), std::ranges::count(text, L'\n'));
    std::vector<CRecordFileInfo> records;
    // With a stored count of 5000 and 12 line breaks in the text, this makes 12 rounds. A negative
    // count makes none.
    for (std::ptrdiff_t index = 0; index < count; ++index) {
        const auto get = [&](const wchar_t* key) { return history.Get(std::to_wstring(index), key).value_or(L""); };
        if (const std::wstring path = get(L"name"); FileExists(path)) {
            // The values follow the order of the struct's fields. The old list keeps the path
            // under "name" and the date under "data".
            records.push_back({GetFileNameOfPath(path), path, get(L"time"), get(L"size"), get(L"data")});
        }
    }
    return records;
}

} // namespace

CDataFileList::CDataFileList() {
    // Once the unreadable database is out of the way, the second Load can start with a new one. If
    // that fails too, database_ stays null and each Write returns false.
    if (!Load() && KeepAside(GetRecordDbPath())) {
        Load();
    }
    // The old list is deleted only after its entries are in the table. If saving fails, it stays
    // and is imported again next time.
    if (ImportHistory() && Save()) {
        DeletePath(GetHistoryIniPath());
    }
}

CDataFileList::~CDataFileList() {
    Save();
}

bool CDataFileList::Save() {
    // Without the wait, an older copy could be written after this newer list. A future that was
    // never assigned must not be waited on.
    if (writer_.valid()) {
        writer_.wait();
    }
    return Write(records_);
}

void CDataFileList::SaveInBackground() {
    const std::lock_guard lock(unsavedMutex_);
    // A copy that hasn't been taken yet is replaced, so three changes during one write cost one
    // more write, not three.
    unsaved_ = records_;
    if (!std::exchange(writing_, true)) {
        // Assigning waits for the previous thread to end. That can't deadlock on the mutex held
        // here: writing_ was false, so that thread has made its last TakeUnsaved call.
        writer_ = std::async(std::launch::async, &CDataFileList::WriteUnsaved, this);
    }
}

void CDataFileList::WriteUnsaved() {
    os::NameThisThread("file list save");
    // A write fails at once while another program, such as a backup, is reading the database.
    constexpr int kAttempts = 5;
    constexpr std::chrono::milliseconds kPause{50};
    while (const auto records = TakeUnsaved()) {
        // Five failed attempts have four pauses between them, 200 ms in all. Then this copy is
        // given up, and the loop looks for a newer one.
        for (int attempt = 1; !Write(*records) && attempt < kAttempts; ++attempt) {
            std::this_thread::sleep_for(kPause);
        }
    }
}

std::optional<std::vector<CRecordFileInfo>> CDataFileList::TakeUnsaved() {
    const std::lock_guard lock(unsavedMutex_);
    // The flag is cleared under the same lock that finds nothing left. A copy left just before is
    // still taken, and one left just after starts a new writer.
    writing_ = unsaved_.has_value();
    return std::exchange(unsaved_, std::nullopt);
}

bool CDataFileList::Write(const std::vector<CRecordFileInfo>& records) {
    DALSQLite::Rows rows;
    for (const CRecordFileInfo& record : records) {
        DALSQLite::Row& row = rows.emplace_back();
        for (const auto& [column, field] : kColumns) {
            row[column] = record.*field;
        }
    }
    return database_ && database_->Transact([&rows](DALSQLite& transaction) {
        transaction.Exec(L"DELETE FROM RecordInfo");
        transaction.Insert(L"RecordInfo", rows);
        return true;
    });
}

bool CDataFileList::Load() {
    auto database = OpenDatabase();
    auto rows = database ? database->TrySelect(L"select * from RecordInfo") : std::nullopt;
    if (!rows) {
        return false;
    }
    for (DALSQLite::Row& row : *rows) {
        CRecordFileInfo record;
        for (const auto& [column, field] : kColumns) {
            record.*field = std::move(row[column]);
        }
        if (FileExists(record.FilePath)) {
            records_.push_back(std::move(record));
        }
    }
    // The database is kept only after a successful read, so Write can't replace the rows of one
    // that couldn't be read.
    database_ = std::move(database);
    return true;
}

bool CDataFileList::ImportHistory() {
    std::wstring text;
    if (!ReadTextFile(GetHistoryIniPath(), text)) {
        return false;
    }
    auto records = ParseHistory(text);
    if (!records) {
        KeepAside(GetHistoryIniPath());
        return false;
    }
    records_ = std::move(*records);
    return true;
}

} // namespace mivo
