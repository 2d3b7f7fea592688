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

VLTableToDB::VLTableToDB(Context& context) : context_(context) {
    RecordClassOptions options;
    options.dbFilename = kDatabaseFile;
    options.sqlCreate =
        "CREATE TABLE IF NOT EXISTS tabletodb (id INTEGER PRIMARY KEY, file CHAR UNIQUE NOT NULL, content CHAR)";
    class_ = context.get<VLRecords>().persistent("TableToDB", options);
    class_->hasP("file", {AttributeType::Text});
    class_->hasP("content", {AttributeType::Any});
}

bool VLTableToDB::open(platform::Directory directory, bool forWrite) {
    auto& common = context_.get<VLTableToDiskCommon>();
    if (common.openConnectionWithDirectory(*class_, directory)) return true;
    // A damaged database file is kept aside before a write starts a new one.
    if (!forWrite || !keepDatabaseAside(directory)) return false;
    return common.openConnectionWithDirectory(*class_, directory);
}

bool VLTableToDB::keepDatabaseAside(platform::Directory directory) {
    auto& files = context_.files();
    if (!files.exists(kDatabaseFile, directory)) return false;
    std::string recovery = recoveryNameFor(files, kDatabaseFile, directory);
    std::error_code code;
    fs::rename(files.pathFor(kDatabaseFile, directory), files.pathFor(recovery, directory), code);
    if (code) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::remove(files.pathFor(std::string(kDatabaseFile) + suffix, directory), code);
    }
    storageReporter(context_).error(fmt::format("TableToDB: unreadable database kept aside as '{}'", recovery));
    return true;
}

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
        storageReporter(context_).error(
            fmt::format("VLTableToDB: Error searching for file '{}': {}", fileName, error.what()));
    }
    return row;
}

TableRead VLTableToDB::read(std::string_view fileName, platform::Directory directory,
                            const std::optional<StrategyDefault>& fallback) {
    TableLocation location = VLTableToDiskCommon::getDefaultParams(fileName, directory);
    TableRead result = TableRead::absent();
    bool databaseExists = context_.files().exists(kDatabaseFile, location.directory);
    if (databaseExists && open(location.directory, false)) {
        Row row = findRow(location.fileName);
        json content = row.found ? row.record->get("content") : json();
        if (row.failed) {
            result = TableRead::unreadable();
        } else if (content.is_string()) {
            auto decoded = platform::decodeJson(content.get<std::string>());
            if (decoded.value) return TableRead::of(std::move(*decoded.value));
            storageReporter(context_).error(
                fmt::format("VLTableToDB: File '{}' is not a JSON file.", location.fileName));
            result = TableRead::unreadable();
        } else if (row.found) {
            result = TableRead::unreadable();
        }
    } else if (databaseExists) {
        result = TableRead::unreadable();
    }
    if (fallback && result.status == TableReadStatus::Absent) {
        TableRead defaults = read(fallback->fileName, fallback->directory.value_or(platform::Directory::Documents));
        if (defaults.ok()) {
            write(defaults.table, location.fileName, location.directory);
            return defaults;
        }
    }
    return result;
}

bool VLTableToDB::write(const json& table, std::string_view fileName, platform::Directory directory) {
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

std::optional<std::string> VLTableToDB::keepAside(std::string_view fileName, platform::Directory directory) {
    if (directory == platform::Directory::Resource || !open(directory, false)) return std::nullopt;
    Row row = findRow(fileName);
    if (!row.found) return std::nullopt;
    json content = row.record->get("content");
    std::string text = content.is_string() ? content.get<std::string>() : platform::encodeJson(content);
    auto& files = context_.files();
    std::string recovery = recoveryNameFor(files, fileName, directory);
    if (!files.write(recovery, text, directory)) return std::nullopt;
    return recovery;
}

}  // namespace vl
