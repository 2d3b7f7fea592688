// VLTableToDisk: the one way library services keep a whole table on disk
// under a logical file name. It hands the table to a storage strategy (the
// SQL table store on devices, JSON files on the simulator) and records, per
// directory, which strategy wrote each name last in "VLTableToDiskMetadata.db".
// Reads try the recorded strategy, then the primary one, then the fallbacks,
// then a default source. Names that would reach outside the directory are
// refused.
// Stored data that does not decode is reported and kept aside under a
// recovery name before anything can overwrite it; readTable tells the caller.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

    // The simulator flag comes from the context's device description, when installed.
    explicit VLTableToDisk(Context& context) : VLTableToDisk(context, paramsFromDevice(context)) {}
    VLTableToDisk(Context& context, VLTableToDiskParams params);

    // The table, or nothing (absent or unreadable; the latter is reported).
    std::optional<nlohmann::json> read(std::string_view filename = {},
                                       std::optional<platform::Directory> directory = {},
                                       const std::optional<TableDefault>& fallback = {});
    // The same read, telling "absent" from "unreadable".
    TableRead readTable(std::string_view filename = {}, std::optional<platform::Directory> directory = {},
                        const std::optional<TableDefault>& fallback = {});
    // False when the table did not reach the disk (reported) or writes are ignored.
    bool write(const nlohmann::json& data, std::string_view filename = {},
               std::optional<platform::Directory> directory = {});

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
    // `unreadable` is set when a copy could not be read, `lost` when one of
    // those could not be kept aside either.
    TableRead readRecorded(const std::string& filename, platform::Directory directory, bool& unreadable, bool& lost);
    // Opens the directory's metadata database; a damaged one is kept aside
    // and rebuilt from what the tables' database holds.
    bool openMetadata(platform::Directory directory);
    void rebuildMetadata(platform::Directory directory);
    std::optional<std::string> recordedPath(const std::string& filename, platform::Directory directory);
    void recordPrimary(const std::string& filename, platform::Directory directory);
    bool keepAside(VLTableStrategy& strategy, const std::string& filename, platform::Directory directory);
    void configure(const VLTableToDiskParams& params);
    static VLTableToDiskParams paramsFromDevice(Context& context);

    Context& context_;
    std::shared_ptr<VLRecordClass> metadata_;
    std::map<std::string, std::shared_ptr<VLTableStrategy>> strategies_;
    std::string primaryPath_;
    std::vector<std::string> fallbackPaths_;
    // Recorded strategy by (directory, name), as read from or written to the database.
    std::map<std::pair<int, std::string>, std::string> recorded_;
    bool ignoringWrites_ = false;
};

}  // namespace vl
