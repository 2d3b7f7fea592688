// VLInterAppCommunication: the cross-promotion link, or the store page.
#include "vlplinthlibrary/ads/VLInterAppCommunication.h"

#include "platform/Json.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/ads/VLURLSchemeHandler.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/economy/VLStoreRedirector.h"
#include "vlplinthlibrary/persistence/VLDataAuth.h"

namespace vl {

using nlohmann::json;

namespace {

// Checks for the key before indexing, which a const JSON object requires, and treats a value that
// is not text like a missing one.
std::optional<std::string> textField(const json& record, const char* key) {
    if (!record.contains(key) || !record[key].is_string()) return std::nullopt;
    return record[key].get<std::string>();
}

}  // namespace

VLInterAppCommunication::VLInterAppCommunication(Context& context) : context_(context) {}

// An object is used as the target itself, without a lookup. A string is an id in the configuration
// module and counts only if its entry is an object; whatever else comes in is logged and gives no
// target, on which both public methods stop.
std::optional<json> VLInterAppCommunication::targetOf(const json& idOrConfig) const {
    if (idOrConfig.is_object()) return idOrConfig;
    const json config = configurationModule(context_, kConfigName);
    if (idOrConfig.is_string() && config.is_object() && config.contains(idOrConfig.get<std::string>()) &&
        config[idOrConfig.get<std::string>()].is_object()) {
        return config[idOrConfig.get<std::string>()];
    }
    context_.get<VLLogger>().printLine("WARNING : VLInterAppCommunication: no target app " + platform::encodeJson(idOrConfig));
    return std::nullopt;
}

bool VLInterAppCommunication::open(const std::string& link) const {
    auto* ui = context_.find<platform::NativeUi>();
    // Without a native UI the link counts as not opened, so redirectTo goes on to the store page.
    if (ui == nullptr) return false;
    try {
        return ui->openURL(link);
    } catch (const std::exception&) {
        return false;  // an opening that fails counts as an app that is not there
    }
}

// Tries the target app first, handing it this app's identity and the caller's data as a secured
// payload inside the link. Only when the link does not open does the user go to the store page.
void VLInterAppCommunication::redirectTo(const json& idOrConfig, const json& data, const json& secureOptions) {
    const std::optional<json> target = targetOf(idOrConfig);
    if (!target) return;
    const std::string scheme = textField(*target, "scheme").value_or("");
    const VLBuildSettingsInfo build = VLBuildSettingsInfo::read(context_);
    // An unknown bundle id or app name is sent as null, so the receiver finds the same three keys
    // in each payload.
    const json payload = {{"bundleId", build.bundleId ? json(*build.bundleId) : json()},
                          {"appName", build.appName ? json(*build.appName) : json()},
                          {"data", data}};
    // value() throws on JSON that is not an object, so options of another kind are replaced by an
    // empty set of types.
    const json types = secureOptions.is_object() ? secureOptions.value("types", json::object()) : json::object();
    const json secured = VLDataAuth(context_).secureData(payload, types);
    const bool opened = open(context_.get<VLURLSchemeHandler>().buildURL(scheme, secured));
    auto& analytics = context_.get<VLAnalytics>();
    // Logged before the early return, so successful and failed openings are both recorded, told
    // apart by vl_cross_has_app.
    analytics.logEvent("vl_cross", {{"vl_cross_schema", scheme}, {"vl_cross_has_app", opened}});
    if (opened) return;
    analytics.sendEventHit(std::string("VL-Cross Promotion"), "Will open app : " + build.appName.value_or(""));
    // The Apple id falls back to an empty string, while the other two store ids stay absent when
    // the target does not give them.
    context_.get<VLStoreRedirector>().redirect(
        StoreRedirect{textField(*target, "appleID").value_or(""), textField(*target, "nookAppEAN"), textField(*target, "bundleID")});
}

bool VLInterAppCommunication::isInstalled(const json& idOrConfig) {
    const std::optional<json> target = targetOf(idOrConfig);
    if (!target) return false;
    // The app is looked up by its URL scheme, the same field redirectTo builds its link from; a
    // target without one is queried with an empty scheme.
    return context_.get<VLNativeInfo>().hasAppInstalled(textField(*target, "scheme").value_or(""));
}

}  // namespace vl
