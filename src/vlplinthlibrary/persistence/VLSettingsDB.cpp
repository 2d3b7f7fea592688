// VLSettingsDB: settings in an SQL table (see the header).
#include "vlplinthlibrary/persistence/VLSettingsDB.h"

#include "platform/Files.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "vlplinthlibrary/persistence/records/VLSqlBuilder.h"

namespace vl {

namespace {

// Keeps settings as text rows of one SQL table. Each call asks VLRecords for the database by path
// again, so no handle is stored here. The table must already exist when save or load runs, from
// this run's init or an earlier one; init creates it and seeds the configured defaults.
platform::SqlValue asText(const nlohmann::json& value) { return sql::valueText(value); }

}  // namespace

VLSettingsDB::VLSettingsDB(Context& context, VLSettingsDBParams params) : context_(context), params_(std::move(params)) {
    if (params_.database.empty()) params_.database = context.files().pathFor("data.db", platform::Directory::Documents);
}

void VLSettingsDB::init() {
    auto& db = *context_.get<VLRecords>().open(params_.database, 250).database;
    db.exec("CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT)");
    for (const auto& entry : params_.configVLSettings) {
        // OR IGNORE: a key already present keeps its stored value.
        db.query("INSERT OR IGNORE INTO settings (name, value) VALUES (?1, ?2)", {entry.key, asText(entry.defaultValue)});
    }
}

void VLSettingsDB::reportMissing(const std::string& key) {
    storageReporter(context_).log("ERROR: [VLSettings DB] Key: " + key + " not found. Verify config file.");
}

void VLSettingsDB::save(const std::string& key, const nlohmann::json& value) {
    auto& db = *context_.get<VLRecords>().open(params_.database, 250).database;
    // An UPDATE adds no row, so only keys that init seeded, now or in an earlier run, can be
    // saved.
    db.query("UPDATE settings SET value = ?1 WHERE name = ?2", {asText(value), key});
    // The change count includes a row rewritten with the same value, so 0 means that no row has
    // this key.
    if (params_.debug && db.changes() == 0) reportMissing(key);
}

std::optional<std::string> VLSettingsDB::load(const std::string& key) {
    auto& db = *context_.get<VLRecords>().open(params_.database, 250).database;
    platform::SqlRows rows = db.query("SELECT value FROM settings WHERE name = ?1", {key});
    if (rows.rows.empty()) {
        reportMissing(key);
        return std::nullopt;
    }
    const auto* value = rows.rows.front().get("value");
    if (value == nullptr) return std::nullopt;
    // A value that is not text, SQL NULL included, answers nullopt without the report a missing
    // row gets.
    if (const auto* text = std::get_if<std::string>(value)) return *text;
    return std::nullopt;
}

}  // namespace vl
