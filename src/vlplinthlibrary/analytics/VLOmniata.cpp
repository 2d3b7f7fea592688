// VLOmniata: events, load and alias events, revenue and the channel provider.
#include "vlplinthlibrary/analytics/VLOmniata.h"

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/analytics/DummyOmniata.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLTable.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"
#include "vlplinthlibrary/persistence/VLVersion.h"

namespace vl {

namespace {

using json = nlohmann::json;

// Reports events, loads, purchases and user data to an analytics service, and serves values
// fetched from a remote channel. load() picks the service, hooks up the channel callback and
// initialises; available_ turns true only after init was called with a key and a user id, and
// until then the tracking methods return at once. For the channel, initGTM() restores the stored
// tables, fetch() asks for new values, onChannel() merges and saves them, and apply() makes them
// the ones the getters read. Callbacks that could fire after destruction check a shared flag that
// the destructor clears.
std::optional<std::string> simulatorPlaceholderKey(Context& context) {
    const json config = configurationModule(context, DummyOmniata::kConfigName);
    if (!config.is_object() || !config.contains("placeholderApiKey") || !config["placeholderApiKey"].is_string()) {
        return std::nullopt;
    }
    return config["placeholderApiKey"].get<std::string>();
}

json readTable(Context& context, const char* file) {
    auto table = context.get<VLTableToDisk>().read(file, platform::Directory::Documents);
    return table ? *table : json();
}

}  // namespace

VLOmniata::VLOmniata(Context& context, VLOmniataParams params) : context_(context), params_(std::move(params)) {
    // The default providers below keep this pointer and look their services up at each call, so
    // services added to the context later are still found. The context must outlive the providers.
    Context* owner = &context;
    if (!params_.advertisingId) {
        params_.advertisingId = [owner]() -> std::optional<std::string> {
            auto* native = owner->find<VLNativeInfo>();
            return native != nullptr ? native->getAdvertisingId() : std::nullopt;
        };
    }
    if (!params_.lastPurchaseRequestId) {
        // The shop's, once it is loaded; purchases are reported by the shop itself.
        params_.lastPurchaseRequestId = [owner]() -> std::optional<std::string> {
            const auto* root = owner->find<VLConfigRoot>();
            const std::string path = (root ? root->configVL.libPath : std::string("vlplinthlibrary.")) + "VLShop";
            auto* registry = owner->find<VLModuleRegistry>();
            // Testing isLoaded() first keeps require() from loading the shop merely to ask for an
            // id.
            if (registry == nullptr || !registry->isLoaded(path)) return std::nullopt;
            auto shop = owner->get<VLRequire>().require(path).as<contract::PurchaseRequests>();
            return shop ? shop->getLastIAPRequestId() : std::nullopt;
        };
    }
}

VLOmniata::~VLOmniata() {
    *alive_ = false;
    // This listener captures a plain this and does not check the alive flag, so it has to be
    // removed before the object goes.
    if (userToken_) {
        if (auto* center = context_.find<VLNotification>()) center->deregister(userToken_);
    }
}

bool VLOmniata::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

bool VLOmniata::simulator() const {
    const auto* devices = context_.find<VLDevices>();
    return devices != nullptr && devices->simulator;
}

std::string VLOmniata::storeName() const {
    const auto* selector = context_.find<VLConfigSelectorByStore>();
    if (selector == nullptr) {
        const auto* root = context_.find<VLConfigRoot>();
        if (root == nullptr || !root->store) return "nil";
        // The selector is built on first need and stored in the context, so later calls find the
        // same one. When no store is known, the text "nil" is returned and then serves as an
        // ordinary key in the per-store tables.
        selector = &context_.set(std::make_shared<VLConfigSelectorByStore>(*root->store));
    }
    return selector->getCurrentStore().value_or("nil");
}

json VLOmniata::service(std::string_view function, json args) {
    if (params_.service) return params_.service->call(function, std::move(args));
    // The printing substitute shows its arguments: the API key stays out of the log.
    if (plugin_.isSubstitute() && function == "init" && !args.empty()) args[0] = "<api key>";
    return plugin_.call(function, std::move(args));
}

// Null gives "{}", any other non-object throws. Booleans become numbers in place, so {"a": true,
// "b": "x"} turns into {"a": 1, "b": "x"} for the caller too. A nested table, array or null value
// throws, and entries visited before it stay converted.
std::string VLOmniata::encodeParameters(json& parameters) {
    if (parameters.is_null()) return "{}";
    if (!parameters.is_object()) throw Error("parameters must be nil or a table");
    // Rewritten in the caller's record: the next back-end reads 1 and 0 too.
    json& encoded = parameters;
    for (auto& [key, value] : encoded.items()) {
        if (value.is_boolean()) {
            value = value.get<bool>() ? 1 : 0;
        } else if (!value.is_number() && !value.is_string()) {
            throw Error(std::string("parameters contents must be {number,string,boolean}, not ") + tagTypeName(value));
        }
    }
    return encoded.empty() ? "{}" : platform::encodeJson(encoded);
}

// --- load --------------------------------------------------------------------

void VLOmniata::chooseService() {
    // A service handed in through the parameters wins, and the plug-in is then never loaded.
    if (params_.service) return;
    plugin_ = NativePlugin::load(context_, kPluginName,
                                 {"init", "track", "trackLoad", "trackRevenue", "channel", "setChannelCallback",
                                  "enablePushNotifications"},
                                 false);
    const auto* root = context_.find<VLConfigRoot>();
    // root is used without a null test because debugBuild() is true only when a root exists; the
    // order of these conditions must stay.
    if (plugin_.isSubstitute() && debugBuild() && simulator() && root->configVL.omniataOnSimulator) {
        params_.service = std::make_shared<DummyOmniata>(context_);
    }
}

// The channel callback is set before init, so it is in place for whatever init triggers.
// shared_from_this() needs an object already owned by a shared_ptr, so this cannot run from the
// constructor. The module is added even if initialise() stopped early; its tracking calls then do
// nothing.
void VLOmniata::load() {
    chooseService();
    std::weak_ptr<bool> alive = alive_;
    auto handler = [this, alive](const json& content) {
        if (auto living = alive.lock(); living && *living) onChannel(content);
    };
    if (params_.service) {
        params_.service->setCallback("channel", handler);
    } else {
        plugin_.setCallback("channel", handler);
    }
    initialise();
    context_.get<VLAnalytics>().addModule(shared_from_this());
}

// Has three outcomes: nothing when the configuration has no key table, an empty string when the
// table lacks a key for this store (reported), else the key. A debug build in store "google" reads
// omniataApiKey, then "development", then "google".
std::optional<std::string> VLOmniata::apiKey() const {
    const json config = configurationModule(context_, VLAnalytics::kConfigName);
    const json keys = config.is_object() ? config.value("omniataApiKey", json()) : json();
    if (!keys.is_object()) return std::nullopt;
    const std::string environment = debugBuild() ? "development" : "production";
    const json table = keys.value(environment, json());
    const std::string store = storeName();
    if (table.is_object() && table.contains(store) && table[store].is_string() && !table[store].get<std::string>().empty()) {
        return table[store].get<std::string>();
    }
    // The placeholder is tried only after the configured key was not found, and it suppresses the
    // error message.
    if (debugBuild() && simulator()) {
        if (auto placeholder = simulatorPlaceholderKey(context_)) return placeholder;
    }
    sendErrorMessage(context_, "Omniata: Missing ApiKey for environment '" + environment + "' in store '" + store + "'.");
    return std::string();
}

std::optional<std::string> VLOmniata::userId() const {
    if (simulator()) return std::string("SIMULATOR");
    // A supplied provider has the last word: if it answers nothing, DeviceInfo is not tried and
    // initialise() stops.
    if (params_.deviceId) return params_.deviceId();
    if (const auto* device = context_.find<platform::DeviceInfo>(); device && !device->deviceId.empty()) {
        return device->deviceId;
    }
    return std::nullopt;
}

void VLOmniata::initialise() {
    const std::optional<std::string> key = apiKey();
    if (!key || key->empty()) return;  // no key table: silent; a missing key was reported
    const std::optional<std::string> user = userId();
    if (!user) return;
    service("init", json::array({*key, *user, kOrganisation}));
    // Set before the listeners are registered, because both lead to methods that return early
    // while it is false.
    available_ = true;

    std::weak_ptr<bool> alive = alive_;
    auto& events = context_.runtime().events();
    tokenListener_ = platform::ScopedListener(
        events, events.addListener("notification", [this, alive](const platform::Event& event) {
            auto living = alive.lock();
            if (!living || !*living || event.data.value("type", "") != "remoteRegistration") return;
            if (event.data.contains("token") && event.data["token"].is_string()) {
                enablePushNotifications(event.data["token"].get<std::string>());
            }
        }));
    userToken_ = context_.get<VLNotification>().registerListener(
        {"kFacebookService", "userInfo"}, [this](VLNotification&, const json& payload) {
            // The social data service posts [value, key]; a bare record is taken as it is.
            trackUser(payload.is_array() && !payload.empty() ? payload[0] : payload);
        });
}

// Copies only the fields that are present: {"age_range": {"min": 21}} sends age_min 21 and no
// age_max. The values are not checked here, so one that is not a number, string or boolean makes
// the encoding in track() throw.
void VLOmniata::trackUser(const json& userInfo) {
    if (!userInfo.is_object()) return;
    json parameters = json::object();
    if (userInfo.contains("gender")) parameters["gender"] = userInfo["gender"];
    if (userInfo.contains("age_range") && userInfo["age_range"].is_object()) {
        const json& range = userInfo["age_range"];
        if (range.contains("min")) parameters["age_min"] = range["min"];
        if (range.contains("max")) parameters["age_max"] = range["max"];
    }
    if (userInfo.contains("id")) parameters["fb_id"] = userInfo["id"];
    track("om_user", parameters);
}

// --- back-end ----------------------------------------------------------------

void VLOmniata::track(const std::string& eventName, json& parameters) {
    // While unavailable, the record is neither checked nor rewritten.
    if (!available_) return;
    service("track", json::array({eventName, encodeParameters(parameters)}));
}

void VLOmniata::logPurchase(const std::string& productId, std::optional<double> price,
                            const std::string& currencyCode, const json&) {
    if (!available_) return;
    json parameters = {{"product_id", productId}};
    if (params_.lastPurchaseRequestId) {
        if (auto id = params_.lastPurchaseRequestId()) parameters["vl_iap_id"] = *id;
    }
    // The list keeps three positions: an unknown price travels as null in the first, so currency
    // and parameters do not shift. The product and purchase ids go inside the encoded parameters.
    service("trackRevenue",
            json::array({price ? json(*price) : json(), currencyCode, encodeParameters(parameters)}));
}

void VLOmniata::trackLoad(const json& userParameters) {
    if (!available_) return;
    json parameters = json::object();
    if (const auto* build = context_.find<VLBuildSettingsInfo>(); build && build->version) {
        parameters["om_bundle_version"] = *build->version;
    }
    if (const auto* version = context_.find<VLVersion>()) {
        parameters["is_first_app_run"] = version->isFirstSession() ? 1 : 0;
        const json installTime = version->getInstallTime();
        const json installLocal = version->getInstallLocalDateTime();
        if (!installTime.is_null()) parameters["om_install_timestamp"] = installTime;
        if (!installLocal.is_null()) parameters["om_install_local_datetime"] = installLocal;
    }
    // Merging into the local record leaves the caller's parameters untouched, and the boolean
    // rewriting in encodeParameters() affects only this copy.
    if (userParameters.is_object()) VLTable::merge(parameters, userParameters);
    service("trackLoad", json::array({encodeParameters(parameters)}));
    sendAliasEvent();
}

// The file kAliasFile marks the alias as sent, so later loads skip it. Every early return below
// leaves the marker unwritten, and the next trackLoad() tries again, for example once an
// advertising id has become available.
void VLOmniata::sendAliasEvent() {
    const json sent = readTable(context_, kAliasFile);
    if (sent.is_object() && sent.value("sent", false)) return;
    const auto* devices = context_.find<VLDevices>();
    if (devices == nullptr) return;
    json parameters = json::object();
    const auto advertising = params_.advertisingId ? params_.advertisingId() : std::nullopt;
    if (devices->ios) {
        if (!advertising) return;
        parameters["om_idfa"] = *advertising;
    } else if (devices->android) {
        // A supplied provider comes before userId() here, so on a simulator its answer is used
        // instead of "SIMULATOR".
        const auto device = params_.deviceId ? params_.deviceId() : userId();
        if (!device) return;
        parameters["om_android_id"] = *device;
        // Only this store needs the advertising id as well; on Android in other stores the alias
        // goes out with the device id alone.
        if (storeName() == "google") {
            if (!advertising) return;
            parameters["om_google_aid"] = *advertising;
        }
    } else {
        return;
    }
    track("om_alias", parameters);
    // Written after track(), so an exception from the encoding leaves the alias to be tried again.
    context_.get<VLTableToDisk>().write(json{{"sent", true}}, kAliasFile, platform::Directory::Documents);
}

void VLOmniata::enablePushNotifications(const std::optional<std::string>& deviceToken) {
    if (!available_ || !deviceToken) return;
    const auto* devices = context_.find<VLDevices>();
    // On iOS the token travels as an ordinary event; elsewhere, also when no VLDevices is found,
    // it goes to the service's own function.
    if (devices != nullptr && devices->ios) {
        json parameters = {{"om_device_token", *deviceToken}};
        track("om_apns_enable", parameters);
    } else {
        service("enablePushNotifications", json::array({*deviceToken}));
    }
}

// --- provider ----------------------------------------------------------------

void VLOmniata::initGTM() {
    if (!available_) return;
    inUse_ = readTable(context_, kAppliedFile);
    lastFetched_ = readTable(context_, kSavedFile);
    // With no applied table on disk, the last fetched one is used straight away. If that is
    // missing too, inUse_ stays null and the getters answer nothing.
    if (!inUse_.is_object()) inUse_ = lastFetched_;
    const json config = configurationModule(context_, "VLTagsManagerConfig");
    if (!config.is_object()) return;
    json ids = config.value("omniataChannelId", json());
    // The debug entry replaces the whole store table, it is not merged with it; a store absent
    // from it has no channel in a debug build.
    if (debugBuild() && config.contains("debugOmniataChannelId")) ids = config["debugOmniataChannelId"];
    const std::string store = storeName();
    // Without a number for this store channelId_ is not set here, and fetch() reports failure as
    // long as it is empty.
    if (ids.is_object() && ids.contains(store) && ids[store].is_number()) channelId_ = ids[store];
}

// The pointer leads into inUse_, so it holds only until apply() or initGTM() replaces that table;
// the getters copy the value at once.
const json* VLOmniata::channelValue(const std::string& key) const {
    if (!inUse_.is_object() || !inUse_.contains(key)) return nullptr;
    return &inUse_[key];
}

std::optional<std::string> VLOmniata::getString(const std::string& key) {
    const json* value = channelValue(key);
    if (value && value->is_string()) return value->get<std::string>();
    return std::nullopt;
}

// The getters convert nothing: a channel value of 1 answers nothing here, while getNumber() gives
// 1.0.
std::optional<bool> VLOmniata::getBoolean(const std::string& key) {
    const json* value = channelValue(key);
    if (value && value->is_boolean()) return value->get<bool>();
    return std::nullopt;
}

std::optional<double> VLOmniata::getNumber(const std::string& key) {
    const json* value = channelValue(key);
    if (value && value->is_number()) return value->get<double>();
    return std::nullopt;
}

std::optional<json> VLOmniata::getTable(const std::string& key) {
    const json* value = channelValue(key);
    // Only objects count as tables; an array answers nothing.
    if (value && value->is_object()) return *value;
    return std::nullopt;
}

void VLOmniata::fetch(std::function<void(bool success)> done) {
    if (!channelId_) {
        if (done) done(false);
        return;
    }
    // There is one slot for the callback, so a second fetch before the answer arrives replaces the
    // first one's.
    fetchCallback_ = std::move(done);
    // A substitute never calls back, so a null content is delivered through a timer. done then
    // gets false after fetch() has returned, as with a real answer that comes later.
    if (!params_.service && plugin_.isSubstitute()) {
        std::weak_ptr<bool> alive = alive_;
        context_.runtime().performWithDelay(0, [this, alive](const platform::TimerEvent&) {
            if (auto living = alive.lock(); living && *living) onChannel(nullptr);
        });
        return;
    }
    service("channel", json::array({*channelId_}));
}

// Expects a string holding a JSON array of objects: [{"a": 1}, {"b": 2}] is saved as {"a": 1, "b":
// 2}. Any other content reports false and keeps the previous lastFetched_. An empty array counts
// as success and leaves an empty table. The values in use do not change until apply().
void VLOmniata::onChannel(const json& content) {
    bool success = false;
    if (content.is_string()) {
        const json elements = platform::decodeJsonOrDiscarded(content.get<std::string>());
        if (elements.is_array()) {
            json merged = json::object();
            // Merged from the last element to the first, so the direction matters where elements
            // share a key. Elements that are not objects are skipped.
            for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
                if (it->is_object()) VLTable::merge(merged, *it);
            }
            lastFetched_ = merged;
            context_.get<VLTableToDisk>().write(lastFetched_, kSavedFile, platform::Directory::Documents);
            success = true;
        }
    }
    if (fetchCallback_) fetchCallback_(success);
}

// Answers false when nothing was ever fetched or restored, else a record about the change.
json VLOmniata::apply() {
    if (!lastFetched_.is_object()) return false;
    json results = {{"hadData", inUse_.is_object()}, {"hasDeltaness", true}};
    // Compared before the assignment below, which would make both sides equal. With {"a": 1} in
    // use and {"a": 2} fetched, valuesChanged is true, and a second apply() gives false. Without
    // earlier data the field is left out.
    if (inUse_.is_object()) results["valuesChanged"] = lastFetched_ != inUse_;
    inUse_ = lastFetched_;
    context_.get<VLTableToDisk>().write(inUse_, kAppliedFile, platform::Directory::Documents);
    return results;
}

}  // namespace vl
