/*
 * Checks that a list of recordings survives being saved to the record database and read back by
 * fresh objects. The helpers use a temporary CDataFileList per call, so nothing passes between
 * Store and Stored except through the data folder, which the fixture empties before each test.
 * Failures are staged from outside the class: a trigger in the database, garbage in its file, or
 * an older history ini beside it.
 */
#include "features/files/data_file_list.h"

#include <gmock/gmock.h>

#include "foundation/data/dal_sqlite.h"
#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "support/temp_dir.h"

namespace mivo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Starts with an empty data folder, as on a first run.
class RecordStore : public testing::Test {
protected:
    RecordStore() {
        std::filesystem::remove_all(ToPath(GetDataFolder()));
        CreateDirectories(GetDataFolder());
    }

    CRecordFileInfo MakeRecording(const std::wstring& name) {
        test::WriteFile(ToPath(folder_.Wide(name)), "sound");
        return {name, folder_.Wide(name), L"00:00:01", L"5.00B", L"2025-06-01"};
    }

    static void Store(std::vector<CRecordFileInfo> records) { CDataFileList().GetRecords() = std::move(records); }
    static std::vector<CRecordFileInfo> Stored() { return CDataFileList().GetRecords(); }

    // The ini claims two billion entries and its section 0 names a file that does not exist, so a
    // reader has to skip that entry and cope with the count to reach the record in section 1.
    static void WriteHistory(const CRecordFileInfo& record) {
        test::WriteFile(ToPath(GetHistoryIniPath()),
                        "[size]\nsize=2000000000\n[0]\nname=/gone.mp3\n[1]\nname=" + WideToUtf8(record.FilePath) +
                            "\ntime=00:00:01\nsize=5.00B\ndata=2025-06-01\n");
    }

    /// From now on the table refuses a file of that name.
    static void Refuse(const std::wstring& name) {
        // The trigger is stored in the database and so outlasts this connection. Its table must
        // already exist, hence the Store before each Refuse, and the name must hold no single
        // quote because it goes into the SQL as it is.
        ASSERT_TRUE(DALSQLite(GetRecordDbPath(), L"")
                        .Exec(L"CREATE TRIGGER refuse BEFORE INSERT ON RecordInfo WHEN NEW.FileName = '" + name +
                              L"' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    }

    test::TempDir folder_;
};

TEST_F(RecordStore, KeepsOrderAndNamesAndDropsFilesThatAreGone) {
    const auto quoted = MakeRecording(L"it's \"会议\".mp3");
    const auto gone = MakeRecording(L"gone.mp3");
    const auto plain = MakeRecording(L"a.wav");
    Store({quoted, gone, plain});
    std::filesystem::remove(ToPath(gone.FilePath));
    EXPECT_THAT(Stored(), ElementsAre(quoted, plain));
}

TEST_F(RecordStore, ASaveThatFailsHalfwayLeavesTheOldList) {
    const auto old = MakeRecording(L"old.mp3");
    Store({old});
    Refuse(L"bad.mp3");
    // good.mp3 is accepted before bad.mp3 aborts, so the old list comes back only if the whole
    // save is undone.
    Store({MakeRecording(L"good.mp3"), MakeRecording(L"bad.mp3")});
    EXPECT_THAT(Stored(), ElementsAre(old));
}

TEST_F(RecordStore, ADamagedDatabaseIsKeptAside) {
    const std::string garbage(5000, 'x');
    test::WriteFile(ToPath(GetRecordDbPath()), garbage);
    const auto record = MakeRecording(L"new.mp3");
    EXPECT_THAT(Stored(), IsEmpty());
    Store({record});
    EXPECT_THAT(Stored(), ElementsAre(record));
    EXPECT_EQ(test::ReadFile(ToPath(GetRecordDbPath() + L".damaged")), garbage);
}

TEST_F(RecordStore, TheOldListIsDeletedOnlyOnceItIsStored) {
    const auto record = MakeRecording(L"旧.mp3");
    Store({});
    Refuse(record.FileName);
    WriteHistory(record);
    // The table refuses this record, so it can come only from the ini, which therefore has to
    // stay.
    EXPECT_THAT(Stored(), ElementsAre(record));
    EXPECT_TRUE(FileExists(GetHistoryIniPath()));

    ASSERT_TRUE(DALSQLite(GetRecordDbPath(), L"").Exec(L"DROP TRIGGER refuse"));
    EXPECT_THAT(Stored(), ElementsAre(record));
    EXPECT_FALSE(FileExists(GetHistoryIniPath()));
    // With the ini gone, this read shows that the record reached the database.
    EXPECT_THAT(Stored(), ElementsAre(record));
}

TEST_F(RecordStore, AGarbageOldListDoesNotEmptyTheStore) {
    const auto record = MakeRecording(L"a.mp3");
    Store({record});
    test::WriteFile(ToPath(GetHistoryIniPath()), "\x01\xFF garbage");
    EXPECT_THAT(Stored(), ElementsAre(record));
}

} // namespace
} // namespace mivo
