// VLTableToFile: the JSON-file table store. Each logical name is a file of
// that name holding the table as JSON text. A write goes to "<name>-new",
// is read back as a table, then renamed over the old file; a complete
// "-new" file left by a crash before its rename is recovered by the next read.
#pragma once

#include "vlplinthlibrary/persistence/VLTableStrategy.h"

namespace vl {

class Context;

class VLTableToFile : public VLTableStrategy {
public:
    static constexpr const char* kModulePath = "vlplinthlibrary.VLTableToFile";
    static constexpr int kWriteAttempts = 3;

    explicit VLTableToFile(Context& context) : context_(context) {}

    TableRead read(std::string_view fileName = "data.txt", platform::Directory directory = platform::Directory::Documents,
                   const std::optional<StrategyDefault>& fallback = {}) override;
    bool write(const nlohmann::json& table, std::string_view fileName = "data.txt",
               platform::Directory directory = platform::Directory::Documents) override;
    std::string getFilenameInDiskFor(std::string_view fileName) const override { return std::string(fileName); }
    std::optional<std::string> keepAside(std::string_view fileName, platform::Directory directory) override;

    platform::ReadResult readContentsOfFile(std::string_view fileName, platform::Directory directory);

private:
    TableRead decodeStored(std::string_view fileName, const platform::ReadResult& contents, bool report);
    TableRead recoverNewFile(std::string_view fileName, platform::Directory directory);
    bool attemptWrite(const std::string& text, std::string_view fileName, platform::Directory directory);
    bool holdsAlready(const std::string& text, std::string_view fileName, platform::Directory directory) const;
    // A link in the place of a player's file (never one of the resources).
    bool isLink(std::string_view fileName, platform::Directory directory) const;

    Context& context_;
};

}  // namespace vl
