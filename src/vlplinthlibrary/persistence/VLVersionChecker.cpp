// VLVersionChecker: the minimum-version gate (see the header).
#include "vlplinthlibrary/persistence/VLVersionChecker.h"

#include <cstdlib>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTagsManager.h"

namespace vl {

using nlohmann::json;

// Decides whether this build is still allowed to run and, if not, presents the blocking content.
// validateAppVersion compares the build's number with the remote minimum; showBlockedVersionPopup
// is a separate call, so the caller must join the two. Missing data leans towards letting the
// player in: no build number passes, and a tag that cannot be read gives a minimum of 0.
VLVersionChecker::VLVersionChecker(Context& context, VLVersionCheckerParams params)
    : context_(context), params_(params) {}

std::optional<double> VLVersionChecker::buildVersionCode() const {
    if (params_.versionCode) return params_.versionCode;
    platform::ReadResult file = context_.files().read("VLBuildSettings.json", platform::Directory::Resource);
    if (!file.ok()) return std::nullopt;
    auto decoded = platform::decodeJson(file.contents);
    if (!decoded.value || !decoded.value->is_object()) return std::nullopt;
    json code = decoded.value->value("versionCode", json());
    if (code.is_number()) return code.get<double>();
    if (code.is_string()) {
        const std::string text = code.get<std::string>();
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        // The whole text must be a number: "120" gives 120, while "120b" and an empty text count
        // as no number.
        if (end != text.c_str() && *end == '\0') return number;
    }
    return std::nullopt;
}

double VLVersionChecker::getMinimumVersionCode() {
    try {
        return context_.get<VLTagsManager>().getNumber("MinimumVersionCode");
    } catch (const std::exception&) {
        return 0;
    }
}

bool VLVersionChecker::validateAppVersion() {
    std::optional<double> build = buildVersionCode();
    if (!build) return true;  // nothing to compare: never block on missing build data
    // Equality passes: with a minimum of 120, build 120 is accepted and build 119 is not.
    return getMinimumVersionCode() <= *build;
}

namespace {

// The content module's own presenter, when the module loads and offers one.
VLVersionChecker::ContentPresenter presenterFromLoader(Context& context) {
    return [&context](const std::string& path, const json& params, VLVersionChecker::Callback callback) {
        auto presenter = context.get<VLRequire>().require<contract::ContentOnNewStack>(path);
        return presenter != nullptr && presenter->present(params, std::move(callback));
    };
}

}  // namespace

bool VLVersionChecker::showBlockedVersionPopup(Callback callback) {
    bool canClose = true;
    try {
        // The tag says the popup does not close, hence the negation. If it cannot be read, the
        // popup stays closable.
        canClose = !context_.get<VLTagsManager>().getBoolean("VersionBlockerPopupDoesntClose");
    } catch (const std::exception&) {
        canClose = true;
    }
    json params = {{"finishStack", true}, {"canClose", canClose}};
    if (!presentContent) presentContent = presenterFromLoader(context_);
    // The callback is passed as a copy so that it can still be called below when presenting fails;
    // otherwise a start waiting for the answer would hang.
    if (!presentContent || !presentContent(kBlockedVersionContent, params, callback)) {
        storageReporter(context_).error(std::string("VLVersionChecker: failed to load ") + kBlockedVersionContent);
        if (callback) callback(false);
        return false;
    }
    return true;
}

}  // namespace vl
