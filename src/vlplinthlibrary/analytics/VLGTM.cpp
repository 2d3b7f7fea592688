// VLGTM: the tag-manager container as a tag provider.
#include "vlplinthlibrary/analytics/VLGTM.h"

#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {

namespace {

using json = nlohmann::json;

// Answers tag lookups from the native tag-manager container. initGTM() picks the container id for
// the current store from the configuration, using the selector found or made here, and starts the
// plug-in with it. The getters then ask the plug-in on each call and return an empty optional when
// the answer has the wrong type. Tables travel as JSON text, so getTable() builds on getString()
// and keeps what it decoded.
const VLConfigSelectorByStore* selectorOf(Context& context) {
    if (const auto* selector = context.find<VLConfigSelectorByStore>()) return selector;
    const auto* root = context.find<VLConfigRoot>();
    if (root == nullptr || !root->store) return nullptr;
    return &context.set(std::make_shared<VLConfigSelectorByStore>(*root->store));
}

}  // namespace

VLGTM::VLGTM(Context& context) : context_(context) { plugin_ = NativePlugin::find(context, kPluginName, true); }

VLGTM::~VLGTM() { *alive_ = false; }

void VLGTM::initGTM() {
    if (!plugin_.available()) return;
    const json config = configurationModule(context_, "VLTagsManagerConfig");
    const auto* selector = selectorOf(context_);
    const json* id = nullptr;
    if (config.is_object() && selector != nullptr) {
        id = selector->indexTable(config, &selector->defaultMappings().gtm);
    }
    if (id != nullptr && (id->is_string() || id->is_number())) {
        // Only the boolean true counts as loaded; any other answer leaves hasLoadedData() false.
        loaded_ = plugin_.call("init", json::array({*id})) == json(true);
        return;
    }
    // A missing id is reported only if the configuration lists files; without a filled "fileList"
    // the method ends silently.
    if (config.is_object() && config.contains("fileList") && config["fileList"].is_array() &&
        !config["fileList"].empty()) {
        const std::string store = selector && selector->getCurrentStore() ? *selector->getCurrentStore() : "nil";
        sendErrorMessage(context_, "Missing GTM id for store '" + store + "'.");
    }
}

std::optional<std::string> VLGTM::getString(const std::string& key) {
    const json answer = plugin_.call("getString", json::array({key}));
    // An empty text counts as no value, so getTable() gives nothing for it either.
    if (answer.is_string() && !answer.get<std::string>().empty()) return answer.get<std::string>();
    return std::nullopt;
}

std::optional<bool> VLGTM::getBoolean(const std::string& key) {
    const json answer = plugin_.call("getBoolean", json::array({key}));
    if (answer.is_boolean()) return answer.get<bool>();
    return std::nullopt;
}

std::optional<double> VLGTM::getNumber(const std::string& key) {
    const json answer = plugin_.call("getNumber", json::array({key}));
    if (answer.is_number()) return answer.get<double>();
    return std::nullopt;
}

std::optional<json> VLGTM::getTable(const std::string& key) {
    const std::optional<std::string> text = getString(key);
    if (!text) return std::nullopt;
    // The text is compared, not just the key, so a changed container value is decoded afresh.
    if (auto cached = tables_.find(key); cached != tables_.end() && cached->second.text == *text) {
        return cached->second.table;
    }
    json table = platform::decodeJsonOrDiscarded(*text);
    // Text that is not JSON gives no value and is not stored, so it is decoded again on the next
    // call.
    if (table.is_discarded()) return std::nullopt;
    tables_[key] = Decoded{*text, table};
    return table;
}

void VLGTM::pushValue(const std::string& key, const json& value) {
    // Checked before the plug-in is called, so a wrong type throws even where there is no plug-in.
    if (!value.is_string() && !value.is_number()) throw Error("Trying to push an invalid value type to GTM");
    plugin_.call("pushValue", json::array({key, value}));
}

void VLGTM::fetch(std::function<void(bool success)> done) {
    std::weak_ptr<bool> alive = alive_;
    // The callback runs from a timer with delay 0 and gets true. If the object is destroyed before
    // then, the callback is dropped.
    context_.runtime().performWithDelay(0, [alive, done = std::move(done)](const platform::TimerEvent&) {
        if (auto living = alive.lock(); living && *living && done) done(true);
    });
}

}  // namespace vl
