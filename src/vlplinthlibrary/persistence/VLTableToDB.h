// VLTableToDB: the SQL table store. Every logical name is one row of the
// SQLite file "tables.db" in its directory (table `tabletodb`: id, file,
// content), the table kept as JSON text. A row that does not decode reads
// as unreadable; a file SQLite calls damaged is kept aside whole before a
// fresh one starts, while a locked, full or forbidden one is left in place
// and its reads answer "failed".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vlplinthlibrary/persistence/VLTableStrategy.h"

namespace vl {

class Context;
class VLRecordClass;

class VLTableToDB : public VLTableStrategy {
public:
    static constexpr const char* kModulePath = "vlplinthlibrary.VLTableToDB";
    static constexpr const char* kDatabaseFile = "tables.db";

    explicit VLTableToDB(Context& context);

    TableRead read(std::string_view fileName = "data.txt", platform::Directory directory = platform::Directory::Documents,
                   const std::optional<StrategyDefault>& fallback = {}) override;
    bool write(const nlohmann::json& table, std::string_view fileName = "data.txt",
               platform::Directory directory = platform::Directory::Documents) override;
    std::string getFilenameInDiskFor(std::string_view) const override { return kDatabaseFile; }
    std::optional<std::string> keepAside(std::string_view fileName, platform::Directory directory) override;
    // Checkpoints the write-ahead log into the database file, which syncs it.
    bool makeDurable(platform::Directory directory) override;

    // Every logical name the directory's database holds, or nothing when it
    // is absent or cannot be read.
    std::optional<std::vector<std::string>> storedNames(platform::Directory directory);

    VLRecordClass& recordClass() { return *class_; }

private:
    struct Row {
        bool found = false;
        bool failed = false;
        bool damaged = false;  // the search failed because the database is damaged
        std::shared_ptr<class VLRecord> record;
    };
    Row findRow(std::string_view fileName);
    // The stored table of one name, without defaults.
    TableRead readStored(const std::string& fileName, platform::Directory directory);
    // `keptAside` receives the recovery name when a damaged database was
    // moved aside; `damaged` tells a damaged database from one that could not
    // be opened just now.
    bool open(platform::Directory directory, bool forWrite, std::optional<std::string>* keptAside = nullptr,
              bool* damaged = nullptr);

    Context& context_;
    std::shared_ptr<VLRecordClass> class_;
};

}  // namespace vl
