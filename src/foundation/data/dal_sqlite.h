#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace mivo {

/// Access to one SQLite file. Each statement has a connection of its own, so threads share nothing and the file is not
/// held between calls; a statement that meets another connection's lock fails at once.
///
/// Table names, column names and operators go into the SQL as they are, and must come from code. Values are bound as
/// text, so they may hold anything.
class DALSQLite {
public:
    /// Column name to value. NULL reads as an empty text.
    using Row = std::map<std::wstring, std::wstring>;
    using Rows = std::vector<Row>;
    /// Gets its argument, the column count, the values (null for NULL) and the names; returns 0 to go on.
    using RowCallback = int (*)(void*, int, char**, char**);

    /// Creates a missing file with `createSql`. Throws std::runtime_error, leaving no file, when that fails.
    DALSQLite(std::wstring path, std::wstring createSql);

    /// With the flag, the table FilesRecord in "<baseName>.db" or "common.db" of the data folder. Without it, no
    /// database: every statement fails. (A template, so that a path literal is never taken for the flag.)
    explicit DALSQLite(std::same_as<bool> auto useDefault, const std::wstring& baseName = {}) {
        if (useDefault) {
            CreateDefault(baseName);
        }
    }

    virtual ~DALSQLite() = default;

    /// Runs one or more statements, up to the first that fails.
    bool Exec(const std::wstring& sql, RowCallback callback = nullptr, void* argument = nullptr);

    /// Nothing when the query fails, which an empty table does not.
    std::optional<Rows> TrySelect(const std::wstring& sql);
    /// No rows when the query fails.
    Rows Select(const std::wstring& sql);

    // One statement and one result for each element of the vector. Conditions are joined by AND or else by OR.
    std::vector<bool> Insert(const std::wstring& table, const Rows& rows);
    /// An empty set of conditions fails; it does not delete everything.
    std::vector<bool> Delete(const std::wstring& table, const Rows& conditionSets, bool joinWithAnd);
    /// Without conditions, every row is updated.
    std::vector<bool> Update(const std::wstring& table, const Rows& newValues, const Row& conditions,
                             const std::wstring& comparison, bool joinWithAnd);

    /// The columns that are the keys of `columns`, or all of them when it is empty.
    std::optional<Rows> TrySelectWhere(const std::wstring& table, const Row& columns, const Row& conditions,
                                       const std::wstring& comparison, bool joinWithAnd);
    Rows SelectWhere(const std::wstring& table, const Row& columns, const Row& conditions,
                     const std::wstring& comparison, bool joinWithAnd);

    /// Makes one transaction of the statements that `work` runs on the object that it is given. It is committed only
    /// when all of them succeed and `work` returns true; otherwise, and on an exception, the file stays as it was.
    bool Transact(const std::function<bool(DALSQLite&)>& work);

    /// A connection for the caller's own use, held until Close(). Throws std::runtime_error when none can be opened.
    sqlite3& Open();
    void Close();

private:
    struct ConnectionDeleter {
        void operator()(sqlite3* connection) const noexcept;
    };
    using ConnectionPtr = std::unique_ptr<sqlite3, ConnectionDeleter>;
    class Statement;

    void CreateDefault(const std::wstring& baseName);
    void EnsureDatabase();
    ConnectionPtr Connect() const;
    bool WithConnection(const std::function<bool(sqlite3*)>& use);
    std::optional<Rows> Run(const Statement& statement);

    std::wstring createSql_;
    std::wstring path_;
    ConnectionPtr held_;
    /// Only in the object that Transact() hands out, where every statement uses it.
    ConnectionPtr transaction_;
    bool transactionFailed_ = false;
};

} // namespace mivo
