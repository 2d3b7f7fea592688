// VLIO: whole-file text access with reports (see the header).
#include "vlplinthlibrary/persistence/VLIO.h"

#include <filesystem>

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"

namespace vl {

// Wraps the platform's file access in a name check and error reports, keeping no state of its own.
// Reads and writes both pass the name through isContainedName first, and a name that fails never
// reaches the platform's files. Failures are reported here and also shown in the return value.
bool VLIO::isContainedName(std::string_view fileName) { return platform::isContainedRelativePath(fileName); }

platform::ReadResult VLIO::readContentsOfFile(std::string_view fileName, platform::Directory directory) {
    if (!isContainedName(fileName)) {
        storageReporter(context_).error(fmt::format("VLIO: Failed to read '{}'. Code -1, Reason: unsafe file name",
                                                    fileName));
        platform::ReadResult refused;
        refused.status = platform::ReadResult::Status::Refused;
        refused.error = "unsafe file name";
        return refused;
    }
    platform::ReadResult result = context_.files().read(fileName, directory);
    // Only Unreadable is reported; an absent file is an ordinary answer that the caller tells
    // apart by the status.
    if (result.status == platform::ReadResult::Status::Unreadable) {
        storageReporter(context_).error(
            fmt::format("VLIO: Failed to read '{}'. Code -1, Reason: {}", fileName, result.error));
    }
    return result;
}

bool VLIO::writeContentsToFile(std::string_view fileName, platform::Directory directory, std::string_view contents) {
    // Resource is refused for writing whatever the name, while reads accept it.
    if (!isContainedName(fileName) || directory == platform::Directory::Resource) {
        storageReporter(context_).error(
            fmt::format("VLIO: Failed to open '{}' as 'w'. Code -1, Reason: not a writable file name", fileName));
        return false;
    }
    // Filled in by the platform's write, and used only for the report when it fails.
    std::string error;
    if (!context_.files().write(fileName, contents, directory, &error)) {
        storageReporter(context_).error(
            fmt::format("VLIO: Failed to write to file '{}'. Code -1, Reason: {}", fileName, error));
        return false;
    }
    return true;
}

}  // namespace vl
