// VLTableToDiskCommon: what table storage and the SQL table store share:
// opening a record class's database in a directory (with reports) and the
// default file name and directory. Connections stay open for the life of
// the context, so statements are prepared once and a save touches no schema.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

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

private:
    Context& context_;
    std::set<std::pair<std::string, std::string>> prepared_;  // (class, path) with its table created
};

}  // namespace vl
