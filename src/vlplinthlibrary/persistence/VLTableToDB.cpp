// VLTableToDB: tables as JSON rows of "tables.db" (see the header).
#include "vlplinthlibrary/persistence/VLTableToDB.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

namespace fs = std::filesystem;
using nlohmann::json;

// Stores each table as JSON text in one row of a shared database, keyed by file name. Reads,
// writes and recovery go through open, which connects class_ to the database of the requested
// directory, and then mostly through findRow. Failures are sorted into two kinds throughout: a
// damaged database may be moved aside, while one that is only out of reach is left alone and the
// call fails. Since class_ is shared by all directories, each operation opens its own directory
// before it touches a row.
VLTableToDB::VLTableToDB(Context& context) : context_(context) {
    RecordClassOptions options;
    options.dbFilename = kDatabaseFile;
    // UNIQUE on file is what the ON CONFLICT(file) clause in write relies on; SQLite rejects that
    // clause without a matching unique constraint.
    options.sqlCreate =
        "CREATE TABLE IF NOT EXISTS tabletodb (id INTEGER PRIMARY KEY, file CHAR UNIQUE NOT NULL, content CHAR)";
    class_ = context.get<VLRecords>().persistent("TableToDB", options);
    class_->hasP("file", {AttributeType::Text});
    class_->hasP("content", {AttributeType::Any});
}

// Answers true only with a usable connection. A plain read passes neither forWrite nor keptAside,
// so it moves nothing. With keptAside, a damaged database is moved and its recovery name handed
// back, but the answer stays false. With forWrite, the connection is tried once more after the
// move, so the write can go into a fresh database.
bool VLTableToDB::open(platform::Directory directory, bool forWrite, std::optional<std::string>* keptAside,
                       bool* damagedOut) {
    auto& common = context_.get<VLTableToDiskCommon>();
    bool damaged = false;
    const bool opened = common.openConnectionWithDirectory(*class_, directory, &damaged);
    if (damagedOut != nullptr) *damagedOut = damaged;
    if (opened) return true;
    // Only a file SQLite calls damaged moves aside (once: the fresh database
    // opens next time). A locked, full or forbidden one stays where it is and
    // the write fails, so the player's data is never replaced by an empty file.
    bool keepingAside = forWrite || keptAside != nullptr;
    if (!damaged || !keepingAside || directory == platform::Directory::Resource) return false;
    std::optional<std::string> recovery = common.keepDamagedDatabaseAside(*class_, directory);
    if (keptAside != nullptr) *keptAside = recovery;
    // Without a recovery name the damaged file is still in place, so a write must not go on.
    if (!recovery || !forWrite) return false;
    return common.openConnectionWithDirectory(*class_, directory);
}

// Three outcomes: found with its record, not found with all flags false, or failed. Callers must
// look at failed before they take a missing row for an absent table.
VLTableToDB::Row VLTableToDB::findRow(std::string_view fileName) {
    Row row;
    try {
        auto records = class_->findBy("file", std::string(fileName));
        if (!records.empty()) {
            row.found = true;
            row.record = records.front();
        }
    } catch (const RecordError& error) {
        row.failed = true;
        row.damaged = error.isDamagedDatabase();
        storageReporter(context_).error(
            fmt::format("VLTableToDB: Error searching for file '{}': {}", fileName, error.what()));
    }
    return row;
}

TableRead VLTableToDB::readStored(const std::string& fileName, platform::Directory directory) {
    // Asked before opening, so that a directory without a database counts as nothing stored, not
    // as a failure.
    if (!context_.get<VLTableToDiskCommon>().hasDatabase(*class_, directory)) return TableRead::absent();
    // Only a damaged database is unreadable; one that cannot be opened or
    // searched just now (an I/O error, a lock, a full disk) is a failed read.
    bool damaged = false;
    if (!open(directory, false, nullptr, &damaged)) return damaged ? TableRead::unreadable() : TableRead::failed();
    Row row = findRow(fileName);
    if (row.failed) return row.damaged ? TableRead::unreadable() : TableRead::failed();
    if (!row.found) return TableRead::absent();
    json content = row.record->get("content");
    // A row exists but its content is NULL or not text. That is damage, not absence, so the
    // fallback in read does not replace it.
    if (!content.is_string()) return TableRead::unreadable();
    auto decoded = platform::decodeJson(content.get<std::string>());
    if (decoded.value) return TableRead::of(std::move(*decoded.value));
    storageReporter(context_).error(fmt::format("VLTableToDB: File '{}' is not a JSON file.", fileName));
    return TableRead::unreadable();
}

TableRead VLTableToDB::read(std::string_view fileName, platform::Directory directory,
                            const std::optional<StrategyDefault>& fallback) {
    TableLocation location = VLTableToDiskCommon::getDefaultParams(fileName, directory);
    TableRead result = readStored(location.fileName, location.directory);
    // Only a truly absent table takes the fallback; copying defaults over an unreadable or failed
    // one could destroy a save.
    if (fallback && result.status == TableReadStatus::Absent) {
        // Called without a fallback of its own, so the search ends after one step.
        TableRead defaults = read(fallback->fileName, fallback->directory.value_or(platform::Directory::Documents));
        if (defaults.ok()) {
            // The copy makes the next read find the table under its own name. The defaults are
            // answered even when this write fails.
            write(defaults.table, location.fileName, location.directory);
            return defaults;
        }
    }
    return result;
}

bool VLTableToDB::write(const json& table, std::string_view fileName, platform::Directory directory) {
    // A null table or the resource directory is a caller's mistake and throws; trouble with the
    // database answers false.
    if (table.is_null()) throw Error("VLTableToDB : write - table to write is nil!");
    TableLocation location = VLTableToDiskCommon::getDefaultParams(fileName, directory);
    if (location.directory == platform::Directory::Resource) throw Error("Can't write to ResourceDirectory");
    if (!open(location.directory, true)) return false;
    // One statement, prepared once per connection: inserts the row or
    // replaces its content, keeping its id.
    static const std::string kUpsert =
        "INSERT INTO tabletodb (file, content) VALUES (?1, ?2) "
        "ON CONFLICT(file) DO UPDATE SET content = excluded.content";
    try {
        class_->nrows(kUpsert, {location.fileName, platform::encodeJson(table)});
    } catch (const RecordError& error) {
        storageReporter(context_).error(
            fmt::format("VLTableToDB: Failed to write to '{}': {}", location.fileName, error.what()));
        return false;
    }
    return true;
}

// Answers a recovery name only when a copy exists under it. Damage moves the whole database; one
// bad row is copied to a file of its own and stays in the table until the next write replaces it.
std::optional<std::string> VLTableToDB::keepAside(std::string_view fileName, platform::Directory directory) {
    if (directory == platform::Directory::Resource) return std::nullopt;
    // A damaged database is kept aside whole: every table in it is then safe.
    std::optional<std::string> wholeDatabase;
    // wholeDatabase stays empty when the database is merely out of reach, so the caller learns
    // that nothing was kept.
    if (!open(directory, false, &wholeDatabase)) return wholeDatabase;
    Row row = findRow(fileName);
    // Damage found only by the search: the whole database goes aside too.
    if (row.damaged) return context_.get<VLTableToDiskCommon>().keepDamagedDatabaseAside(*class_, directory);
    // Also covers a search that failed without damage, since found is then false.
    if (!row.found) return std::nullopt;
    json content = row.record->get("content");
    // Text is copied exactly as stored, even if it does not decode; other content is encoded as
    // JSON first.
    std::string text = content.is_string() ? content.get<std::string>() : platform::encodeJson(content);
    auto& files = context_.files();
    std::optional<std::string> recovery = recoveryNameFor(files, fileName, directory);
    if (!recovery || !files.write(*recovery, text, directory)) return std::nullopt;
    return recovery;
}

bool VLTableToDB::makeDurable(platform::Directory directory) {
    auto& common = context_.get<VLTableToDiskCommon>();
    // The order matters: each step needs the one before it, and the checkpoint needs the open
    // connection. No database at all answers false as well.
    if (!common.hasDatabase(*class_, directory) || !common.placeNow(*class_, directory) || !open(directory, false))
        return false;
    try {
        // Commits under synchronous=NORMAL reach the disk at a checkpoint.
        class_->execute("PRAGMA wal_checkpoint(FULL)");
    } catch (const RecordError& error) {
        storageReporter(context_).error(fmt::format("VLTableToDB: Failed to checkpoint '{}': {}", kDatabaseFile, error.what()));
        return false;
    }
    return true;
}

// An empty list means the database was searched and holds no names; nullopt means there is no
// database or it could not be read. Callers must keep the two apart.
std::optional<std::vector<std::string>> VLTableToDB::storedNames(platform::Directory directory) {
    if (!context_.get<VLTableToDiskCommon>().hasDatabase(*class_, directory) || !open(directory, false))
        return std::nullopt;
    try {
        std::vector<std::string> names;
        for (const auto& record : class_->find()) {
            json name = record->get("file");
            if (name.is_string()) names.push_back(name.get<std::string>());
        }
        return names;
    } catch (const RecordError& error) {
        storageReporter(context_).error(fmt::format("VLTableToDB: Failed to list the stored names: {}", error.what()));
        return std::nullopt;
    }
}

}  // namespace vl
