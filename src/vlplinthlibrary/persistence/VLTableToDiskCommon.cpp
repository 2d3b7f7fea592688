// VLTableToDiskCommon: shared database opening of table storage.
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

namespace {
constexpr int kBusyTimeoutMs = 250;
}

bool VLTableToDiskCommon::openConnectionWithDirectory(VLRecordClass& recordClass, platform::Directory directory) {
    auto path = context_.files().pathFor(recordClass.dbFilename(), directory);
    auto key = std::make_pair(recordClass.name(), path.string());
    if (recordClass.connection() != nullptr && recordClass.connectionPath() == path && prepared_.count(key)) {
        return true;
    }
    try {
        recordClass.establishConnection(path, kBusyTimeoutMs);
    } catch (const RecordError& error) {
        storageReporter(context_).error(fmt::format("{}: establish_connection to '{}' failed: {}", recordClass.name(),
                                                    path.string(), error.what()));
        return false;
    }
    try {
        recordClass.execute(recordClass.sqlCreate());
    } catch (const RecordError& error) {
        recordClass.closeConnection();
        storageReporter(context_).error(fmt::format("{}: execute sql_create to '{}' failed: {}", recordClass.name(),
                                                    path.string(), error.what()));
        return false;
    }
    prepared_.insert(key);
    return true;
}

void VLTableToDiskCommon::closeConnectionWithLog(VLRecordClass& recordClass) {
    if (recordClass.connectionPath()) {
        prepared_.erase(std::make_pair(recordClass.name(), recordClass.connectionPath()->string()));
    }
    int code = recordClass.closeConnection();
    if (code != 0) storageReporter(context_).error(fmt::format("{}: close_connection failed: {}", recordClass.name(), code));
}

TableLocation VLTableToDiskCommon::getDefaultParams(std::string_view fileName,
                                                    std::optional<platform::Directory> directory) {
    return TableLocation{fileName.empty() ? std::string("data.txt") : std::string(fileName),
                         directory.value_or(platform::Directory::Documents)};
}

}  // namespace vl
