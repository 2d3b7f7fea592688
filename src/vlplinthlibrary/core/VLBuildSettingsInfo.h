// VLBuildSettingsInfo: the build settings record, read once from
// "VLBuildSettings.json" in the resource directory (app name, build name,
// bundle id, version, version code, features, parse environment).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vl {

class Context;

struct VLBuildSettingsInfo {
    std::optional<std::string> appName;
    std::optional<std::string> buildName;
    std::optional<std::string> bundleId;
    std::optional<std::string> version;
    // A text or a number in the file; kept as its text, compared as a number.
    std::optional<std::string> versionCode;
    std::optional<std::vector<std::string>> usesFeatures;
    std::optional<std::string> parseEnvironment;
    // False when the file was missing or malformed (the record is then empty).
    bool loaded = false;

    bool usesFeature(const std::string& name) const;
    std::optional<double> versionCodeNumber() const;

    static constexpr const char* kFileName = "VLBuildSettings.json";
    // Reads the file; a missing or malformed one is reported and gives an
    // empty record.
    static VLBuildSettingsInfo read(Context& context);
    static VLBuildSettingsInfo fromText(const std::string& text, std::string* error);
};

}  // namespace vl
