// VLSaveArchive: packs the player's saved files into one byte string (a JSON
// header {order, sizes, metadataVersion, contentsVersion} followed by each
// file's bytes) and unpacks it again. The packed files are those table
// storage knows in the documents directory, its metadata database and the
// game's extra files. A restore writes only plain names that belong to the
// save as this library keeps it (never names taken from the archive's own
// metadata), each file atomically, then ends the application.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

using ArchiveFiles = std::map<std::string, std::string>;

struct VLDecodedArchive {
    ArchiveFiles files;
    nlohmann::json contentsVersion;  // null when the archive carries none
};

struct VLSaveArchiveParams {
    // The game's further files of the documents directory to pack. By
    // default `extraFiles` of the configuration VLSaveArchiveConfig, a list
    // of names; without that record the archive cannot be made.
    std::function<std::vector<std::string>()> extraFiles;
    // Ends the application after a restore; by default the process ends at
    // once on iOS and on the simulator, elsewhere the runtime is asked to exit.
    std::function<void()> exitApplication;
};

class VLSaveArchive {
public:
    static constexpr int kMetadataVersion = 1;

    explicit VLSaveArchive(Context& context) : VLSaveArchive(context, VLSaveArchiveParams{}) {}
    VLSaveArchive(Context& context, VLSaveArchiveParams params);

    std::string createEncodedArchiveFromDisk();
    static std::string createEncodedArchiveWithFiles(const ArchiveFiles& files, const nlohmann::json& contentsVersion);
    std::set<std::string> getTrackedFileNames();
    std::optional<VLDecodedArchive> decodeArchive(std::string_view bytes);
    std::optional<nlohmann::json> adjustHeaderToCurrentVersion(const nlohmann::json& header);
    // Writes the files that belong to the save and ends the application.
    // Answers the names that were refused (unsafe or not part of the save).
    std::vector<std::string> writeDecodedArchiveToDiskAndExit(const ArchiveFiles& files);

private:
    Context& context_;
    VLSaveArchiveParams params_;
};

}  // namespace vl
