// TableStoreSeam: what the core services need of the table storage: read and
// write one whole table (json) under a logical file name in the documents
// directory. Until the library's table storage is installed in the context
// (ctx.set<TableStoreSeam>(adapter)), FileTableStore keeps each table as a
// JSON file written atomically. Data that cannot be read is reported and kept
// aside under "<name>.unreadable" before anything can overwrite it.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {
class Files;
}

namespace vl {

class Context;

// Refused: not a plain file name, so nothing was read or moved.
enum class StoredTableStatus { Ok, Absent, Unreadable, Refused };

struct StoredTable {
    StoredTableStatus status = StoredTableStatus::Absent;
    nlohmann::json table;  // the stored value when Ok
    bool ok() const { return status == StoredTableStatus::Ok; }
};

class TableStoreSeam {
public:
    virtual ~TableStoreSeam() = default;
    virtual StoredTable read(std::string_view name) = 0;
    // False when the table did not reach the disk (the failure is reported).
    virtual bool write(std::string_view name, const nlohmann::json& table) = 0;
};

class FileTableStore final : public TableStoreSeam {
public:
    explicit FileTableStore(platform::Files& files) : files_(files) {}
    StoredTable read(std::string_view name) override;
    bool write(std::string_view name, const nlohmann::json& table) override;

private:
    void keepAside(std::string_view name, const std::string& why);
    platform::Files& files_;
};

// The context's table store; a FileTableStore over its files when none is installed.
TableStoreSeam& tableStoreOf(Context& context);

}  // namespace vl
