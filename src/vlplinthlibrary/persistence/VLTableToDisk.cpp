// VLTableToDisk: table storage with recorded strategies (see the header).
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDB.h"
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"
#include "vlplinthlibrary/persistence/VLTableToFile.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

using nlohmann::json;
using platform::Directory;

namespace {

// The tables of a journal this folder can replay: an object of record
// tables (objects) under names inside the folder. Nothing for anything else.
std::optional<json> replayableTables(const platform::ReadResult& read) {
    // Each failed check answers nothing, and loadJournal treats that as a journal it must keep
    // aside.
    if (!read.ok()) return std::nullopt;
    auto decoded = platform::decodeJson(read.contents);
    if (!decoded.value || !decoded.value->is_object()) return std::nullopt;
    auto tables = decoded.value->find("tables");
    if (tables == decoded.value->end() || !tables->is_object()) return std::nullopt;
    // One bad entry rejects the whole journal, since replaying the rest would break the
    // all-or-nothing promise. With {"a": {...}, "b": 5}, "a" alone would pass, but "b" is no
    // object, so neither is replayed.
    for (auto it = tables->begin(); it != tables->end(); ++it)
        if (!platform::isContainedRelativePath(it.key()) || !it->is_object()) return std::nullopt;
    return *tables;
}

// Strategies live in the context; the registry holds them without owning.
template <class T>
std::shared_ptr<VLTableStrategy> contextStrategy(Context& context) {
    // The deleter does nothing, so dropping the pointer from the registry never destroys the
    // strategy. The context must therefore outlive every use of it.
    return std::shared_ptr<VLTableStrategy>(&context.get<T>(), [](VLTableStrategy*) {});
}

}  // namespace

VLTableToDisk::VLTableToDisk(Context& context, VLTableToDiskParams params) : context_(context) {
    RecordClassOptions options;
    options.dbFilename = kMetadataDatabase;
    // The UNIQUE file name allows one row per name in a directory's database, which is why
    // recordPrimary and rebuildMetadata look a name up before they make a row.
    options.sqlCreate =
        "CREATE TABLE IF NOT EXISTS `vltabletodiskmetadata` (`id` INTEGER PRIMARY KEY AUTOINCREMENT, "
        "`filename` TEXT NOT NULL UNIQUE, `usedModulePath` TEXT NOT NULL)";
    metadata_ = context.get<VLRecords>().persistent("VLTableToDiskMetadata", options);
    metadata_->hasP("filename", {AttributeType::Text});
    metadata_->hasP("usedModulePath", {AttributeType::Text});
    // Both strategies are registered before configure runs, because configure throws when the
    // primary path has no strategy yet. One added later through registerStrategy can serve as a
    // fallback or a recorded strategy, but cannot be named as primary in the configuration.
    strategies_[VLTableToDB::kModulePath] = contextStrategy<VLTableToDB>(context);
    strategies_[VLTableToFile::kModulePath] = contextStrategy<VLTableToFile>(context);
    configure(params);
    // Registered last: configure may throw, and then the destructor does not run, so an earlier
    // registration would leave a listener holding a dangling `this`.
    commitToken_ = context.get<VLNotification>().registerListener(
        "kVLCommitDataToDisk", [this](VLNotification&, const json&) { retryFailedSaves(); });
}

VLTableToDisk::~VLTableToDisk() {
    // The center is looked up again and may be gone by now, in which case there is nothing left to
    // deregister from.
    if (auto* center = context_.find<VLNotification>()) center->deregister(commitToken_);
}

VLTableToDiskParams VLTableToDisk::paramsFromDevice(Context& context) {
    VLTableToDiskParams params;
    if (const auto* device = context.find<platform::DeviceInfo>()) params.simulator = device->isSimulator;
    return params;
}

void VLTableToDisk::configure(const VLTableToDiskParams& params) {
    std::optional<json> config = params.config;
    // A configuration passed in the parameters wins over the module. A module that is not an
    // object counts as none and leads to the built-in choice below.
    if (!config) {
        if (json file = configurationModule(context_, "VLTableToDiskConfig"); file.is_object()) config = std::move(file);
    }
    if (config) {
        primaryPath_ = config->value("primary", std::string());
        // An array is taken as it stands: entries that are not strings are dropped, and an empty
        // array means no fallback at all. Only a missing or non-array value brings in the JSON
        // files. Paths are not checked here; a read skips those without a strategy.
        if (config->contains("fallback") && (*config)["fallback"].is_array()) {
            for (const auto& path : (*config)["fallback"]) {
                if (path.is_string()) fallbackPaths_.push_back(path.get<std::string>());
            }
        } else {
            fallbackPaths_ = {VLTableToFile::kModulePath};
        }
    } else {
        primaryPath_ = params.simulator ? VLTableToFile::kModulePath : VLTableToDB::kModulePath;
        fallbackPaths_ = {VLTableToFile::kModulePath};
    }
    // writeDirect and settleJournal use the primary strategy without a null check and rely on this
    // test.
    if (strategyAt(primaryPath_) == nullptr) throw Error("VLTableToDisk: invalid primary module");
}

void VLTableToDisk::registerStrategy(const std::string& modulePath, std::shared_ptr<VLTableStrategy> strategy) {
    // An existing entry under the same path is replaced, so names recorded with that path are read
    // through the new strategy from then on. The primary path must never receive a null pointer.
    strategies_[modulePath] = std::move(strategy);
}

VLTableStrategy* VLTableToDisk::strategyAt(const std::string& modulePath) const {
    auto it = strategies_.find(modulePath);
    return it == strategies_.end() ? nullptr : it->second.get();
}

std::string VLTableToDisk::pathOf(const VLTableStrategy* strategy) const {
    // Compares addresses, so a strategy registered under two paths answers with the one that sorts
    // first in the map.
    for (const auto& [path, candidate] : strategies_) {
        if (candidate.get() == strategy) return path;
    }
    return "<unknown name>";
}

bool VLTableToDisk::openMetadata(Directory directory) {
    auto& common = context_.get<VLTableToDiskCommon>();
    bool damaged = false;
    if (common.openConnectionWithDirectory(*metadata_, directory, &damaged)) return true;
    // Only a damaged database is replaced. One that fails to open for another reason stays where
    // it is and the caller goes on without records. The resource directory is never changed.
    if (!damaged || directory == Directory::Resource) return false;
    if (!common.keepDamagedDatabaseAside(*metadata_, directory)) return false;
    if (!common.openConnectionWithDirectory(*metadata_, directory)) return false;
    // Reached only once a fresh database is open, because the rebuild writes its rows through that
    // connection.
    rebuildMetadata(directory);
    return true;
}

void VLTableToDisk::rebuildMetadata(Directory directory) {
    // Only the tables' database can list what it holds; JSON files are found
    // again through the fallbacks and recorded by their next write.
    auto names = context_.get<VLTableToDB>().storedNames(directory);
    // Without a list the new database stays empty but usable; later writes record their names
    // again.
    if (!names) return;
    try {
        for (const auto& name : *names) {
            // A second row for the same name would break the UNIQUE column and end the loop
            // through the exception.
            if (!metadata_->findBy("filename", name).empty()) continue;
            auto row = metadata_->make({{"filename", name}});
            row->set("usedModulePath", std::string(VLTableToDB::kModulePath));
            metadata_->save(*row);
        }
        storageReporter(context_).error(
            fmt::format("VLTableToDiskMetadata: rebuilt with {} names from '{}'", names->size(), VLTableToDB::kDatabaseFile));
    } catch (const std::exception& error) {
        storageReporter(context_).error(fmt::format("VLTableToDiskMetadata: Failed to rebuild: {}", error.what()));
    }
}

std::optional<std::string> VLTableToDisk::recordedPath(const std::string& filename, Directory directory) {
    auto key = std::make_pair(static_cast<int>(directory), filename);
    // Only paths that were found are remembered. A name without a row is looked up again each
    // time, so a record added later is seen.
    if (auto it = recorded_.find(key); it != recorded_.end()) return it->second;
    // A directory without a metadata database is answered here, before any attempt to open one.
    if (!context_.get<VLTableToDiskCommon>().hasDatabase(*metadata_, directory)) return std::nullopt;
    if (!openMetadata(directory)) return std::nullopt;
    try {
        auto rows = metadata_->findBy("filename", filename);
        if (rows.empty()) return std::nullopt;
        std::string path = rows.front()->get("usedModulePath").get<std::string>();
        recorded_[key] = path;
        return path;
    } catch (const std::exception& error) {
        // A failed lookup counts as no record, so the read still goes on to the primary strategy
        // and the fallbacks.
        storageReporter(context_).error(
            fmt::format("VLTableToDiskMetadata: Failed to read '{}': {}", filename, error.what()));
        return std::nullopt;
    }
}

bool VLTableToDisk::keepAside(VLTableStrategy& strategy, const std::string& filename, Directory directory) {
    // Answering true keeps the resource directory from counting as lost data in readRecorded.
    if (directory == Directory::Resource) return true;  // nothing is ever written there
    // A name turned down here counts as not kept aside. readRecorded then marks the data as lost,
    // and readTable does not store a default over it.
    if (!platform::isSafeFileName(filename)) return false;  // a recovery name must stay a plain name
    if (auto recovery = strategy.keepAside(filename, directory)) {
        storageReporter(context_).error(
            fmt::format("VLTableToDisk: unreadable data of '{}' kept aside as '{}'", filename, *recovery));
        return true;
    }
    storageReporter(context_).error(fmt::format("VLTableToDisk: unreadable data of '{}' could not be kept aside", filename));
    return false;
}

bool VLTableToDisk::keepAsideUnusable(std::string_view filename, Directory directory) {
    std::string name(filename);
    // The same order as a read: the copy kept aside is the one that was read.
    std::vector<VLTableStrategy*> holders;
    if (auto path = recordedPath(name, directory)) holders.push_back(strategyAt(*path));
    holders.push_back(strategyAt(primaryPath_));
    for (const auto& path : fallbackPaths_) holders.push_back(strategyAt(path));
    // The first strategy that reads the name holds the copy a normal read would return, so only
    // that one is moved. Unknown paths gave null and are skipped; a strategy listed twice is
    // merely read again.
    for (VLTableStrategy* holder : holders) {
        if (holder != nullptr && holder->read(name, directory).ok()) return keepAside(*holder, name, directory);
    }
    return false;
}

TableRead VLTableToDisk::readRecorded(const std::string& filename, Directory directory, ReadTrouble& trouble) {
    VLTableStrategy* recorded = nullptr;
    if (directory == Directory::Resource) {
        // Bundled resources are read through the JSON file strategy without consulting the
        // metadata, and the primary strategy is left out further down.
        recorded = strategyAt(VLTableToFile::kModulePath);
    } else if (auto path = recordedPath(filename, directory)) {
        recorded = strategyAt(*path);
        if (recorded == nullptr) {
            storageReporter(context_).error(
                fmt::format("VLTableToDiskMetadata: Invalid module for '{}': {}", filename, *path));
        }
    }
    // Tries one strategy. An empty answer tells the caller to go on to the next, while what went
    // wrong is gathered in `trouble`, so a bad copy in one store does not hide a good one in
    // another.
    auto attempt = [&](VLTableStrategy& strategy, bool reportFailure) -> std::optional<TableRead> {
        TableRead result = strategy.read(filename, directory);
        if (result.ok()) return result;
        // A recorded name whose first write a kill cut short is simply absent.
        if (reportFailure && result.status != TableReadStatus::Absent) {
            storageReporter(context_).error(fmt::format("VLTableToDisk: read for '{}' failed with saved module '{}'",
                                                        filename, pathOf(&strategy)));
        }
        if (result.status == TableReadStatus::Unreadable) {
            trouble.unreadable = true;
            if (!keepAside(strategy, filename, directory)) trouble.lost = true;
        }
        // A store that could not be read just now holds what it held: nothing is moved.
        if (result.status == TableReadStatus::Failed) trouble.failed = true;
        return std::nullopt;
    };
    if (recorded != nullptr) {
        if (auto result = attempt(*recorded, true)) return *result;
    }
    // Without a usable record (a metadata database that is missing, damaged
    // or was never written) the store the primary strategy writes is looked
    // at first: it holds the newest copy, and a stale fallback copy read
    // before it would be written back over the newer data.
    VLTableStrategy* primary = directory == Directory::Resource ? nullptr : strategyAt(primaryPath_);
    // The recorded strategy has had its turn. Asking it again could only repeat the same failure
    // and its handling.
    if (primary != nullptr && primary != recorded) {
        if (auto result = attempt(*primary, false)) return *result;
    }
    for (const auto& path : fallbackPaths_) {
        VLTableStrategy* fallback = strategyAt(path);
        if (fallback == nullptr || fallback == recorded || fallback == primary) continue;
        if (auto result = attempt(*fallback, false)) return *result;
    }
    // Says only that no strategy delivered a table; readTable refines the answer from `trouble`.
    return TableRead::absent();
}

TableRead VLTableToDisk::readTable(std::string_view filename, std::optional<Directory> directory,
                                   const std::optional<TableDefault>& fallback) {
    TableLocation location = VLTableToDiskCommon::getDefaultParams(filename, directory);
    if (!platform::isContainedRelativePath(location.fileName)) {
        storageReporter(context_).error(
            fmt::format("VLTableToDisk: refused table name '{}'", platform::escapedExcerpt(location.fileName)));
        return TableRead::refused();
    }
    // Tables from a journal left by a crash must reach their stores before the lookup, or the read
    // could return a mix of old and new tables.
    settleJournal(location.directory);
    // What a save kept in memory or in the journal is newer than the disk.
    for (const auto* held : {&pending_, &journals_}) {
        auto found = held->find(static_cast<int>(location.directory));
        if (found != held->end() && found->second.contains(location.fileName))
            return TableRead::of(found->second[location.fileName]);
    }
    ReadTrouble trouble;
    TableRead result = readRecorded(location.fileName, location.directory, trouble);
    if (result.ok()) return result;
    if (fallback) {
        // No default is passed on, so the recursion is one level deep. A default is looked up like
        // any other table, including its unsaved copies.
        TableRead defaults = readTable(fallback->filename, fallback->directory);
        if (defaults.ok()) {
            // Defaults are stored under the name only when they would
            // overwrite nothing unreadable and nothing that could not be read.
            if (!trouble.lost && !trouble.failed) write(defaults.table, location.fileName, location.directory);
            return defaults;
        }
    }
    // A failed store outranks an unreadable copy, because it may still hold the table. If the
    // primary failed and a fallback was unreadable, the caller hears "failed".
    if (trouble.failed) return TableRead::failed();
    return trouble.unreadable ? TableRead::unreadable(!trouble.lost) : TableRead::absent();
}

std::optional<json> VLTableToDisk::read(std::string_view filename, std::optional<Directory> directory,
                                        const std::optional<TableDefault>& fallback) {
    TableRead result = readTable(filename, directory, fallback);
    if (!result.ok()) return std::nullopt;
    return std::move(result.table);
}

void VLTableToDisk::recordPrimary(const std::string& filename, Directory directory) {
    auto key = std::make_pair(static_cast<int>(directory), filename);
    // Skips the database for a name already known to belong to the primary strategy, which is the
    // usual case on repeated saves.
    if (auto it = recorded_.find(key); it != recorded_.end() && it->second == primaryPath_) return;
    if (!openMetadata(directory)) return;
    try {
        auto rows = metadata_->findBy("filename", filename);
        VLRecordPtr row = rows.empty() ? metadata_->make({{"filename", filename}}) : rows.front();
        if (row->get("usedModulePath") != json(primaryPath_)) {
            row->set("usedModulePath", primaryPath_);
            metadata_->save(*row);
        }
        // Remembered only after the row is stored. If saving throws, the next write of this name
        // tries to record it again.
        recorded_[key] = primaryPath_;
    } catch (const std::exception& error) {
        storageReporter(context_).error(
            fmt::format("VLTableToDiskMetadata: Failed to write to '{}': {}", filename, error.what()));
    }
}

bool VLTableToDisk::write(const json& data, std::string_view filename, std::optional<Directory> directory) {
    TableLocation location = VLTableToDiskCommon::getDefaultParams(filename, directory);
    if (location.directory == Directory::Resource) throw Error("Can't write to ResourceDirectory");
    if (!platform::isContainedRelativePath(location.fileName)) {
        storageReporter(context_).error(
            fmt::format("VLTableToDisk: refused table name '{}'", platform::escapedExcerpt(location.fileName)));
        return false;
    }
    // Tested before the journal is settled, so an ignored write changes nothing on disk and is not
    // kept for a retry either.
    if (ignoringWrites_) {
        storageReporter(context_).log(fmt::format("VLTableToDisk: Write for '{}' ignored", location.fileName));
        return false;
    }
    settleJournal(location.directory);
    const int key = static_cast<int>(location.directory);
    // With unsaved tables around, a direct write could be undone later. If the journal still holds
    // "a" as version 1 and version 2 went straight to its store, the next settling would write
    // version 1 over it. commit merges the two first.
    if (pending_.count(key) || journals_.count(key)) return commit(location.directory, json{{location.fileName, data}});
    // The usual save: nothing is pending, the table goes straight to its store.
    if (writeDirect(data, location.fileName, location.directory)) return true;
    // The failed table stays readable through readTable, and the next save in this directory takes
    // it along through commit.
    pending_[key][location.fileName] = data;
    reportUnsaved(pending_[key], false);
    return false;
}

bool VLTableToDisk::writeTogether(const std::vector<std::pair<std::string, json>>& tables,
                                  std::optional<Directory> directory) {
    json named = json::object();
    std::optional<Directory> where;
    for (const auto& [filename, data] : tables) {
        TableLocation location = VLTableToDiskCommon::getDefaultParams(filename, directory);
        if (location.directory == Directory::Resource) throw Error("Can't write to ResourceDirectory");
        if (!platform::isContainedRelativePath(location.fileName)) {
            storageReporter(context_).error(
                fmt::format("VLTableToDisk: refused table name '{}'", platform::escapedExcerpt(location.fileName)));
            return false;
        }
        // One journal covers one directory, so a mixed list cannot be all or nothing. The
        // exceptions and the refusal in this loop come before anything is written.
        if (where && *where != location.directory) throw Error("VLTableToDisk: tables saved together share a directory");
        where = location.directory;
        // A name given twice keeps its last table.
        named[location.fileName] = data;
    }
    if (!where) return true;
    if (ignoringWrites_) {
        for (auto it = named.begin(); it != named.end(); ++it)
            storageReporter(context_).log(fmt::format("VLTableToDisk: Write for '{}' ignored", it.key()));
        return false;
    }
    return commit(*where, named);
}

bool VLTableToDisk::writeDirect(const json& data, const std::string& filename, Directory directory) {
    // The record is made before the data, so a crash between the two leaves a record without a
    // table, which a read takes as absent. A failure to record does not stop the write, as reads
    // also try the primary strategy without a record.
    recordPrimary(filename, directory);
    return strategyAt(primaryPath_)->write(data, filename, directory);
}

bool VLTableToDisk::writeJournal(Directory directory, const json& tables) {
    // The journal is on disk, its name too, before the first table is written.
    const platform::ImmediateDirectorySyncs durableFirst;
    std::string error;
    // The {"tables": {...}} wrapper is the shape replayableTables expects after a restart.
    if (context_.files().write(kJournalFile, platform::encodeJson(json{{"tables", tables}}), directory, &error)) return true;
    storageReporter(context_).error(fmt::format("VLTableToDisk: cannot write the journal '{}': {}", kJournalFile, error));
    return false;
}

void VLTableToDisk::settleJournal(Directory directory) {
    const int key = static_cast<int>(directory);
    if (directory == Directory::Resource) return;
    // The flag turns true once the disk has been dealt with, also when there was no journal. A
    // journal that could not be kept aside leaves it false, so the next call looks again.
    if (!journalChecked_[key]) journalChecked_[key] = loadJournal(directory);
    auto found = journals_.find(key);
    if (found == journals_.end()) return;
    // writeDirect stands on the left of `&&`, so every table is tried even after one has failed.
    // If "a" fails and "b" succeeds, the result is false and the whole journal is written again
    // next time, which only repeats "b" with the same content.
    bool all = true;
    for (auto it = found->second.begin(); it != found->second.end(); ++it)
        all = writeDirect(*it, it.key(), directory) && all;
    // The journal goes only once the tables it covers are durable.
    if (!all || !strategyAt(primaryPath_)->makeDurable(directory)) return;
    // A failed removal is accepted when the file is gone anyway. While it still exists the tables
    // stay in `journals_`, so that later saves are merged with them; otherwise a restart could
    // replay old tables over newer ones.
    if (!context_.files().remove(kJournalFile, directory) && context_.files().exists(kJournalFile, directory)) return;
    journals_.erase(found);
}

bool VLTableToDisk::loadJournal(Directory directory) {
    auto& files = context_.files();
    const std::filesystem::path path = files.pathFor(kJournalFile, directory);
    std::error_code code;
    const auto type = std::filesystem::symlink_status(path, code).type();
    if (type == std::filesystem::file_type::not_found) return true;
    // Only a plain file of this folder is read: a link is never followed.
    std::optional<json> tables;
    if (type == std::filesystem::file_type::regular) tables = replayableTables(files.read(kJournalFile, directory));
    if (tables) {
        journals_[static_cast<int>(directory)] = std::move(*tables);
        return true;
    }
    // Not ours to replay (damaged, a link, a folder, a table that is no
    // record or lies outside the folder): kept aside whole, never replayed
    // in part, and saving goes on.
    auto recovery = recoveryNameFor(files, kJournalFile, directory);
    // A successful rename clears `code`, so the test below sees the outcome of the move and not an
    // earlier status error.
    if (recovery) std::filesystem::rename(path, files.pathFor(*recovery, directory), code);
    if (!recovery || code) {
        storageReporter(context_).error(fmt::format("VLTableToDisk: the journal '{}' cannot be replayed nor kept aside{}",
                                                    kJournalFile, code ? ": " + code.message() : std::string()));
        return false;  // looked at again by the next read or write
    }
    storageReporter(context_).error(
        fmt::format("VLTableToDisk: the journal '{}' cannot be replayed; kept aside as '{}'", kJournalFile, *recovery));
    return true;
}

bool VLTableToDisk::commit(Directory directory, const json& tables) {
    const int key = static_cast<int>(directory);
    // Finishing an older journal first often leaves none, which lets a single table take the
    // direct way below.
    settleJournal(directory);
    json merged = pending_.count(key) ? pending_[key] : json::object();
    // New tables replace pending ones of the same name: pending {a: 1, b: 2} with a new {b: 3}
    // gives {a: 1, b: 3}.
    for (auto it = tables.begin(); it != tables.end(); ++it) merged[it.key()] = *it;
    // Nothing new and nothing pending, as in a retry: the answer is whether the journal was fully
    // written out above.
    if (merged.empty()) return !journals_.count(key);
    bool saved = false;
    bool durable = false;
    auto journal = journals_.find(key);
    // One table needs no journal, having no partner to be out of step with. An unfinished journal
    // rules this out, since its older tables would be replayed later.
    if (merged.size() == 1 && journal == journals_.end()) {
        saved = durable = writeDirect(merged.begin().value(), merged.begin().key(), directory);
    } else {
        json all = journal != journals_.end() ? journal->second : json::object();
        // The new journal replaces the file on disk, so it must carry the unfinished tables of the
        // old one as well, with the newer tables winning.
        for (auto it = merged.begin(); it != merged.end(); ++it) all[it.key()] = *it;
        if (writeJournal(directory, all)) {
            // From here a restart can complete the save, even if a table below fails. `durable`
            // therefore clears `pending_`, while `saved` waits until the journal has been settled.
            durable = true;
            journals_[key] = all;
            settleJournal(directory);
            saved = !journals_.count(key);
        }
    }
    if (durable) {
        pending_.erase(key);
    } else {
        // Neither a store nor the journal took the tables, so the merged set stays in memory as
        // the only copy of these changes.
        pending_[key] = merged;
    }
    if (!saved) reportUnsaved(merged, durable);
    return saved;
}

void VLTableToDisk::reportUnsaved(const json& tables, bool journalled) {
    std::string names;
    // Joins the names in quotes: "a" and "b" give 'a', 'b'.
    for (auto it = tables.begin(); it != tables.end(); ++it) names += (names.empty() ? "'" : ", '") + it.key() + "'";
    storageReporter(context_).failedSave(fmt::format("VLTableToDisk: {} not saved{}; kept in memory and tried again at the next save",
                                                     names, journalled ? " yet (its journal is on disk)" : ""));
}

bool VLTableToDisk::retryFailedSaves() {
    // The directories are copied first because commit adds and erases entries in both maps, which
    // would upset a loop running over them. One listed twice is simply committed again with what
    // is left.
    std::vector<int> directories;
    for (const auto& entry : pending_) directories.push_back(entry.first);
    for (const auto& entry : journals_) directories.push_back(entry.first);
    for (int directory : directories) commit(static_cast<Directory>(directory), json::object());
    return !hasFailedSaves();
}

std::optional<std::vector<TableMetadata>> VLTableToDisk::getAllMetadata(Directory directory) {
    // Unlike recordedPath, this does not check first whether a database exists. Opening can also
    // replace a damaged one, and then the list holds the rebuilt rows.
    if (!openMetadata(directory)) return std::nullopt;
    try {
        std::vector<TableMetadata> rows;
        for (const auto& record : metadata_->find()) {
            rows.push_back({record->get("filename").get<std::string>(), record->get("usedModulePath").get<std::string>()});
        }
        return rows;
    } catch (const std::exception& error) {
        storageReporter(context_).error(fmt::format("VLTableToDiskMetadata: Failed to list: {}", error.what()));
        return std::nullopt;
    }
}

}  // namespace vl
