// VLTableToDisk: the one way library services keep a whole table on disk
// under a logical file name. It hands the table to a storage strategy (the
// SQL table store on devices, JSON files on the simulator) and records, per
// directory, which strategy wrote each name last in "VLTableToDiskMetadata.db".
// Reads try the recorded strategy, then the primary one, then the fallbacks,
// then a default source. Names that would reach outside the directory are
// refused.
// Stored data that does not decode is reported and kept aside under a
// recovery name before anything can overwrite it; readTable tells the caller.
// Several tables saved together (a purchase: the ledger and the counts) are
// all or nothing across a crash: a journal holding them all is written first
// in one atomic file ("VLTableToDiskJournal.json"), then each table, then the
// journal is removed; a journal left by a crash is written out before the
// directory's first read or write. A save that fails is said aloud (stderr),
// kept in memory and tried again with the next save of the directory or on
// "kVLCommitDataToDisk"; it never answers true.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLTableStrategy.h"

namespace vl {

class Context;
class VLRecordClass;

// The default source of a read: copied to the requested name when found.
struct TableDefault {
    std::string filename = "data.txt";
    std::optional<platform::Directory> directory;
};

struct TableMetadata {
    std::string filename;
    std::string usedModulePath;
};

struct VLTableToDiskParams {
    // The device description's simulator flag: JSON files become the primary.
    bool simulator = false;
    // {primary, fallback}; when absent, the configuration VLTableToDiskConfig
    // of the resource directory is read, and without it the defaults apply.
    std::optional<nlohmann::json> config;
};

class VLTableToDisk {
public:
    static constexpr const char* kMetadataDatabase = "VLTableToDiskMetadata.db";
    static constexpr const char* kJournalFile = "VLTableToDiskJournal.json";

    // The simulator flag comes from the context's device description, when installed.
    explicit VLTableToDisk(Context& context) : VLTableToDisk(context, paramsFromDevice(context)) {}
    VLTableToDisk(Context& context, VLTableToDiskParams params);
    ~VLTableToDisk();
    VLTableToDisk(const VLTableToDisk&) = delete;
    VLTableToDisk& operator=(const VLTableToDisk&) = delete;

    // The table, or nothing (absent, unreadable or failed; the latter two are reported).
    std::optional<nlohmann::json> read(std::string_view filename = {},
                                       std::optional<platform::Directory> directory = {},
                                       const std::optional<TableDefault>& fallback = {});
    // The same read, telling "absent" from "unreadable" and "failed". A
    // default source is stored under the name only when the read met nothing.
    TableRead readTable(std::string_view filename = {}, std::optional<platform::Directory> directory = {},
                        const std::optional<TableDefault>& fallback = {});
    // False when the table did not reach the disk (reported) or writes are ignored.
    bool write(const nlohmann::json& data, std::string_view filename = {},
               std::optional<platform::Directory> directory = {});

    // Saves the tables (name -> table) of one directory all or nothing: after
    // a crash at any point the next start reads all of them new or all old.
    // False when they are not all on disk yet (reported, kept, tried again).
    bool writeTogether(const std::vector<std::pair<std::string, nlohmann::json>>& tables,
                       std::optional<platform::Directory> directory = {});
    // Tries the failed saves again; true when none is left.
    bool retryFailedSaves();
    bool hasFailedSaves() const { return !pending_.empty() || !journals_.empty(); }

    // For a table that reads but is not what its owner can use (a settings
    // record that is not an object): keeps the stored copy aside under a
    // recovery name, like unreadable data, so that a new table can be saved.
    // False (reported) when it could not be kept aside.
    bool keepAsideUnusable(std::string_view filename, platform::Directory directory = platform::Directory::Documents);

    void setIgnoringWrites(bool enabled) { ignoringWrites_ = enabled; }
    bool isIgnoringWrites() const { return ignoringWrites_; }
    static const char* getMetadataDatabaseFilename() { return kMetadataDatabase; }
    // Every recorded name of the directory, or nothing when the database cannot be opened.
    std::optional<std::vector<TableMetadata>> getAllMetadata(platform::Directory directory = platform::Directory::Documents);

    // The module registry: strategies by module path.
    void registerStrategy(const std::string& modulePath, std::shared_ptr<VLTableStrategy> strategy);
    VLTableStrategy* strategyAt(const std::string& modulePath) const;
    std::string pathOf(const VLTableStrategy* strategy) const;
    const std::string& primaryPath() const { return primaryPath_; }
    const std::vector<std::string>& fallbackPaths() const { return fallbackPaths_; }

private:
    // What a read met besides tables: a copy that could not be read
    // (`unreadable`), one of those that could not be kept aside either
    // (`lost`), a store that could not be read just now (`failed`).
    struct ReadTrouble {
        bool unreadable = false;
        bool lost = false;
        bool failed = false;
    };
    TableRead readRecorded(const std::string& filename, platform::Directory directory, ReadTrouble& trouble);
    // Opens the directory's metadata database; a damaged one is kept aside
    // and rebuilt from what the tables' database holds.
    bool openMetadata(platform::Directory directory);
    void rebuildMetadata(platform::Directory directory);
    std::optional<std::string> recordedPath(const std::string& filename, platform::Directory directory);
    void recordPrimary(const std::string& filename, platform::Directory directory);
    bool keepAside(VLTableStrategy& strategy, const std::string& filename, platform::Directory directory);
    void configure(const VLTableToDiskParams& params);
    // The one way a table reaches its strategy (no journal, no retry).
    bool writeDirect(const nlohmann::json& data, const std::string& filename, platform::Directory directory);
    // Saves `tables` (an object name -> table) with what is pending in the
    // directory: one name directly, several through the journal.
    bool commit(platform::Directory directory, const nlohmann::json& tables);
    // Loads the directory's journal left by a crash (once) and writes it out.
    void settleJournal(platform::Directory directory);
    // Takes in the journal on disk when this folder can replay it, else keeps
    // it aside; false when it could not be kept aside (tried again later).
    bool loadJournal(platform::Directory directory);
    bool writeJournal(platform::Directory directory, const nlohmann::json& tables);
    // Says aloud that the tables (name -> table) did not all reach the disk.
    void reportUnsaved(const nlohmann::json& tables, bool journalled);
    static VLTableToDiskParams paramsFromDevice(Context& context);

    Context& context_;
    std::shared_ptr<VLRecordClass> metadata_;
    std::map<std::string, std::shared_ptr<VLTableStrategy>> strategies_;
    std::string primaryPath_;
    std::vector<std::string> fallbackPaths_;
    // Recorded strategy by (directory, name), as read from or written to the database.
    std::map<std::pair<int, std::string>, std::string> recorded_;
    bool ignoringWrites_ = false;
    // By directory: saves that failed before any of them reached the disk
    // (name -> table), tried again together.
    std::map<int, nlohmann::json> pending_;
    // By directory: the tables of a journal on disk not all written yet.
    std::map<int, nlohmann::json> journals_;
    std::map<int, bool> journalChecked_;
    NotificationToken commitToken_;
};

}  // namespace vl
