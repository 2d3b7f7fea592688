// VLTableToDiskCommon: shared database opening of table storage.
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableStrategy.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

namespace {
// Opens a record class's SQLite database, makes its table, and notes each (class, path) pair in
// prepared_ so that a repeated open returns at once. While holding_ is set, a database missing on
// disk is staged under a temporary name and listed in held_, with its connection registered under
// the final path. placeNow puts one such database in place and placeNewDatabases the remaining
// ones; both go through place, which closes the connection before the file moves. A damaged file
// is renamed by keepDamagedDatabaseAside, so that the next open can start afresh.
constexpr int kBusyTimeoutMs = 250;
}

bool VLTableToDiskCommon::openConnectionWithDirectory(VLRecordClass& recordClass, platform::Directory directory,
                                                      bool* damaged) {
    if (damaged != nullptr) *damaged = false;
    auto path = context_.files().pathFor(recordClass.dbFilename(), directory);
    auto key = std::make_pair(recordClass.name(), path.string());
    // Three things must hold: a connection is open, it leads to this very path, and this class's
    // table was made there. A connection to another directory fails the second test and is
    // replaced below.
    if (recordClass.connection() != nullptr && recordClass.connectionPath() == path && prepared_.count(key)) {
        return true;
    }
    if (recordClass.connection() != nullptr) {
        storageReporter(context_).error(
            fmt::format("{}: trying to re-open connection to database {}", recordClass.name(), path.string()));
    }
    // A first start makes the file whole, its table in it, with one sync
    // instead of a journal's commit.
    if (directory != platform::Directory::Resource && !platform::fileExists(path)) {
        // Outside a hold, or when staging fails, the file is made at its final path. Whether that
        // worked shows in establishConnection below, which throws if the database can't be opened.
        if (!holding_ || !openHeldDatabase(recordClass, path)) platform::createDatabase(path, recordClass.sqlCreate());
    }
    try {
        recordClass.establishConnection(path, kBusyTimeoutMs);
    } catch (const RecordError& error) {
        if (damaged != nullptr) *damaged = error.isDamagedDatabase();
        storageReporter(context_).error(fmt::format("{}: establish_connection to '{}' failed: {}", recordClass.name(),
                                                    path.string(), error.what()));
        return false;
    }
    try {
        // This runs for a new file too, which was made with the same statement, so sqlCreate must
        // succeed on a table that already exists. It also adds this class's table to a file first
        // made for another class.
        recordClass.execute(recordClass.sqlCreate());
    } catch (const RecordError& error) {
        if (damaged != nullptr) *damaged = error.isDamagedDatabase();
        recordClass.closeConnection();
        storageReporter(context_).error(fmt::format("{}: execute sql_create to '{}' failed: {}", recordClass.name(),
                                                    path.string(), error.what()));
        return false;
    }
    // Noted only after both steps worked, so a failed open is tried again in full.
    prepared_.insert(key);
    return true;
}

std::optional<std::string> VLTableToDiskCommon::keepDamagedDatabaseAside(VLRecordClass& recordClass,
                                                                         platform::Directory directory) {
    auto& files = context_.files();
    const std::string& name = recordClass.dbFilename();
    std::error_code present;
    // If the status can't be read, the type is none rather than not_found, so the file counts as
    // present and the rename is still tried.
    const bool there = std::filesystem::symlink_status(files.pathFor(name, directory), present).type() !=
                       std::filesystem::file_type::not_found;  // a link counts, whatever it points at
    if (directory == platform::Directory::Resource || !there) return std::nullopt;
    // Closed before the rename, since an open connection would follow the renamed file and go on
    // writing to it.
    closeConnectionWithLog(recordClass);
    std::optional<std::string> recovery = recoveryNameFor(files, name, directory);
    std::error_code code;
    if (recovery) std::filesystem::rename(files.pathFor(name, directory), files.pathFor(*recovery, directory), code);
    if (!recovery || code) {
        storageReporter(context_).error(fmt::format("{}: damaged database '{}' could not be kept aside: {}",
                                                    recordClass.name(), name, code.message()));
        return std::nullopt;
    }
    // The logs belong to the damaged file; a fresh database must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        // SQLite finds a log by the database's full name plus the suffix, so "a.db" kept as
        // "a.db.unreadable-2" needs "a.db.unreadable-2-wal". A log that doesn't exist is normal,
        // so the code is not looked at.
        std::filesystem::rename(files.pathFor(name + suffix, directory),
                                files.pathFor(*recovery + suffix, directory), code);
    }
    storageReporter(context_).error(
        fmt::format("{}: damaged database '{}' kept aside as '{}'; a fresh one starts", recordClass.name(), name,
                    *recovery));
    return recovery;
}

void VLTableToDiskCommon::closeConnectionWithLog(VLRecordClass& recordClass) {
    if (recordClass.connectionPath()) {
        prepared_.erase(std::make_pair(recordClass.name(), recordClass.connectionPath()->string()));
    }
    int code = recordClass.closeConnection();
    if (code != 0) storageReporter(context_).error(fmt::format("{}: close_connection failed: {}", recordClass.name(), code));
}

// The pointer leads into held_, so it is good only until an entry is added or erased.
const VLTableToDiskCommon::HeldDatabase* VLTableToDiskCommon::heldAt(const std::filesystem::path& path) const {
    for (const auto& held : held_) {
        if (held.path == path) return &held;
    }
    return nullptr;
}

bool VLTableToDiskCommon::openHeldDatabase(const VLRecordClass& recordClass, const std::filesystem::path& path) {
    auto& records = context_.get<VLRecords>();
    // Record classes that share a file share its connection; the caller's sqlCreate then adds the
    // second table.
    if (records.connectionFor(path) != nullptr) return true;
    std::filesystem::path temporary;
    if (const HeldDatabase* held = heldAt(path)) {
        // Already staged but with its connection closed since: the same temporary is opened again,
        // because staging anew would lose what it holds.
        temporary = held->temporary;
    } else if (auto staged = platform::stageDatabase(path, recordClass.sqlCreate())) {
        temporary = *staged;
        held_.push_back({path, temporary});
    } else {
        return false;
    }
    platform::SqlOpenOptions options;
    options.create = false;
    options.staged = true;
    options.busyTimeoutMs = kBusyTimeoutMs;
    platform::SqlError error;
    auto database = platform::SqlDatabase::open(temporary, &error, options);
    if (!database) {
        // Made the usual way instead: nothing of the temporary is kept.
        std::erase_if(held_, [&](const HeldDatabase& held) { return held.path == path; });
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    // Registered under the final path, which is the key that connectionFor above and close in
    // place look up.
    records.adopt(path, std::move(database));
    return true;
}

bool VLTableToDiskCommon::place(const HeldDatabase& held) {
    // The staged file's connection goes first: the next use opens the database in its place.
    context_.get<VLRecords>().close(held.path);
    // Entries are matched by path alone, because several classes may have tables in this file.
    std::erase_if(prepared_, [&](const auto& entry) { return entry.second == held.path.string(); });
    platform::SqlError error;
    if (platform::placeDatabase(held.temporary, held.path, &error)) return true;
    storageReporter(context_).failedSave(fmt::format("VLTableToDiskCommon: the new database '{}' could not be put in place: {}; what was written to it is not saved",
                                                     held.path.filename().string(), error.message));
    return false;
}

bool VLTableToDiskCommon::placeNewDatabases() {
    // Cleared first, so a database opened from here on is made directly at its final path.
    holding_ = false;
    bool all = true;
    // place stands left of && so that it runs for every entry; the other way round, one failure
    // would skip the rest.
    for (const auto& held : held_) all = place(held) && all;
    held_.clear();
    return all;
}

bool VLTableToDiskCommon::hasDatabase(const VLRecordClass& recordClass, platform::Directory directory) const {
    const auto path = context_.files().pathFor(recordClass.dbFilename(), directory);
    return platform::fileExists(path) || heldAt(path) != nullptr;
}

bool VLTableToDiskCommon::placeNow(const VLRecordClass& recordClass, platform::Directory directory) {
    const auto path = context_.files().pathFor(recordClass.dbFilename(), directory);
    const HeldDatabase* held = heldAt(path);
    if (held == nullptr) return true;
    // Copied first, because held points into held_ and the erase below would leave it dangling.
    const HeldDatabase placing = *held;
    held_.erase(held_.begin() + (held - held_.data()));
    return place(placing) && platform::syncFolder(path.parent_path());
}

TableLocation VLTableToDiskCommon::getDefaultParams(std::string_view fileName,
                                                    std::optional<platform::Directory> directory) {
    return TableLocation{fileName.empty() ? std::string("data.txt") : std::string(fileName),
                         directory.value_or(platform::Directory::Documents)};
}

}  // namespace vl
