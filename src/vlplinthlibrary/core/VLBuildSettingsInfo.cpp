// VLBuildSettingsInfo: decoding "VLBuildSettings.json".
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"

namespace vl {

namespace {

// Turns the JSON text of the build settings into a record in which an absent field means the file
// did not give it. read fetches the file and passes its text to fromText, which sets loaded last,
// so both failure paths return an empty record with loaded still false. A field of the wrong type
// is left absent and does not fail the rest. The two queries work on the finished record.
std::optional<std::string> textField(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

bool VLBuildSettingsInfo::usesFeature(const std::string& name) const {
    // The optional is tested first because an empty one must not be dereferenced; an absent list
    // answers false, as an empty one does.
    return usesFeatures && std::find(usesFeatures->begin(), usesFeatures->end(), name) != usesFeatures->end();
}

std::optional<double> VLBuildSettingsInfo::versionCodeNumber() const {
    if (!versionCode) return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(versionCode->c_str(), &end);
    // strtod reads the longest numeric prefix, so "12.3.4" gives 12.3; only a text without one,
    // such as "beta" or "", leaves end at the start and gives no number.
    if (end == versionCode->c_str()) return std::nullopt;
    return number;
}

VLBuildSettingsInfo VLBuildSettingsInfo::fromText(const std::string& text, std::string* error) {
    VLBuildSettingsInfo info;
    platform::JsonDecodeResult decoded = platform::decodeJson(text);
    if (!decoded.value || !decoded.value->is_object()) {
        // A decoded value that is not an object, such as an array, has no decoder error to pass
        // on.
        if (error) *error = decoded.value ? "not a JSON object" : decoded.error;
        return info;
    }
    const nlohmann::json& record = *decoded.value;
    info.appName = textField(record, "appName");
    info.buildName = textField(record, "buildName");
    info.bundleId = textField(record, "bundleId");
    info.version = textField(record, "version");
    info.parseEnvironment = textField(record, "parseEnvironment");
    if (auto code = record.find("versionCode"); code != record.end()) {
        if (code->is_string()) info.versionCode = code->get<std::string>();
        // A number keeps its JSON text: 120 becomes "120", which versionCodeNumber reads back as
        // 120.
        if (code->is_number()) info.versionCode = code->dump();
    }
    if (auto features = record.find("usesFeatures"); features != record.end() && features->is_array()) {
        // Made before the loop, so an empty array gives a present, empty list.
        info.usesFeatures.emplace();
        for (const auto& feature : *features) {
            if (feature.is_string()) info.usesFeatures->push_back(feature.get<std::string>());
        }
    }
    info.loaded = true;
    return info;
}

VLBuildSettingsInfo VLBuildSettingsInfo::read(Context& context) {
    platform::ReadResult file = context.files().read(kFileName, platform::Directory::Resource);
    if (!file.ok()) {
        sendErrorMessage(context, std::string("VLBuildSettingsInfo: ") + kFileName +
                                      (file.status == platform::ReadResult::Status::Absent ? " is missing"
                                                                                           : " is unreadable: " + file.error));
        return {};
    }
    std::string error;
    VLBuildSettingsInfo info = fromText(file.contents, &error);
    if (!info.loaded) sendErrorMessage(context, std::string("VLBuildSettingsInfo: ") + kFileName + " is not JSON: " + error);
    return info;
}

}  // namespace vl
