// TableStoreSeam: the JSON-file stand-in of the table storage.
#include "vlplinthlibrary/core/TableStoreSeam.h"

#include <filesystem>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {
// Keeps each table as a JSON file and reports failures on stderr instead of throwing them. Both
// read and write check the name before touching a file; a read that finds a file it cannot load or
// decode renames it through keepAside, so a later write under that name starts a new file.
// tableStoreOf picks the store the callers use.
void report(std::string_view message) { fmt::print(stderr, "WARNING : TableStore: {}\n", message); }
}  // namespace

StoredTable FileTableStore::read(std::string_view name) {
    if (!platform::isSafeFileName(name)) {
        report(fmt::format("\"{}\" is not a file name", name));
        return {StoredTableStatus::Refused, {}};
    }
    platform::ReadResult file = files_.read(name);
    // The default result is Absent: a file that does not exist yet is normal, so nothing is
    // reported or moved.
    if (file.status == platform::ReadResult::Status::Absent) return {};
    if (file.status == platform::ReadResult::Status::Unreadable) {
        keepAside(name, file.error);
        return {StoredTableStatus::Unreadable, {}};
    }
    platform::JsonDecodeResult decoded = platform::decodeJson(file.contents);
    if (!decoded.value) {
        // The result is Unreadable whether or not the file could be moved.
        keepAside(name, decoded.error);
        return {StoredTableStatus::Unreadable, {}};
    }
    return {StoredTableStatus::Ok, std::move(*decoded.value)};
}

bool FileTableStore::write(std::string_view name, const nlohmann::json& table) {
    if (!platform::isSafeFileName(name)) {
        report(fmt::format("\"{}\" is not a file name", name));
        return false;
    }
    std::string error;
    if (!files_.write(name, platform::encodeJson(table), platform::Directory::Documents, &error)) {
        report(fmt::format("could not write \"{}\": {}", name, error));
        return false;
    }
    return true;
}

// The player's data is never overwritten: it moves aside first.
void FileTableStore::keepAside(std::string_view name, const std::string& why) {
    const std::string recovery = std::string(name) + ".unreadable";
    std::error_code code;
    // The error_code overload makes a failed rename set code instead of throwing. For example,
    // "save.json" becomes "save.json.unreadable".
    if (platform::isSafeFileName(recovery)) std::filesystem::rename(files_.pathFor(name), files_.pathFor(recovery), code);
    if (!platform::isSafeFileName(recovery) || code) {
        report(fmt::format("\"{}\" is unreadable ({}) and could not be kept aside", name, why));
        return;
    }
    report(fmt::format("\"{}\" is unreadable ({}); kept as \"{}\"", name, why, recovery));
}

TableStoreSeam& tableStoreOf(Context& context) {
    if (TableStoreSeam* store = context.find<TableStoreSeam>()) return *store;
    // The fallback is put into the context, so later calls find it there.
    return context.set<TableStoreSeam>(std::make_shared<FileTableStore>(context.files()));
}

}  // namespace vl
