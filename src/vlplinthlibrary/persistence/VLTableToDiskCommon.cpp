// VLTableToDiskCommon: shared database opening of table storage.
#include "vlplinthlibrary/persistence/VLTableToDiskCommon.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Sql.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableStrategy.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

namespace {
constexpr int kBusyTimeoutMs = 250;
}

bool VLTableToDiskCommon::openConnectionWithDirectory(VLRecordClass& recordClass, platform::Directory directory,
                                                      bool* damaged) {
    if (damaged != nullptr) *damaged = false;
    auto path = context_.files().pathFor(recordClass.dbFilename(), directory);
    auto key = std::make_pair(recordClass.name(), path.string());
    if (recordClass.connection() != nullptr && recordClass.connectionPath() == path && prepared_.count(key)) {
        return true;
    }
    if (recordClass.connection() != nullptr) {
        storageReporter(context_).error(
            fmt::format("{}: trying to re-open connection to database {}", recordClass.name(), path.string()));
    }
    // A first start makes the file whole, its table in it, with one sync
    // instead of a journal's commit.
    if (directory != platform::Directory::Resource && !platform::fileExists(path))
        platform::createDatabase(path, recordClass.sqlCreate());
    try {
        recordClass.establishConnection(path, kBusyTimeoutMs);
    } catch (const RecordError& error) {
        if (damaged != nullptr) *damaged = error.isDamagedDatabase();
        storageReporter(context_).error(fmt::format("{}: establish_connection to '{}' failed: {}", recordClass.name(),
                                                    path.string(), error.what()));
        return false;
    }
    try {
        recordClass.execute(recordClass.sqlCreate());
    } catch (const RecordError& error) {
        if (damaged != nullptr) *damaged = error.isDamagedDatabase();
        recordClass.closeConnection();
        storageReporter(context_).error(fmt::format("{}: execute sql_create to '{}' failed: {}", recordClass.name(),
                                                    path.string(), error.what()));
        return false;
    }
    prepared_.insert(key);
    return true;
}

std::optional<std::string> VLTableToDiskCommon::keepDamagedDatabaseAside(VLRecordClass& recordClass,
                                                                         platform::Directory directory) {
    auto& files = context_.files();
    const std::string& name = recordClass.dbFilename();
    std::error_code present;
    const bool there = std::filesystem::symlink_status(files.pathFor(name, directory), present).type() !=
                       std::filesystem::file_type::not_found;  // a link counts, whatever it points at
    if (directory == platform::Directory::Resource || !there) return std::nullopt;
    closeConnectionWithLog(recordClass);
    std::optional<std::string> recovery = recoveryNameFor(files, name, directory);
    std::error_code code;
    if (recovery) std::filesystem::rename(files.pathFor(name, directory), files.pathFor(*recovery, directory), code);
    if (!recovery || code) {
        storageReporter(context_).error(fmt::format("{}: damaged database '{}' could not be kept aside: {}",
                                                    recordClass.name(), name, code.message()));
        return std::nullopt;
    }
    // The logs belong to the damaged file; a fresh database must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::rename(files.pathFor(name + suffix, directory),
                                files.pathFor(*recovery + suffix, directory), code);
    }
    storageReporter(context_).error(
        fmt::format("{}: damaged database '{}' kept aside as '{}'; a fresh one starts", recordClass.name(), name,
                    *recovery));
    return recovery;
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
