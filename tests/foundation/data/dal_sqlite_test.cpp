/*
 * Checks the SQLite wrapper on a real database file: values and conditions passed as rows,
 * failures told apart from empty results, and transactions. Most tests share the fixture's
 * database, created with one small table whose UNIQUE name gives an easy way to make a statement
 * fail. Damaged or unreadable files are opened through further objects, and their content must
 * stay as it was. Names sums up the table in one string for the final checks.
 */
#include "foundation/data/dal_sqlite.h"

#include <gmock/gmock.h>

#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace mivo {
namespace {

using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;
using Row = DALSQLite::Row;
using Rows = DALSQLite::Rows;

constexpr const wchar_t* kCreate = L"CREATE TABLE takes (name TEXT UNIQUE, size INTEGER);";

class DalSqlite : public testing::Test {
protected:
    // Joins the names in sorted order, so "abc" stands for three rows. A failed select makes
    // value() throw instead of passing for an empty table.
    std::wstring Names() {
        std::wstring names;
        const Rows rows = database.TrySelect(L"SELECT name FROM takes ORDER BY name").value();
        for (const Row& row : rows) {
            names += row.at(L"name");
        }
        return names;
    }

    // Members are destroyed in reverse order, so the database goes before the folder that holds
    // its file.
    const test::TempDir dir;
    const std::wstring path = dir.Wide(L"录 音's?.db");
    DALSQLite database{path, kCreate};
};

TEST_F(DalSqlite, ValuesAreDataWhateverTheyHold) {
    // Quotes, SQL text, a byte that is not valid UTF-8 and an embedded null have to come back
    // unchanged.
    const std::wstring name = L"录'); DROP TABLE takes; --\"" + Utf8ToWide("\xFF") + L'\0' + L"end";
    const Row named = {{L"name", name}};
    // One result per row: the second is a duplicate and the third is empty, but the fourth is
    // still inserted after these failures.
    EXPECT_THAT(database.Insert(L"takes", {named, named, {}, {{L"name", L"b"}}}),
                ElementsAre(true, false, false, true));
    EXPECT_EQ(database.SelectWhere(L"takes", {}, named, L"=", true), (Rows{{{L"name", name}, {L"size", L""}}}));
    EXPECT_THAT(database.Update(L"takes", {{{L"size", L"5"}}}, named, L"=", true), ElementsAre(true));
    // Both columns are called x and a row holds one value per name, so the later one, size,
    // remains. The row b has no size and is filtered out.
    EXPECT_EQ(database.Select(L"SELECT name AS x, size AS x FROM takes WHERE size"), (Rows{{{L"x", L"5"}}}));
    // The first condition matches no row and still counts as success, whereas an empty condition
    // is refused, so it cannot empty the table.
    EXPECT_THAT(database.Delete(L"takes", {{{L"name", L"' OR ''='"}}, {}, named}, true),
                ElementsAre(true, false, true));
    EXPECT_EQ(Names(), L"b");
}

TEST_F(DalSqlite, JoinsConditionsAsAsked) {
    ASSERT_TRUE(database.Exec(L"INSERT INTO takes VALUES ('a', 9); INSERT INTO takes VALUES ('b', 10), ('c', 11)"));
    const Row conditions = {{L"name", L"b"}, {L"size", L"9"}};
    // The flag true joins the conditions with AND: only c passes both name > b and size > 9. The 9
    // arrives as text but has to compare as a number.
    EXPECT_EQ(database.SelectWhere(L"takes", {{L"size", L""}}, conditions, L">", true), (Rows{{{L"size", L"11"}}}));
    // With false the conditions are joined with OR, so a matches by its size and b by its name.
    EXPECT_EQ(database.SelectWhere(L"takes", {}, conditions, L"LIKE", false).size(), 2U);
    EXPECT_THAT(database.Update(L"takes", {{{L"size", L"0"}}}, {{L"size", L"9"}}, L"", true), ElementsAre(false));
    database.Delete(L"takes", {conditions}, true);
    EXPECT_EQ(Names(), L"abc");
    database.Delete(L"takes", {conditions}, false);
    EXPECT_EQ(Names(), L"c");
}

TEST_F(DalSqlite, AFailedSelectIsNotAnEmptyTable) {
    EXPECT_EQ(database.TrySelect(L"SELECT * FROM takes"), Rows());
    const std::string sound = test::ReadFile(ToPath(path));
    // Garbage, half a database and an empty file. SQLite takes an empty file for a database
    // without tables, so the last case also shows that an existing file is not given the table.
    for (const std::string& bytes : {std::string(5000, 'x'), sound.substr(0, sound.size() / 2), std::string()}) {
        test::WriteFile(ToPath(path), bytes);
        DALSQLite damaged(path, kCreate);
        EXPECT_EQ(damaged.TrySelect(L"SELECT * FROM takes"), std::nullopt);
        EXPECT_EQ(damaged.Select(L"SELECT * FROM takes"), Rows());
        EXPECT_THAT(damaged.Insert(L"takes", {{{L"name", L"a"}}}), ElementsAre(false));
        EXPECT_EQ(test::ReadFile(ToPath(path)), bytes);
    }
}

TEST_F(DalSqlite, AFileThatMayNotBeReadIsKept) {
    database.Insert(L"takes", {{{L"name", L"a"}}});
    permissions(ToPath(path), std::filesystem::perms::none);
    // Root may read a file whatever its permissions, so the check has to run without those rights.
    test::RunUnprivileged([&] { EXPECT_EQ(DALSQLite(path, kCreate).TrySelect(L"SELECT * FROM takes"), std::nullopt); });
    permissions(ToPath(path), std::filesystem::perms::owner_all);
    EXPECT_EQ(Names(), L"a");
}

TEST_F(DalSqlite, ATransactionIsAllOrNothing) {
    // Replaces the table's content and ignores the results of its own statements, so a failed
    // insert has to be noticed by Transact itself. The verdict can still veto a transaction that
    // went well.
    const auto replaceWith = [&](
                                 const Rows& rows, const std::function<bool()>& verdict = [] { return true; }) {
        return database.Transact([&](DALSQLite& transaction) {
            transaction.Exec(L"DELETE FROM takes");
            transaction.Insert(L"takes", rows);
            return verdict();
        });
    };
    const Row a = {{L"name", L"a"}};
    const Row b = {{L"name", L"b"}};
    EXPECT_TRUE(replaceWith({a}));
    EXPECT_FALSE(replaceWith({b, b}));
    // While the transaction is open, the outer database still sees the old row and cannot write.
    EXPECT_FALSE(replaceWith({b}, [&] {
        EXPECT_EQ(Names(), L"a");
        EXPECT_FALSE(database.Exec(L"DELETE FROM takes"));
        return false;
    }));
    EXPECT_THROW(replaceWith({b}, []() -> bool { throw std::runtime_error("stop"); }), std::runtime_error);
    // The comma keeps the temporary FullDisk alive until the transaction is over. The long name
    // alone needs more than the limit of 20000.
    EXPECT_FALSE((test::FullDisk(20000), replaceWith({{{L"name", std::wstring(50000, L'x')}}, b})));
    EXPECT_EQ(Names(), L"a");
}

TEST_F(DalSqlite, AFailedCreationThrowsAndLeavesNoFile) {
    // In the first case a valid statement precedes the bad one, so the file that was begun has to
    // be removed again.
    for (const std::wstring& bad : {dir.Wide(L"new.db"), dir.Wide(L"missing/new.db"), std::wstring()}) {
        EXPECT_THAT([&] { DALSQLite(bad, L"CREATE TABLE a (x); nonsense"); },
                    ThrowsMessage<std::runtime_error>(StrEq("创建数据库表异常")));
        EXPECT_FALSE(FileExists(bad));
    }
}

TEST_F(DalSqlite, TheDefaultDatabaseLiesInTheDataFolder) {
    DALSQLite common(true);
    EXPECT_TRUE(FileExists(GetDataFolder() + L"common.db"));
    EXPECT_EQ(common.TrySelect(L"SELECT ClientFileID, ConfigData FROM FilesRecord"), Rows());
    EXPECT_NO_THROW(common.Open());

    DALSQLite none(false);
    EXPECT_FALSE(none.Exec(kCreate));
    EXPECT_THAT([&] { none.Open(); }, ThrowsMessage<std::runtime_error>(StrEq("打开数据库连接失败")));
}

} // namespace
} // namespace mivo
