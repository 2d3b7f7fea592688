// NetworkLoader: the name table of the ad networks and their adapters.
#include "vlplinthlibrary/ads/NetworkLoader.h"

#include <cctype>

#include <fmt/format.h>

#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

namespace {

// Empty text counts as not numeric, so a name ending in a bare hyphen ("adx-") does not resolve.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    // The cast matters because std::isdigit is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// Integers and floats both count, so 5 is read as 5.0, but a numeric string such as "5" gives
// nothing. Callers can therefore tell an absent value from a configured 0.
std::optional<double> numberField(const json& record, std::string_view field) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find(field);
    if (it == record.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// A missing field, a value of another type and a record that is no object all give the fallback;
// numbers are not turned into text.
std::string textField(const json& record, std::string_view field, const std::string& fallback) {
    if (!record.is_object()) return fallback;
    auto it = record.find(field);
    return it != record.end() && it->is_string() ? it->get<std::string>() : fallback;
}

NetworkLoader::NetworkLoader(Context& context) : context_(context) {
    const std::string banner(kind::kBanner), inter(kind::kInterstitial), video(kind::kIncentivizedInterstitial),
        more(kind::kMoreGames), native(kind::kNative);
    // Keys are matched exactly, including case. Module paths are relative, and getInstance puts
    // the library path in front. The kind sets decide what isNetworkOfType accepts, so a network
    // needs its row here before it can register, while numbered copies share the base row.
    table_ = {
        {"dummyInterstitial", {"VLAds.Modules.VLDummyInterstitial", {inter}}},
        {"dummyBanner", {"VLAds.Modules.VLDummyBanner", {banner}}},
        {"dummyIncentivizedInterstitial", {"VLAds.Modules.VLDummyIncentivizedInterstitial", {video}}},
        {"chartboost", {"VLNatives.VLChartboost", {inter, video, more}}},
        {"mopub", {"VLNatives.VLMoPub", {banner, inter, video}}},
        {"vungle", {"VLNatives.VLVungle", {inter, video}}},
        {"applovin", {"VLNatives.VLAppLovin", {inter, video}}},
        {"inmobi", {"VLNatives.VLInMobi", {banner, inter}}},
        {"adx", {"VLNatives.VLAdX", {banner, inter}}},
        {"mobilecore", {"VLNatives.VLMobileCore", {inter}}},
        {"startapp", {"VLNatives.VLStartApp", {banner, inter}}},
        {"amazon", {"VLNatives.VLAmazonAds", {banner}}},
        {"leadbolt", {"VLPluginWrappers.VLLeadbolt", {inter}}},
        {"vmax", {"VLNatives.VLVmax", {banner, inter}}},
        {"adcolony", {"VLNatives.VLAdcolony", {inter, video}}},
        {"pubnative", {"VLPluginWrappers.VLPubNative", {native}}},
        {"supersonic", {"VLNatives.VLSupersonic", {inter, video}}},
        {"mediabrix", {"VLAds.Modules.VLMediaBrix", {inter, video}}},
    };
}

const NetworkEntry* NetworkLoader::resolve(const std::string& name) const {
    // An exact name wins; the suffix is examined after that lookup fails.
    if (auto it = table_.find(name); it != table_.end()) return &it->second;
    // The last hyphen splits the name: "adx-2" gives digits "2" and base "adx", which is in the
    // table. "adx-2-3" gives base "adx-2", which is not, so just one suffix is accepted.
    auto hyphen = name.rfind('-');
    if (hyphen == std::string::npos || !allDigits(std::string_view(name).substr(hyphen + 1))) return nullptr;
    auto base = table_.find(std::string_view(name).substr(0, hyphen));
    return base == table_.end() ? nullptr : &base->second;
}

bool NetworkLoader::networkExists(const std::string& name) const { return resolve(name) != nullptr; }

bool NetworkLoader::isNetworkOfType(const std::string& name, std::string_view kind) const {
    const NetworkEntry* entry = resolve(name);
    return entry != nullptr && entry->kinds.count(kind) > 0;
}

std::vector<std::string> NetworkLoader::availableNetworksOfType(std::string_view kind) const {
    bool known = false;
    // The kind is checked first so that a misspelt one throws instead of looking like a kind
    // without networks.
    for (auto type : kNetworkTypes) known = known || type == kind;
    if (!known) throw Error(fmt::format("ERROR : NetworkLoader : availableNetworksOfType - unknown kind '{}'", kind));
    std::vector<std::string> names;
    // The map is ordered, so names come out alphabetically; numbered names never appear, since the
    // table holds base names.
    for (const auto& [name, entry] : table_)
        if (entry.kinds.count(kind) > 0) names.push_back(name);
    return names;
}

NetworkPtr NetworkLoader::getInstance(const std::string& name) {
    // The cache key is the full name, so "adx" and "adx-2" have separate entries. Failures below
    // return before anything is stored, so a later call tries the load again.
    if (auto cached = instances_.find(name); cached != instances_.end()) return cached->second;
    const NetworkEntry* entry = resolve(name);
    if (entry == nullptr) return nullptr;
    auto loaded = context_.get<VLModuleRegistry>().load(libPathOf(context_) + entry->modulePath);
    if (!loaded.ok()) {
        context_.get<VLLogger>().printLine(loaded.error);
        return nullptr;
    }
    NetworkPtr instance;
    // The factory facet is tried first, and it receives the full name with its suffix so it can
    // tell the copies apart.
    if (auto factory = loaded.module.as<NetworkInstanceFactory>()) {
        instance = factory->getInstance(name);
    } else {
        instance = loaded.module.as<NetworkModule>();
    }
    if (!instance) return nullptr;
    instance->name = name;
    instances_[name] = instance;
    return instance;
}

void NetworkLoader::addExtraConfigurationToNetwork(const std::string& name, const std::string& screen,
                                                   const json& configuration) {
    // This may load the module and create the instance as a side effect, even if the network was
    // never initialised.
    NetworkPtr instance = getInstance(name);
    if (!instance || !configuration.is_object()) return;
    json& record = instance->extraConfig[screen];
    // A screen seen for the first time starts as JSON null and becomes an object here. The merge
    // then works key by key: {a:1, b:2} with {b:3} added ends as {a:1, b:3}.
    if (!record.is_object()) record = json::object();
    for (const auto& [key, value] : configuration.items()) record[key] = value;
}

bool NetworkLoader::entryEnabled(const json& networkInfo) {
    // Just the boolean true enables an entry; 1 or "true" does not. The order of the tests
    // matters: value() throws on a non-object, and the const operator[] needs the key to exist.
    // Callers rely on this check to read the name as a string.
    return networkInfo.is_object() && networkInfo.value("enabled", json(false)) == json(true) &&
           networkInfo.contains("name") && networkInfo["name"].is_string();
}

NetworkPtr NetworkLoader::initializeNetwork(const json& networkInfo, std::string_view kind,
                                            const AdCallbacks& callbacks) {
    // A disabled entry or an unsuitable kind ends quietly; the warning below is kept for load and
    // init failures.
    if (!entryEnabled(networkInfo)) return nullptr;
    const std::string name = networkInfo["name"].get<std::string>();
    if (!isNetworkOfType(name, kind)) return nullptr;
    const std::string kindName(kind);
    // An adapter's init may throw when a parameter is missing. An empty result from safeCall is
    // treated like a null instance, so both lead to the warning.
    auto result = safeCall(context_, [&]() -> NetworkPtr {
        NetworkPtr instance = getInstance(name);
        if (!instance) return nullptr;
        json params = networkInfo.value("networkParams", json::object());
        if (!instance->init(params, kind, callbacks)) return nullptr;
        if (instance->offersSimulateAutoCache() &&
            networkInfo.value(kindName + "SimulateAutoCache", json(false)) == json(true)) {
            instance->simulateAutoCache(kind);
        }
        NetworkConfiguration configuration;
        // The kind's own weight goes first, then the general "weight", then 0: with just "weight":
        // 3 the result is 3. The try-next time has no default and stays unset when absent.
        configuration.weight = numberField(networkInfo, kindName + "Weight");
        if (!configuration.weight) configuration.weight = numberField(networkInfo, "weight").value_or(0);
        configuration.backfillPriority =
            numberField(networkInfo, kindName + "BackfillPriority").value_or(kDefaultBackfillPriority);
        configuration.tryNextTime = numberField(networkInfo, kindName + "TryNext");
        instance->addConfiguration(kind, configuration);
        return instance;
    });
    NetworkPtr instance = result ? *result : nullptr;
    if (instance) {
        // Recorded after success alone, and per kind, so one adapter can be listed under several
        // kinds. Repeating a name replaces its entry.
        initialized_[kindName][name] = instance;
    } else {
        context_.get<VLLogger>().printLine(
            fmt::format("VLAds :: Warning :: Network '{}': Couldn't load module or failed to initialize.", name));
    }
    return instance;
}

NetworkPtr NetworkLoader::registerOwnNetwork(const json& networkInfo, std::string_view kind,
                                             const AdCallbacks& callbacks, const NetworkConfiguration& configuration,
                                             bool needsReady) {
    if (!entryEnabled(networkInfo)) return nullptr;
    const std::string name = networkInfo["name"].get<std::string>();
    if (!isNetworkOfType(name, kind)) return nullptr;
    auto result = safeCall(context_, [&]() -> NetworkPtr {
        NetworkPtr instance = getInstance(name);
        if (!instance) return nullptr;
        bool ready = instance->init(networkInfo.value("networkParams", json::object()), kind, callbacks);
        // The configuration is stored even when init answers false, because the instance may still
        // be returned: ready false gives null with needsReady true, but the instance with it
        // false. Nothing is entered in initialized_, so isInitializedForType does not report
        // networks registered here.
        instance->addConfiguration(kind, configuration);
        return ready || !needsReady ? instance : nullptr;
    });
    NetworkPtr instance = result ? *result : nullptr;
    if (!instance) {
        context_.get<VLLogger>().printLine(
            fmt::format("VLAds :: Warning :: Network '{}': Couldn't load module or failed to initialize.", name));
    }
    return instance;
}

// The name is compared in full: initialising "adx-2" does not make "adx" count as initialised.
bool NetworkLoader::isInitializedForType(const std::string& name, std::string_view kind) const {
    auto perKind = initialized_.find(kind);
    return perKind != initialized_.end() && perKind->second.count(name) > 0;
}

std::vector<NetworkPtr> NetworkLoader::getInitializedNetworkOfType(std::string_view kind) const {
    std::vector<NetworkPtr> networks;
    if (auto perKind = initialized_.find(kind); perKind != initialized_.end()) {
        // The order is that of the names as text, not of weight, so "adx-10" comes before "adx-2".
        for (const auto& [name, instance] : perKind->second) networks.push_back(instance);
    }
    return networks;
}

}  // namespace vl::ads
