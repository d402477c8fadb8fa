#include "foundation/data/dal_sqlite.h"

#include <sqlite3.h>

#include <stdexcept>

#include "foundation/files/data_paths.h"
#include "foundation/files/folders.h"
#include "foundation/text/encoding.h"
#include "platform/os/file_io.h"

namespace mivo {
namespace {

constexpr const wchar_t* kDefaultTable =
    L"CREATE TABLE FilesRecord ("
    L"ClientFileID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, "
    L"FileName VARCHAR NOT NULL, "
    L"FullPath VARCHAR(512) NOT NULL, "
    L"Size INTEGER NOT NULL, "
    L"LastModifyTime VARCHAR NOT NULL, "
    L"Extension VARCHAR NOT NULL, "
    L"IconFile TEXT, "
    L"ConfigData TEXT);";

struct PreparedDeleter {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using PreparedPtr = std::unique_ptr<sqlite3_stmt, PreparedDeleter>;

std::wstring ColumnList(const DALSQLite::Row& row) {
    std::wstring list;
    for (const auto& [column, value] : row) {
        list += (list.empty() ? L"" : L", ") + column;
    }
    return list;
}

DALSQLite::Row ReadRow(sqlite3_stmt* statement) {
    DALSQLite::Row row;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const char* name = sqlite3_column_name(statement, column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        row[Utf8ToWide(name ? name : "")] = text ? Utf8ToWide({text, size}) : L"";
    }
    return row;
}

} // namespace

/// SQL text and the values of its parameters.
class DALSQLite::Statement {
public:
    explicit Statement(std::wstring sql) : sql_(std::move(sql)) {}

    Statement& Add(const std::wstring& sql) {
        sql_ += sql;
        return *this;
    }

    /// Adds a parameter for each entry: "?", or "column comparison ?" when there is a comparison.
    Statement& AddValues(const Row& row, const std::wstring& comparison, const wchar_t* joint) {
        const wchar_t* before = L"";
        for (const auto& [column, value] : row) {
            sql_ += before;
            if (!comparison.empty()) {
                sql_.append(column).append(L" ").append(comparison).append(L" ");
            }
            sql_ += L'?';
            values_.push_back(WideToUtf8(value));
            before = joint;
        }
        return *this;
    }

    Statement& Where(const Row& conditions, const std::wstring& comparison, bool joinWithAnd) {
        // The blank makes a missing comparison a syntax error, not a test of the bare value.
        return Add(conditions.empty() ? L"" : L" WHERE ")
            .AddValues(conditions, comparison + L' ', joinWithAnd ? L" AND " : L" OR ");
    }

    bool Run(sqlite3* connection, Rows& rows) const {
        const std::string sql = WideToUtf8(sql_ + L';');
        for (const char* rest = sql.c_str(); *rest != '\0';) {
            sqlite3_stmt* next = nullptr;
            const int result = sqlite3_prepare_v2(connection, rest, -1, &next, &rest);
            const PreparedPtr prepared(next);
            if (result != SQLITE_OK || (prepared && !Step(prepared.get(), rows))) {
                return false;
            }
        }
        return true;
    }

private:
    bool Step(sqlite3_stmt* prepared, Rows& rows) const {
        int index = 0;
        for (const std::string& value : values_) {
            if (sqlite3_bind_text64(prepared, ++index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8) !=
                SQLITE_OK) {
                return false;
            }
        }
        int result = SQLITE_OK;
        while ((result = sqlite3_step(prepared)) == SQLITE_ROW) {
            rows.push_back(ReadRow(prepared));
        }
        return result == SQLITE_DONE;
    }

    std::wstring sql_;
    std::vector<std::string> values_;
};

void DALSQLite::ConnectionDeleter::operator()(sqlite3* connection) const noexcept {
    sqlite3_close_v2(connection); // Rolls an open transaction back.
}

DALSQLite::DALSQLite(std::wstring path, std::wstring createSql)
    : createSql_(std::move(createSql)), path_(std::move(path)) {
    EnsureDatabase();
}

bool DALSQLite::Exec(const std::wstring& sql, RowCallback callback, void* argument) {
    return WithConnection([&](sqlite3* connection) {
        return sqlite3_exec(connection, WideToUtf8(sql).c_str(), callback, argument, nullptr) == SQLITE_OK;
    });
}

std::optional<DALSQLite::Rows> DALSQLite::TrySelect(const std::wstring& sql) {
    return Run(Statement(sql));
}

DALSQLite::Rows DALSQLite::Select(const std::wstring& sql) {
    return TrySelect(sql).value_or(Rows());
}

std::vector<bool> DALSQLite::Insert(const std::wstring& table, const Rows& rows) {
    std::vector<bool> results;
    for (const Row& row : rows) {
        Statement statement(L"INSERT INTO " + table + L" (" + ColumnList(row) + L") VALUES (");
        results.push_back(Run(statement.AddValues(row, L"", L", ").Add(L")")).has_value());
    }
    return results;
}

std::vector<bool> DALSQLite::Delete(const std::wstring& table, const Rows& conditionSets, bool joinWithAnd) {
    std::vector<bool> results;
    for (const Row& conditions : conditionSets) {
        // WHERE is always there, so SQLite rejects a delete without conditions.
        Statement statement(L"DELETE FROM " + table + L" WHERE ");
        results.push_back(Run(statement.AddValues(conditions, L"=", joinWithAnd ? L" AND " : L" OR ")).has_value());
    }
    return results;
}

std::vector<bool> DALSQLite::Update(const std::wstring& table, const Rows& newValues, const Row& conditions,
                                    const std::wstring& comparison, bool joinWithAnd) {
    std::vector<bool> results;
    for (const Row& values : newValues) {
        Statement statement(L"UPDATE " + table + L" SET ");
        statement.AddValues(values, L"=", L", ").Where(conditions, comparison, joinWithAnd);
        results.push_back(Run(statement).has_value());
    }
    return results;
}

std::optional<DALSQLite::Rows> DALSQLite::TrySelectWhere(const std::wstring& table, const Row& columns,
                                                         const Row& conditions, const std::wstring& comparison,
                                                         bool joinWithAnd) {
    Statement statement(L"SELECT " + (columns.empty() ? L"*" : ColumnList(columns)) + L" FROM " + table);
    return Run(statement.Where(conditions, comparison, joinWithAnd));
}

DALSQLite::Rows DALSQLite::SelectWhere(const std::wstring& table, const Row& columns, const Row& conditions,
                                       const std::wstring& comparison, bool joinWithAnd) {
    return TrySelectWhere(table, columns, conditions, comparison, joinWithAnd).value_or(Rows());
}

bool DALSQLite::Transact(const std::function<bool(DALSQLite&)>& work) {
    if (transaction_) {
        return WithConnection([&](sqlite3*) { return work(*this) && !transactionFailed_; });
    }
    DALSQLite inner(false);
    inner.path_ = path_;
    inner.transaction_ = Connect();
    return inner.transaction_ && inner.Exec(L"BEGIN IMMEDIATE") && work(inner) && inner.Exec(L"COMMIT");
}

sqlite3& DALSQLite::Open() {
    Close();
    held_ = Connect();
    if (!held_) {
        throw std::runtime_error("打开数据库连接失败");
    }
    return *held_;
}

void DALSQLite::Close() {
    held_.reset();
}

void DALSQLite::CreateDefault(const std::wstring& baseName) {
    createSql_ = kDefaultTable;
    path_ = GetDataFolder() + (baseName.empty() ? L"common" : baseName) + L".db";
    CreateDirectories(GetDataFolder());
    EnsureDatabase();
}

void DALSQLite::EnsureDatabase() {
    const std::error_code error = os::CreateNewFile(ToPath(path_));
    if (error == std::errc::file_exists || (!error && Exec(createSql_))) {
        return;
    }
    if (std::error_code ignored; !error) {
        // A file without its tables would be taken for a sound one at the next start.
        std::filesystem::remove(ToPath(path_), ignored);
    }
    throw std::runtime_error("创建数据库表异常");
}

DALSQLite::ConnectionPtr DALSQLite::Connect() const {
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (path_.empty()) {
        return nullptr; // SQLite would open a temporary database, and whatever is stored in it would be lost.
    }
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(WideToUtf8(path_).c_str(), &opened, kFlags, nullptr);
    ConnectionPtr connection(opened);
    return result == SQLITE_OK ? std::move(connection) : nullptr;
}

bool DALSQLite::WithConnection(const std::function<bool(sqlite3*)>& use) {
    if (!transaction_) {
        const ConnectionPtr connection = Connect();
        return connection && use(connection.get());
    }
    // Nothing runs after a failure: SQLite may have rolled back, and would then commit each later statement by itself.
    transactionFailed_ = transactionFailed_ || !use(transaction_.get());
    return !transactionFailed_;
}

std::optional<DALSQLite::Rows> DALSQLite::Run(const Statement& statement) {
    Rows rows;
    if (!WithConnection([&](sqlite3* connection) { return statement.Run(connection, rows); })) {
        return std::nullopt;
    }
    return rows;
}

} // namespace mivo
