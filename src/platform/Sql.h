// Sql: SQLite databases. Values from data are always bound parameters; errors
// come back as values carrying SQLite's message, never as a crash.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

struct SqlNull {
    bool operator==(const SqlNull&) const = default;
};
using SqlBlob = std::vector<std::uint8_t>;
using SqlValue = std::variant<SqlNull, std::int64_t, double, std::string, SqlBlob>;

struct SqlError {
    int code = 0;         // SQLite result code
    std::string message;  // sqlite3_errmsg text
};

struct SqlStatus {
    bool ok = true;
    SqlError error;
    explicit operator bool() const { return ok; }
};

struct SqlRow {
    std::shared_ptr<const std::vector<std::string>> columns;
    std::vector<SqlValue> values;

    // The value of a named column, or nothing when there is no such column.
    const SqlValue* get(std::string_view column) const;
};

struct SqlRows {
    SqlStatus status;
    std::vector<SqlRow> rows;
};

struct SqlOpenOptions {
    bool create = true;
    bool writeAheadLog = true;  // WAL with synchronous NORMAL (OFF while writes do not wait for the disk)
    int busyTimeoutMs = 2000;
    // A database made by stageDatabase and not in place yet: its journal in
    // memory and no syncs (open it with create off).
    bool staged = false;
};

class SqlStatement;

// Makes a new database at `path` that holds `schema` (SQL of the program's
// own) and is in WAL mode already, the way an atomic write makes a file:
// built under a temporary name without waiting for the disk, synced once,
// then renamed into place (platform::commitNewFile). Never replaces a file
// that is there: answers false then, as for any failure, leaving nothing.
bool createDatabase(const std::filesystem::path& path, std::string_view schema, SqlError* error = nullptr);
// The two halves of createDatabase, for a database filled before it is put
// in place. stageDatabase makes it under a temporary name beside `path`
// (answered) without waiting for the disk; placeDatabase puts a staged
// database, closed, in place in WAL mode with its one sync. Both answer
// nothing or false on failure, leaving nothing behind.
std::optional<std::filesystem::path> stageDatabase(const std::filesystem::path& path, std::string_view schema,
                                                   SqlError* error = nullptr);
bool placeDatabase(const std::filesystem::path& temporary, const std::filesystem::path& path,
                   SqlError* error = nullptr);

class SqlDatabase {
public:
    // Opens (or creates) a database file; ":memory:" works too.
    static std::unique_ptr<SqlDatabase> open(const std::filesystem::path& path, SqlError* error = nullptr,
                                             SqlOpenOptions options = {});
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Runs SQL text of the program's own (no values from data in it).
    SqlStatus exec(std::string_view sql);
    // Prepares once, binds `params` to ?1..?n, runs and collects every row.
    SqlRows query(std::string_view sql, const std::vector<SqlValue>& params = {});
    std::unique_ptr<SqlStatement> prepare(std::string_view sql, SqlError* error = nullptr);
    std::int64_t lastInsertRowId() const;
    int changes() const;
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() { return db_; }

private:
    explicit SqlDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// A prepared statement, reused across runs: bind, step through rows, reset.
class SqlStatement {
public:
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds ?1..?n (resets the statement first).
    SqlStatus bind(const std::vector<SqlValue>& params);
    SqlStatus bind(int index, const SqlValue& value);  // 1-based
    // Runs to completion and answers every row; leaves the statement reset.
    SqlRows run();
    // Row-by-row: answers true while a row is available.
    bool step(SqlStatus* status = nullptr);
    SqlValue column(int index) const;
    int columnCount() const;
    std::string columnName(int index) const;
    void reset();

private:
    friend class SqlDatabase;
    SqlStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    sqlite3* db_;
    sqlite3_stmt* statement_;
};

}  // namespace platform
