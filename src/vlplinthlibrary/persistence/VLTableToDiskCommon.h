// VLTableToDiskCommon: what table storage and the SQL table store share:
// opening a record class's database in a directory (with reports) and the
// default file name and directory. Connections stay open for the life of
// the context, so statements are prepared once and a save touches no schema.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace vl {

class Context;
class VLRecordClass;

struct TableLocation {
    std::string fileName;
    platform::Directory directory;
};

class VLTableToDiskCommon {
public:
    explicit VLTableToDiskCommon(Context& context) : context_(context) {}

    // True when the class's database in the directory is open and its table
    // exists. A failure is reported and answers false; `damaged` is set when
    // SQLite found the file is not a database or is corrupt (and only then:
    // a locked, full, unopenable or forbidden file is not damaged).
    bool openConnectionWithDirectory(VLRecordClass& recordClass, platform::Directory directory,
                                     bool* damaged = nullptr);
    // Moves a damaged database file (with its log files) to a recovery name and
    // reports it, so that a fresh one can start. Answers the recovery name.
    std::optional<std::string> keepDamagedDatabaseAside(VLRecordClass& recordClass, platform::Directory directory);
    // Closes the class's connection, reporting a failed close.
    void closeConnectionWithLog(VLRecordClass& recordClass);
    // "data.txt" and the documents directory stand in for what is not given.
    static TableLocation getDefaultParams(std::string_view fileName = {},
                                          std::optional<platform::Directory> directory = {});

    // For a start: until placeNewDatabases, a database that is not there yet
    // is made under a temporary name and what is written to it stays there,
    // without waiting for the disk. placeNewDatabases then puts each in place
    // whole with what it holds, one sync each, where its first commits and
    // the checkpoint at its close would have made five. A crash before then
    // leaves only the temporary, which the next start removes and begins
    // again from what was there (those databases were not).
    void holdNewDatabases() { holding_ = true; }
    // Answers false when a database could not be put in place (said aloud
    // as a failed save: what was written to it is not kept).
    bool placeNewDatabases();
    // True when the class's database is in the directory or being made for it.
    bool hasDatabase(const VLRecordClass& recordClass, platform::Directory directory) const;
    // Puts the class's database in place now, if it is being made, and syncs
    // its folder: false when it could not be. For what must be durable at once.
    bool placeNow(const VLRecordClass& recordClass, platform::Directory directory);

private:
    struct HeldDatabase {
        std::filesystem::path path;
        std::filesystem::path temporary;
    };
    bool openHeldDatabase(const VLRecordClass& recordClass, const std::filesystem::path& path);
    bool place(const HeldDatabase& held);
    const HeldDatabase* heldAt(const std::filesystem::path& path) const;

    Context& context_;
    std::set<std::pair<std::string, std::string>> prepared_;  // (class, path) with its table created
    bool holding_ = false;
    std::vector<HeldDatabase> held_;
};

}  // namespace vl
