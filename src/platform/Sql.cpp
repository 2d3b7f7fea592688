// Sql: a thin layer over SQLite. Statements are prepared and values bound as
// parameters; every failure comes back as an SqlError with SQLite's message.
#include "platform/Sql.h"

#include <fcntl.h>
#include <unistd.h>

#include <sqlite3.h>

#include <climits>

#include "platform/Files.h"

namespace platform {

namespace {

// With a handle, the text is that connection's latest error, so this must run before any further
// call on it. Without one, as when SQLite could not allocate a connection, only the general text
// for `code` is left.
SqlError errorFrom(sqlite3* db, int code) {
    SqlError error;
    error.code = code;
    error.message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return error;
}

SqlStatus failure(SqlError error) {
    SqlStatus status;
    status.ok = false;
    status.error = std::move(error);
    return status;
}

SqlStatus failure(int code, std::string message) {
    return failure(SqlError{code, std::move(message)});
}

// There is no connection left to ask for a message, so code and text are fixed; exec and prepare
// both answer with this once close() has run.
SqlStatus closedDatabase() { return failure(SQLITE_MISUSE, "the database is closed"); }

// Callers that only need success or failure may pass a null target.
void setError(SqlError* target, SqlError error) {
    if (target != nullptr) *target = std::move(error);
}

}  // namespace

// Scans by exact, case-sensitive name, and the first of several equal names wins. Null means the
// row has no such column; an SQL NULL comes back as a pointer to an SqlNull value. The pointer
// reaches into this row's `values`, so it must not outlive them.
const SqlValue* SqlRow::get(std::string_view column) const {
    if (!columns) return nullptr;
    for (size_t i = 0; i < columns->size() && i < values.size(); ++i) {
        if ((*columns)[i] == column) return &values[i];
    }
    return nullptr;
}

// --- a new database ---

namespace {

// Runs `sql` on the database file at `path` (no values from data in it).
SqlStatus runOnFile(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE the file has to exist already; stageDatabase makes it beforehand
    // with its own mode.
    int code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    SqlStatus status;
    if (code != SQLITE_OK) {
        status = failure(errorFrom(raw, code));
    } else {
        char* message = nullptr;
        code = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &message);
        // The text is copied into the status before sqlite3_free releases it on the next line.
        if (code != SQLITE_OK) status = failure(code, message != nullptr ? message : sqlite3_errmsg(raw));
        sqlite3_free(message);
    }
    // A failed open can still leave a handle to close, and closing null does nothing, so both
    // paths come through here. An earlier error is kept over one from closing. The handle is gone
    // after a successful close, hence sqlite3_errstr rather than sqlite3_errmsg.
    code = sqlite3_close(raw);
    if (status.ok && code != SQLITE_OK) status = failure(code, sqlite3_errstr(code));
    return status;
}

// The file is not in place yet, so nothing needs a journal or a sync.
constexpr const char* kWithoutJournalOrSync = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; ";

}  // namespace

// Builds the schema in a temporary sibling and returns its path, leaving `path` itself untouched.
// On success the file belongs to the caller, who passes it on to placeDatabase; if the schema
// fails, the file is deleted here.
std::optional<std::filesystem::path> stageDatabase(const std::filesystem::path& path, std::string_view schema,
                                                   SqlError* error) {
    if (path.empty() || path == ":memory:" || fileExists(path)) {
        setError(error, SqlError{SQLITE_CANTOPEN, "a database is there already: " + path.string()});
        return std::nullopt;
    }
    const std::filesystem::path temporary = temporarySiblingOf(path);
    // O_EXCL ensures the file is newly made, with mode 0600 before any content goes in. SQLite
    // takes the empty file as an empty database.
    const int made = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0) {
        setError(error, SqlError{SQLITE_CANTOPEN, "cannot create " + temporary.string()});
        return std::nullopt;
    }
    ::close(made);
    SqlStatus built = runOnFile(temporary, kWithoutJournalOrSync + ("BEGIN; " + std::string(schema) + "; COMMIT;"));
    if (!built) {
        ::unlink(temporary.c_str());
        setError(error, built.error);
        return std::nullopt;
    }
    return temporary;
}

// WAL mode is recorded in the database file, so switching before commitNewFile means the file
// first appears under its final name already in that mode.
bool placeDatabase(const std::filesystem::path& temporary, const std::filesystem::path& path, SqlError* error) {
    if (SqlStatus logged = runOnFile(temporary, kWithoutJournalOrSync + std::string("PRAGMA journal_mode=WAL;")); !logged) {
        ::unlink(temporary.c_str());
        setError(error, logged.error);
        return false;
    }
    std::string why;
    if (!commitNewFile(temporary, path, &why)) {
        setError(error, SqlError{SQLITE_CANTOPEN, why});
        return false;
    }
    return true;
}

bool createDatabase(const std::filesystem::path& path, std::string_view schema, SqlError* error) {
    auto temporary = stageDatabase(path, schema, error);
    // When staging fails, `error` is already set and placeDatabase is not reached.
    return temporary && placeDatabase(*temporary, path, error);
}

// --- SqlDatabase ---

std::unique_ptr<SqlDatabase> SqlDatabase::open(const std::filesystem::path& path, SqlError* error,
                                               SqlOpenOptions options) {
    // A link in the database's place is never written through.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    if (options.create) flags |= SQLITE_OPEN_CREATE;
    sqlite3* raw = nullptr;
    // SQLite makes new files 0644 and its journals after the database's
    // mode: a new database is made 0600 first, the player's alone.
    if (options.create && path != ":memory:" && !path.empty()) {
        // O_EXCL leaves an existing file and its mode alone. A failure here is not reported, as
        // sqlite3_open_v2 below makes its own attempt on the path.
        const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made >= 0) ::close(made);
    }
    int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    if (code != SQLITE_OK) {
        // The extended code tells a link (SQLITE_CANTOPEN_SYMLINK) from a missing file.
        setError(error, errorFrom(raw, raw != nullptr ? sqlite3_extended_errcode(raw) : code));
        sqlite3_close_v2(raw);
        return nullptr;
    }
    // From here error codes are the extended ones: a broken UNIQUE constraint gives 2067, not 19.
    // The primary code is the low byte, 2067 & 0xff = 19.
    sqlite3_extended_result_codes(raw, 1);
    // Set before the first statement, so that the schema read below already waits for another
    // connection's lock.
    sqlite3_busy_timeout(raw, options.busyTimeoutMs);
    // The object owns the handle from here on, so the early returns below close it through the
    // destructor.
    std::unique_ptr<SqlDatabase> database(new SqlDatabase(raw));

    // Reading the schema proves the file is a database: sqlite3_open_v2 alone
    // accepts any file and only fails on first use.
    if (SqlStatus status = database->exec("SELECT count(*) FROM sqlite_master"); !status) {
        setError(error, status.error);
        return nullptr;
    }
    // `staged` wins over `writeAheadLog` when both are set.
    if (options.staged) {
        // A crash throws a staged file away whole: it needs no journal on disk and no syncs.
        if (SqlStatus status = database->exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"); !status) {
            setError(error, status.error);
            return nullptr;
        }
    } else if (options.writeAheadLog && path != ":memory:") {
        SqlStatus status = database->exec(writesWaitForDisk() ? "PRAGMA synchronous=NORMAL; PRAGMA journal_mode=WAL;"
                                                              : "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;");
        if (!status) {
            setError(error, status.error);
            return nullptr;
        }
    }
    return database;
}

SqlDatabase::~SqlDatabase() { close(); }

void SqlDatabase::close() {
    if (db_ == nullptr) return;
    // close_v2 defers the real close until statements still alive are finalised.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlStatus SqlDatabase::exec(std::string_view sql) {
    if (db_ == nullptr) return closedDatabase();
    // sqlite3_exec needs a terminated string, which a string_view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (code == SQLITE_OK) return {};
    std::string why = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return failure(code, why);
}

// The statement is finalised on return, but the rows hold copies of their values and stay usable.
SqlRows SqlDatabase::query(std::string_view sql, const std::vector<SqlValue>& params) {
    SqlRows result;
    SqlError error;
    auto statement = prepare(sql, &error);
    if (!statement) {
        result.status = failure(error);
        return result;
    }
    result.status = statement->bind(params);
    if (!result.status) return result;
    return statement->run();
}

// Compiles only the first statement of `sql`: of "SELECT 1; SELECT 2" the second part is ignored.
// Text with several statements belongs in exec.
std::unique_ptr<SqlStatement> SqlDatabase::prepare(std::string_view sql, SqlError* error) {
    if (db_ == nullptr) {
        setError(error, closedDatabase().error);
        return nullptr;
    }
    if (sql.size() > static_cast<size_t>(INT_MAX)) {
        setError(error, SqlError{SQLITE_TOOBIG, "the statement is too long"});
        return nullptr;
    }
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    if (code != SQLITE_OK) {
        setError(error, errorFrom(db_, code));
        sqlite3_finalize(raw);
        return nullptr;
    }
    if (raw == nullptr) {  // only white space or comments
        setError(error, SqlError{SQLITE_MISUSE, "the statement is empty"});
        return nullptr;
    }
    return std::unique_ptr<SqlStatement>(new SqlStatement(db_, raw));
}

std::int64_t SqlDatabase::lastInsertRowId() const {
    return db_ != nullptr ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqlDatabase::changes() const { return db_ != nullptr ? sqlite3_changes(db_) : 0; }

// --- SqlStatement ---

SqlStatement::~SqlStatement() { sqlite3_finalize(statement_); }

SqlStatus SqlStatement::bind(const std::vector<SqlValue>& params) {
    // SQLite refuses to bind to a statement that is part-way through its rows.
    reset();
    sqlite3_clear_bindings(statement_);
    // This is the highest parameter number, not a count of places: "?5" alone asks for 5 values.
    int expected = sqlite3_bind_parameter_count(statement_);
    if (static_cast<int>(params.size()) != expected) {
        return failure(SQLITE_RANGE, "the statement takes " + std::to_string(expected) + " parameters, " +
                                         std::to_string(params.size()) + " given");
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to parameter 1.
        if (SqlStatus status = bind(static_cast<int>(i) + 1, params[i]); !status) return status;
    }
    return {};
}

SqlStatus SqlStatement::bind(int index, const SqlValue& value) {
    int code = SQLITE_OK;
    if (std::holds_alternative<SqlNull>(value)) {
        code = sqlite3_bind_null(statement_, index);
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        code = sqlite3_bind_int64(statement_, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        code = sqlite3_bind_double(statement_, index, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the value may be gone before
        // the statement runs. The explicit size keeps zero bytes inside the text.
        code = sqlite3_bind_text64(statement_, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* blob = std::get_if<SqlBlob>(&value)) {
        // A null pointer would bind NULL instead of an empty blob.
        static const std::uint8_t kEmpty = 0;
        const void* bytes = blob->empty() ? &kEmpty : blob->data();
        code = sqlite3_bind_blob64(statement_, index, bytes, blob->size(), SQLITE_TRANSIENT);
    }
    if (code != SQLITE_OK) return failure(errorFrom(db_, code));
    return {};
}

// Reads all rows into memory, sharing one list of column names between them. After a failure
// part-way, the rows read so far stay in the result, so check `status` before relying on them.
// Bindings survive the final reset, and the statement can run again.
SqlRows SqlStatement::run() {
    SqlRows result;
    auto columns = std::make_shared<std::vector<std::string>>();
    int count = columnCount();
    columns->reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) columns->push_back(columnName(i));

    SqlStatus status;
    while (step(&status)) {
        SqlRow row;
        row.columns = columns;
        row.values.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) row.values.push_back(column(i));
        result.rows.push_back(std::move(row));
    }
    result.status = status;
    reset();
    return result;
}

// False means either the end or a failure; only `status` tells them apart, and it is left
// untouched while rows come.
bool SqlStatement::step(SqlStatus* status) {
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (status != nullptr) {
        *status = code == SQLITE_DONE ? SqlStatus{} : failure(errorFrom(db_, code));
    }
    return false;
}

// Valid only after step() returned true. Columns count from 0, unlike the parameters of bind.
SqlValue SqlStatement::column(int index) const {
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(statement_, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement_, index);
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            // Asked after sqlite3_column_text, so that the size is that of the UTF-8 form just
            // fetched, without its terminator.
            int size = sqlite3_column_bytes(statement_, index);
            return std::string(text != nullptr ? text : "", static_cast<size_t>(size));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
            int size = sqlite3_column_bytes(statement_, index);
            // SQLite gives a null pointer for a blob of zero length; it comes back as an empty
            // SqlBlob and stays distinct from SqlNull.
            return bytes != nullptr ? SqlBlob(bytes, bytes + size) : SqlBlob{};
        }
        default:
            return SqlNull{};
    }
}

int SqlStatement::columnCount() const { return sqlite3_column_count(statement_); }

std::string SqlStatement::columnName(int index) const {
    const char* name = sqlite3_column_name(statement_, index);
    return name != nullptr ? name : "";
}

// The result is ignored because sqlite3_reset repeats the error of the last step, which step() has
// already handed out.
void SqlStatement::reset() { sqlite3_reset(statement_); }

}  // namespace platform
