// VLTableStrategy: the interface of a table storage back-end (the SQL table
// store, the JSON-file store). A read answers the table, "absent" (nothing
// stored) or "unreadable" (something stored that does not decode), so that
// no service mistakes a damaged save for a fresh start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace vl {

// Refused: the name is not one table storage accepts (it would reach outside
// its directory), so nothing was read and nothing was moved.
// Failed: the store could not be read just now (an I/O error, a lock, a full
// disk, no permission). What it holds is unknown but not damaged: it is
// never kept aside nor replaced, and a later read may find it.
enum class TableReadStatus { Ok, Absent, Unreadable, Refused, Failed };

struct TableRead {
    TableReadStatus status = TableReadStatus::Absent;
    nlohmann::json table;  // the stored value when Ok
    // Unreadable only: every unreadable copy was moved to a recovery name, so
    // writing the name again loses nothing.
    bool keptAside = false;

    bool ok() const { return status == TableReadStatus::Ok; }
    static TableRead absent() { return {}; }
    static TableRead unreadable(bool keptAside = false) { return {TableReadStatus::Unreadable, {}, keptAside}; }
    static TableRead refused() { return {TableReadStatus::Refused, {}, false}; }
    static TableRead failed() { return {TableReadStatus::Failed, {}, false}; }
    static TableRead of(nlohmann::json value) { return {TableReadStatus::Ok, std::move(value), false}; }
};

// A strategy's own default source: another name to copy from when the
// requested one holds nothing.
struct StrategyDefault {
    std::string fileName = "data.txt";
    std::optional<platform::Directory> directory;
};

class VLTableStrategy {
public:
    virtual ~VLTableStrategy() = default;
    virtual TableRead read(std::string_view fileName, platform::Directory directory,
                           const std::optional<StrategyDefault>& fallback = {}) = 0;
    // False when the table did not reach the disk (the failure is reported).
    virtual bool write(const nlohmann::json& table, std::string_view fileName, platform::Directory directory) = 0;
    // The disk file that holds a logical name.
    virtual std::string getFilenameInDiskFor(std::string_view fileName) const = 0;
    // Moves unreadable stored data for the name under a recovery name, so that
    // a later write cannot destroy it. Answers the recovery file's name.
    virtual std::optional<std::string> keepAside(std::string_view fileName, platform::Directory directory) = 0;
    // Makes every write that answered true durable (on disk across a power
    // loss); false when that failed. Stores that sync each write do nothing.
    virtual bool makeDurable(platform::Directory /*directory*/) { return true; }
};

// "<name>.unreadable", or "<name>.unreadable-2" and so on when taken; nothing
// when `name` is not a plain file name or the recovery name would be too long.
std::optional<std::string> recoveryNameFor(const platform::Files& files, std::string_view name,
                                           platform::Directory directory);

}  // namespace vl
