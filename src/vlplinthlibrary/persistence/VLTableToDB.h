// VLTableToDB: the SQL table store. Every logical name is one row of the
// SQLite file "tables.db" in its directory (table `tabletodb`: id, file,
// content), the table kept as JSON text. A row that does not decode reads
// as unreadable; a file that is not a database is kept aside before a write
// makes a new one.
#pragma once

#include <memory>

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

    VLRecordClass& recordClass() { return *class_; }

private:
    struct Row {
        bool found = false;
        bool failed = false;
        std::shared_ptr<class VLRecord> record;
    };
    Row findRow(std::string_view fileName);
    bool open(platform::Directory directory, bool forWrite);
    bool keepDatabaseAside(platform::Directory directory);

    Context& context_;
    std::shared_ptr<VLRecordClass> class_;
};

}  // namespace vl
