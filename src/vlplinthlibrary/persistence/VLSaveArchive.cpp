// VLSaveArchive: the save archive's packing and restore (see the header).
#include "vlplinthlibrary/persistence/VLSaveArchive.h"

#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/persistence/VLIO.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDB.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLVersion.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"

namespace vl {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::Directory;

namespace {

// The configuration's `extraFiles`: a list of names stands for the function
// that answers them.
std::function<std::vector<std::string>()> configuredExtraFiles(Context& context) {
    const json config = configurationModule(context, "VLSaveArchiveConfig");
    if (!config.is_object()) throw Error("VLSaveArchiveConfig is not a table");
    const json files = config.value("extraFiles", json());
    // A missing `extraFiles` key reads as null and is refused here too; an empty list is accepted.
    if (!files.is_array()) throw Error("VLSaveArchiveConfig.extraFiles is not a function");
    std::vector<std::string> names;
    for (const json& name : files) {
        if (name.is_string()) names.push_back(name.get<std::string>());
    }
    // The names are copied into the function, so later configuration changes do not affect it.
    return [names] { return names; };
}

}  // namespace

VLSaveArchive::VLSaveArchive(Context& context, VLSaveArchiveParams params)
    : context_(context), params_(std::move(params)) {
    // The configuration is consulted only when the caller gave no function, so its errors are
    // thrown from this constructor and only in that case.
    if (!params_.extraFiles) params_.extraFiles = configuredExtraFiles(context);
    if (!params_.exitApplication) {
        params_.exitApplication = [&context] {
            const auto* devices = context.find<VLDevices>();
            // On iOS and the simulator the process ends right here; elsewhere, or when no
            // VLDevices exists, the runtime is asked to exit and control returns to the caller.
            if (devices != nullptr && (devices->ios || devices->simulator)) std::exit(0);
            context.runtime().requestExit();
        };
    }
}

// Names the files that make up a save, from three sources: the two databases, the files of the
// listed tables, and the extra files. Packing uses the set to choose what to read and restoring
// uses it to choose what may be written, so a name dropped here is also refused from older
// archives.
std::set<std::string> VLSaveArchive::getTrackedFileNames() {
    auto& tables = context_.get<VLTableToDisk>();
    // The tables' database always belongs to the save, even when the metadata
    // that lists its names is damaged; files that do not exist are left out.
    std::set<std::string> names{VLTableToDisk::getMetadataDatabaseFilename(), VLTableToDB::kDatabaseFile};
    if (auto rows = tables.getAllMetadata(Directory::Documents)) {
        for (const auto& row : *rows) {
            // A row whose strategy is not known has no file name to derive and is passed over.
            if (VLTableStrategy* strategy = tables.strategyAt(row.usedModulePath)) {
                names.insert(strategy->getFilenameInDiskFor(row.filename));
            }
        }
    }
    for (const auto& name : params_.extraFiles()) names.insert(name);
    return names;
}

// Writes a JSON header directly followed by the file contents, with no separator. Files a = "xy"
// and b = "123" give order [a, b], sizes {a: 2, b: 3} and the tail "xy123". Decoding cuts the tail
// by walking `order`, so names must be listed in the same sequence as their bytes are appended.
std::string VLSaveArchive::createEncodedArchiveWithFiles(const ArchiveFiles& files, const json& contentsVersion) {
    json header = {{"order", json::array()}, {"sizes", json::object()}, {"metadataVersion", kMetadataVersion}};
    // Left out when null; decodeArchive then answers null again.
    if (!contentsVersion.is_null()) header["contentsVersion"] = contentsVersion;
    std::string contents;
    for (const auto& [name, bytes] : files) {
        header["order"].push_back(name);
        header["sizes"][name] = bytes.size();
        contents += bytes;
    }
    return platform::encodeJson(header) + contents;
}

std::string VLSaveArchive::createEncodedArchiveFromDisk() {
    // Open databases keep recent changes in their write-ahead log: fold them in first.
    context_.get<VLRecords>().checkpointAll();
    ArchiveFiles files;
    auto& io = context_.get<VLIO>();
    for (const auto& name : getTrackedFileNames()) {
        platform::ReadResult read = io.readContentsOfFile(name, Directory::Documents);
        // A file that could not be read gets neither a header entry nor bytes, which keeps the two
        // in step.
        if (read.ok()) files[name] = std::move(read.contents);
    }
    std::optional<int> version = context_.get<VLVersion>().getVersion();
    return createEncodedArchiveWithFiles(files, version ? json(*version) : json());
}

// Brings a header up to kMetadataVersion on a copy, one version at a time, and answers nothing
// when the header cannot be used. Only the header changes; the file bytes stay where they are.
std::optional<json> VLSaveArchive::adjustHeaderToCurrentVersion(const json& header) {
    json adjusted = header;
    if (!adjusted.is_object()) return std::nullopt;
    // An archive whose version is not a whole number this build knows is an incompatible save.
    const json stamped = adjusted.value("metadataVersion", json(0));
    if (!stamped.is_number_integer() || stamped.get<std::int64_t>() < 0 ||
        stamped.get<std::int64_t>() > kMetadataVersion) {
        return std::nullopt;
    }
    // Fits an int, as the check above limits it to 0 through kMetadataVersion.
    int version = stamped.get<int>();
    // Each pass applies the change that leads to the new value of `version`, so an old header goes
    // through all steps in order and a current one through none.
    while (version < kMetadataVersion) {
        ++version;
        if (version == 1) {
            json& sizes = adjusted["sizes"];
            // Renames only when both old names are present.
            if (sizes.is_object() && sizes.contains("metadata") && sizes.contains("db")) {
                const std::map<std::string, std::string> renames = {
                    {"metadata", VLTableToDisk::getMetadataDatabaseFilename()}, {"db", VLTableToDB::kDatabaseFile}};
                for (const auto& [from, to] : renames) {
                    sizes[to] = sizes[from];
                    sizes.erase(from);
                    // The names in `order` must change along with those in `sizes`, because
                    // decoding looks up each size by its name in `order`. Positions in the list
                    // are kept, so the contents still line up.
                    for (auto& name : adjusted["order"]) {
                        if (name == from) name = to;
                    }
                }
            }
            // For a version 0 header the contents version comes from this device's settings,
            // replacing any value in the header; without a stored value the field is removed.
            json stored = context_.get<VLSettingsFile>().read(kVLVersionNumber);
            if (stored.is_null()) {
                adjusted.erase("contentsVersion");
            } else {
                adjusted["contentsVersion"] = stored;
            }
        }
        adjusted["metadataVersion"] = version;
    }
    if (version > kMetadataVersion) return std::nullopt;
    return adjusted;
}

// Splits an archive into its files, or answers nothing if any part of the header or a length does
// not fit. The header is read as a JSON prefix, and the contents start where it ends.
std::optional<VLDecodedArchive> VLSaveArchive::decodeArchive(std::string_view bytes) {
    platform::JsonDecodeResult decoded = platform::decodeJsonPrefix(bytes);
    if (!decoded.value || !decoded.value->is_object()) return std::nullopt;
    auto header = adjustHeaderToCurrentVersion(*decoded.value);
    if (!header || !(*header)["order"].is_array() || !(*header)["sizes"].is_object()) return std::nullopt;
    VLDecodedArchive archive;
    size_t position = decoded.end;
    for (const auto& name : (*header)["order"]) {
        if (!name.is_string()) return std::nullopt;
        // A name without a size yields null, which the next check rejects.
        const json& size = (*header)["sizes"].value(name.get<std::string>(), json());
        if (!size.is_number_unsigned() && !(size.is_number_integer() && size.get<std::int64_t>() >= 0)) {
            return std::nullopt;
        }
        auto length = size.get<std::uint64_t>();
        // Compared with the bytes left, not as position + length, which could overflow for a huge
        // size. With 30 bytes and position 25, a length of 5 passes and 6 is refused.
        if (length > bytes.size() - position) return std::nullopt;
        archive.files[name.get<std::string>()] = std::string(bytes.substr(position, length));
        position += length;
    }
    archive.contentsVersion = header->value("contentsVersion", json());
    return archive;
}

// Replaces the save's files on disk and then ends the application, since open state in memory no
// longer matches them. The refused names reach the caller only if exitApplication returns.
std::vector<std::string> VLSaveArchive::writeDecodedArchiveToDiskAndExit(const ArchiveFiles& files) {
    // Only the files this library keeps for the save are restored: names the
    // archive's own metadata lists could forge any plain-named file (store
    // purchases, the device identifier).
    std::set<std::string> allowed = getTrackedFileNames();
    // Must follow the collection of names, which still reads the table metadata. Nothing here
    // switches writes back on, so table data in memory cannot overwrite the restored files before
    // the exit.
    context_.get<VLTableToDisk>().setIgnoringWrites(true);
    // No connection may write over the restored databases, nor an old log replay into them.
    context_.get<VLRecords>().closeAll();
    auto& io = context_.get<VLIO>();
    auto& system = context_.files();
    std::vector<std::string> refused;
    for (const auto& [name, contents] : files) {
        // Both conditions are needed: a plain name, and one that belongs to this device's save. A
        // refused file is skipped and the rest are still restored.
        if (!platform::isSafeFileName(name) || allowed.count(name) == 0) {
            storageReporter(context_).error(fmt::format("VLSaveArchive: refused to restore '{}'", name));
            refused.push_back(name);
            continue;
        }
        // These are SQLite's side files for a database of that name; they belong to the replaced
        // contents and must go before the new file is written.
        for (const char* suffix : {"-wal", "-shm"}) system.remove(name + suffix, Directory::Documents);
        io.writeContentsToFile(name, Directory::Documents, contents);
    }
    params_.exitApplication();
    return refused;
}

}  // namespace vl
