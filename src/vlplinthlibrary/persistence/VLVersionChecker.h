// VLVersionChecker: the minimum-version gate. It compares the build's number
// (`versionCode` of the build settings) with the remote tag
// "MinimumVersionCode" and shows the blocked-version content on a fresh
// content stack when the build is below it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

struct VLVersionCheckerParams {
    // The build's number; when absent, `versionCode` of "VLBuildSettings.json".
    std::optional<double> versionCode;
};

class VLVersionChecker {
public:
    static constexpr const char* kBlockedVersionContent =
        "vlplinthlibrary.VLContents.VLContentBlockedVersion.VLContentBlockedVersion";
    // Called once the gate is over: "later" or "update" from the content, or
    // false when the content could not be shown (so a start that waits for
    // the gate goes on).
    using Callback = std::function<void(const nlohmann::json& answer)>;
    // Pushes a content by module path on a new content stack; false when it does not load.
    using ContentPresenter =
        std::function<bool(const std::string& modulePath, const nlohmann::json& params, Callback callback)>;

    explicit VLVersionChecker(Context& context) : VLVersionChecker(context, VLVersionCheckerParams{}) {}
    VLVersionChecker(Context& context, VLVersionCheckerParams params);

    double getMinimumVersionCode();
    // True when the minimum is at most the build's number (or the build has none).
    bool validateAppVersion();
    // False (reported, and the callback called with false) when the content
    // could not be shown.
    bool showBlockedVersionPopup(Callback callback = {});

    // Who shows the content; when unset, the content module's own presenter
    // (found through the module loader), else the content is a failed load.
    ContentPresenter presentContent;

private:
    std::optional<double> buildVersionCode() const;

    Context& context_;
    VLVersionCheckerParams params_;
};

}  // namespace vl
