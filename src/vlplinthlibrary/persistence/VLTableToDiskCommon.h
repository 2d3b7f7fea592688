// VLTableToDiskCommon: what table storage and the SQL table store share:
// opening a record class's database in a directory (with reports) and the
// default file name and directory. Connections stay open for the life of
// the context, so statements are prepared once and a save touches no schema.
#pragma once

#include <memory>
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
    // exists. A file that is not a database is reported and answers false.
    bool openConnectionWithDirectory(VLRecordClass& recordClass, platform::Directory directory);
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
