// VLAds: the ads facade and the remote ads document (see the header).
#include "vlplinthlibrary/ads/VLAds.h"

#include <map>
#include <set>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/ads/VLAdsMoreGames.h"
#include "vlplinthlibrary/ads/VLBanner.h"
#include "vlplinthlibrary/ads/VLIncentivizedInterstitial.h"
#include "vlplinthlibrary/ads/VLInterstitial.h"
#include "vlplinthlibrary/ads/VLNPersistence.h"
#include "vlplinthlibrary/ads/VLNativeAd.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/economy/VLCredits.h"

namespace vl::ads {

using nlohmann::json;

namespace {

// --- validation of the remote document: every field the services read ---

std::optional<std::string> checkNumbers(const json& record, std::initializer_list<const char*> fields,
                                        const std::string& where) {
    for (const char* field : fields) {
        auto it = record.find(field);
        if (it != record.end() && !it->is_number()) return fmt::format("{}.{} is not a number", where, field);
    }
    return std::nullopt;
}

std::optional<std::string> checkConfigs(const json& configs) {
    if (!configs.is_object()) return "configs is not a record";
    // A field that configs does not have (a kind's setting put one level too
    // high, say) would be read by nobody: the document is refused.
    static const std::set<std::string> kConfigFields = {"debug", "banner", "interstitial", "incentivizedInterstitial",
                                                        "moreGames", "native"};
    for (const auto& [field, value] : configs.items()) {
        if (kConfigFields.count(field) == 0) return "configs." + field + " is not a field of configs";
    }
    if (configs.contains("debug") && !configs["debug"].is_boolean()) return "configs.debug is not a boolean";
    for (const char* kindName : {"banner", "interstitial", "incentivizedInterstitial", "moreGames", "native"}) {
        if (configs.contains(kindName) && !configs[kindName].is_object())
            return fmt::format("configs.{} is not a record", kindName);
    }
    if (configs.contains("banner")) {
        if (auto problem = checkNumbers(configs["banner"], {"cyclingPeriod"}, "configs.banner")) return problem;
    }
    if (configs.contains("interstitial")) {
        if (auto problem = checkNumbers(configs["interstitial"], {"cutOffTimer", "showAfterCalls", "interstitialTryNext"},
                                        "configs.interstitial"))
            return problem;
    }
    if (configs.contains("incentivizedInterstitial")) {
        if (auto problem = checkNumbers(configs["incentivizedInterstitial"], {"incentivizedInterstitialTryNext"},
                                        "configs.incentivizedInterstitial"))
            return problem;
    }
    if (configs.contains("moreGames")) {
        const json& moreGames = configs["moreGames"];
        if (moreGames.contains("cache") && !moreGames["cache"].is_boolean()) return "configs.moreGames.cache is not a boolean";
        if (auto problem = checkNumbers(moreGames, {"delayCacheFor"}, "configs.moreGames")) return problem;
    }
    return std::nullopt;
}

std::optional<std::string> checkNetwork(const json& entry, std::size_t index) {
    const std::string where = fmt::format("networks[{}]", index);
    if (!entry.is_object()) return where + " is not a record";
    if (!entry.contains("name") || !entry["name"].is_string()) return where + ".name is not a text";
    if (entry.contains("enabled") && !entry["enabled"].is_boolean()) return where + ".enabled is not a boolean";
    if (!entry.contains("type") || !entry["type"].is_array()) return where + ".type is not a list";
    for (const auto& kindName : entry["type"])
        if (!kindName.is_string()) return where + ".type holds a value that is not a text";
    if (entry.contains("networkParams") && !entry["networkParams"].is_object())
        return where + ".networkParams is not a record";
    for (const char* flag : {"interstitialSimulateAutoCache", "incentivizedInterstitialSimulateAutoCache"}) {
        if (entry.contains(flag) && !entry[flag].is_boolean()) return where + "." + flag + " is not a boolean";
    }
    return checkNumbers(entry,
                        {"weight", "bannerWeight", "bannerBackfillPriority", "interstitialWeight",
                         "interstitialBackfillPriority", "interstitialTryNext", "incentivizedInterstitialWeight",
                         "incentivizedInterstitialBackfillPriority", "incentivizedInterstitialTryNext",
                         "moreGamesWeight", "nativeWeight", "nativeBackfillPriority"},
                        where);
}

std::optional<std::string> checkScreens(const json& screens, const std::string& where, const char* weightField,
                                        const char* priorityField) {
    if (!screens.is_object()) return where + " is not a record";
    for (const auto& [name, screen] : screens.items()) {
        const std::string at = where + "." + name;
        if (!screen.is_object()) return at + " is not a record";
        if (auto problem = checkNumbers(screen, {"prob", "initialLoadPriority"}, at)) return problem;
        if (screen.contains("ignoreCutOff") && !screen["ignoreCutOff"].is_boolean())
            return at + ".ignoreCutOff is not a boolean";
        if (!screen.contains("networks")) continue;
        if (!screen["networks"].is_array()) return at + ".networks is not a list";
        for (const auto& network : screen["networks"]) {
            if (network.is_string()) continue;
            if (!network.is_object() || !network.contains("name") || !network["name"].is_string())
                return at + ".networks holds an entry without a name";
            if (auto problem = checkNumbers(network, {weightField, priorityField}, at + ".networks")) return problem;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<AnchorPoint> anchor::byName(std::string_view name) {
    static const std::map<std::string_view, AnchorPoint> kByName = {
        {"topLeft", topLeft},       {"topCenter", topCenter},       {"topRight", topRight},
        {"centerLeft", centerLeft}, {"center", center},             {"centerRight", centerRight},
        {"bottomLeft", bottomLeft}, {"bottomCenter", bottomCenter}, {"bottomRight", bottomRight}};
    auto found = kByName.find(name);
    return found == kByName.end() ? std::nullopt : std::optional<AnchorPoint>(found->second);
}

std::optional<std::string> validateAdsDocument(const json& document) {
    if (!document.is_object()) return "the document is not a record";
    if (document.contains("configs")) {
        if (auto problem = checkConfigs(document["configs"])) return problem;
    }
    if (document.contains("networks")) {
        if (!document["networks"].is_array()) return "networks is not a list";
        for (std::size_t i = 0; i < document["networks"].size(); ++i) {
            if (auto problem = checkNetwork(document["networks"][i], i)) return problem;
        }
    }
    if (document.contains("types")) {
        const json& types = document["types"];
        if (!types.is_object()) return "types is not a record";
        if (types.contains("interstitials")) {
            if (auto problem = checkScreens(types["interstitials"], "types.interstitials", "interstitialWeight",
                                            "interstitialBackfillPriority"))
                return problem;
        }
        if (types.contains("native")) {
            if (auto problem =
                    checkScreens(types["native"], "types.native", "nativeWeight", "nativeBackfillPriority"))
                return problem;
        }
    }
    return std::nullopt;
}

VLAds::VLAds(Context& context) : context_(context) {
    systemListener_ = listenToSuspendResume(context_, [this] { hideBanner(); }, {});
}

VLAds::~VLAds() {
    *alive_ = false;
    stopListening(context_, systemListener_);
}

VLBanner& VLAds::banner() { return context_.get<VLBanner>(); }
VLInterstitial& VLAds::interstitials() { return context_.get<VLInterstitial>(); }
VLIncentivizedInterstitial& VLAds::incentivized() { return context_.get<VLIncentivizedInterstitial>(); }

bool VLAds::hasNoAdsCredits() {
    json config = configurationModule(context_, kConfigName);
    std::string credit = textField(config, "noAdsCredit");
    if (credit.empty()) return false;
    if (context_.find<VLCredits>() == nullptr) context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLCredits");
    auto* credits = context_.find<VLCredits>();
    return credits != nullptr && credits->getCredits(credit) > 0;
}

bool VLAds::advertisingOn() { return configurationModule(context_, kConfigName).is_object() && !hasNoAdsCredits(); }

std::optional<std::string> VLAds::adsLocation(std::string& storeName) {
    auto* selector = context_.find<VLConfigSelectorByStore>();
    if (selector == nullptr) {
        context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLConfigSelectorByStore");
        selector = context_.find<VLConfigSelectorByStore>();
    }
    std::optional<std::string> store = selector ? selector->getCurrentStore() : std::nullopt;
    storeName = store ? *store : "nil";
    if (!store) return std::nullopt;
    static const std::map<std::string, std::string> kFieldByStore = {
        {"apple", "urliOS"}, {"google", "urlAndroid"}, {"amazon", "urlAmazon"}, {"microsoft", "urlMicrosoft"}};
    auto field = kFieldByStore.find(*store);
    if (field == kFieldByStore.end()) return std::nullopt;
    const json config = configurationModule(context_, kConfigName);
    if (!config.is_object() || !config.contains(field->second) || !config[field->second].is_string())
        return std::nullopt;
    return config[field->second].get<std::string>();
}

void VLAds::init() {
    std::string storeName;
    std::optional<std::string> location = adsLocation(storeName);
    VLNPersistence persistence(context_);
    if (auto id = persistence.retrieveKey(kImpressionUniqueIdKey)) {
        if (persistence.retrieveKey(kImpressionClickedKey)) {
            logAdsEvent(context_, "vl_ads_impression_clicked", json{{"vl_impression_id", *id}});
            // One click is reported once, not at every later start.
            persistence.removeKey(kImpressionClickedKey);
        }
    }
    if (!location) {
        sendErrorMessage(context_, fmt::format("Missing ads url for store '{}'.", storeName));
        return;
    }
    // An empty location is the build saying it has no ad server: the services
    // keep their built-in defaults (no networks) and nothing is fetched.
    if (location->empty()) {
        debugLine(context_, fmt::format("VLAds :: Note :: No ads document is configured for store '{}'; "
                                        "advertising runs on its defaults.",
                                        storeName));
        return;
    }
    // The document decides which networks run: it is only taken from an
    // authenticated server (or from this machine's own loopback).
    if (!isTrustedLocation(*location)) {
        printLine(context_, "VLAds :: Error :: Ads information must be fetched over https, refused: " + *location);
        return;
    }
    platform::HttpClient* http = context_.http();
    if (http == nullptr) {
        printLine(context_, "VLAds :: Error ::  Download of ads information failed");
        return;
    }
    platform::HttpRequest request;
    request.url = *location;
    request.maxBodyBytes = platform::kMaxDocumentBodyBytes;
    std::weak_ptr<bool> alive = alive_;
    http->request(std::move(request), [this, alive](const platform::HttpResponse& response) {
        if (!alive.expired()) answer(response);
    });
}

void VLAds::answer(const platform::HttpResponse& response) {
    documentAnswered_ = true;
    if (response.isError || response.status < 200 || response.status >= 300 || response.body.empty()) {
        printLine(context_, "VLAds :: Error ::  Download of ads information failed");
        return;
    }
    applyDocument(response.body);
}

bool VLAds::applyDocument(const std::string& body) {
    auto decoded = platform::decodeJson(body);
    if (!decoded.value) {
        printLine(context_, "VLAds :: Error :: Ad info response contained invalid json");
        return false;
    }
    if (auto problem = validateAdsDocument(*decoded.value)) {
        printLine(context_, "VLAds :: Error :: Ad info document refused: " + *problem);
        sendErrorMessage(context_, "VLAds: ads document refused: " + *problem);
        return false;
    }
    apply(*decoded.value);
    return true;
}

bool VLAds::useDummyNetworks(const json& configs) {
    if (configs.value("debug", json(false)) != json(true) || !isDebugBuild(context_)) return false;
    const auto* device = context_.find<platform::DeviceInfo>();
    bool simulator = device != nullptr && device->isSimulator;
    return !simulator || configurationModule(context_, kConfigName).value("disableDummyOnSimulator", json(false)) !=
                             json(true);
}

void VLAds::apply(const json& document) {
    auto& bannerRotation = banner();
    auto& scheduler = interstitials();
    auto& video = incentivized();
    auto& moreGames = context_.get<VLAdsMoreGames>();
    auto& natives = context_.get<VLNativeAd>();
    if (document.contains("configs")) {
        const json& configs = document["configs"];
        if (useDummyNetworks(configs)) {
            printLine(context_, "VLAds :: Warning ::  Using Dummy Ads !!!");
            bannerRotation.setDebugMode(true);
            scheduler.setDebugMode(true);
            video.setDebugMode(true);
        }
        if (configs.contains("banner")) bannerRotation.setConfiguration(configs["banner"]);
        if (configs.contains("interstitial")) scheduler.setConfiguration(configs["interstitial"]);
        if (configs.contains("incentivizedInterstitial")) video.setConfiguration(configs["incentivizedInterstitial"]);
        if (configs.contains("moreGames")) moreGames.setConfiguration(configs["moreGames"]);
        if (configs.contains("native")) natives.setConfiguration(configs["native"]);
    }
    const bool adsBoughtAway = hasNoAdsCredits();
    for (const auto& entry : document.value("networks", json::array())) {
        auto has = [&entry](const char* kindName) {
            for (const auto& type : entry["type"])
                if (type == kindName) return true;
            return false;
        };
        if (has("banner") && !adsBoughtAway) bannerRotation.addNetwork(entry);
        if (has("interstitial") && !adsBoughtAway) scheduler.addNetwork(entry);
        if (has("moreGames")) moreGames.addNetwork(entry);
        if (has("incentivizedInterstitial")) video.addNetwork(entry);
        if (has("native") && !adsBoughtAway) natives.addNetwork(entry);
        if (has("alert")) printLine(context_, "alert network");
        if (has("sound")) printLine(context_, "sound network");
    }
    const json types = document.value("types", json::object());
    if (types.contains("interstitials")) scheduler.addScreensInfo(types["interstitials"]);
    video.setup();
    if (types.contains("native")) natives.addScreensInfo(types["native"]);
}

void VLAds::showBannerIfNoCredits() {
    if (advertisingOn()) showBanner();
}

void VLAds::showBanner() {
    if (showingBanner_) return;
    showingBanner_ = true;
    banner().showBanner();
}

void VLAds::hideBanner() {
    if (!showingBanner_) return;
    banner().hideBanner();
    showingBanner_ = false;
}

void VLAds::setBannerPosition(double x, double y) {
    if (showingBanner_) {
        hideBanner();
        banner().setBannerPosition(x, y);
        showBanner();
    } else {
        banner().setBannerPosition(x, y);
    }
}

void VLAds::setBannerAnchorPoint(AnchorPoint anchorPoint) { banner().setAnchorPoint(anchorPoint); }

void VLAds::setBannerAnchorPoint(const std::string& anchorName) {
    if (auto point = anchor::byName(anchorName)) {
        setBannerAnchorPoint(*point);
    } else {
        printLine(context_, "VLAds :: Warning :: Unknown banner anchor point '" + anchorName + "'");
    }
}

bool VLAds::showInterstitial(const std::string& screenTag) {
    hideBanner();
    return interstitials().showInterstitial(screenTag);
}

bool VLAds::showInterstitialIfNoCredits(const std::string& screenTag) {
    return advertisingOn() && showInterstitial(screenTag);
}

void VLAds::ignorePendingInterstitial() { interstitials().ignorePendingInterstitial(); }

AdObjectPtr VLAds::hasInterstitialReadyForScreen(const std::string& screenName) {
    return interstitials().hasInterstitialReady(screenName);
}

std::vector<std::string> VLAds::getIncentivizedOfferTypesAvaible() {
    if (!incentivized().hasOfferAvailable()) return {};
    return {std::string(kVLAdsIncentivizedInterstitialType)};
}

bool VLAds::hasIncentivizedOfferAvailable() { return !getIncentivizedOfferTypesAvaible().empty(); }

void VLAds::showIncentivizedOffer(std::function<void(bool)> callback, const std::string& offerType, const json& params) {
    if (!callback) throw Error("VLAds :: Error :: showIncentivizedInterstitial requires a callback function");
    if (offerType.empty()) throw Error("VLAds :: Error must specify and incentivedOffer type");
    if (offerType != kVLAdsIncentivizedInterstitialType) return;
    std::string label = "Reward : " + textField(params, "reward", "Unknown");
    Context* context = &context_;
    incentivized().showIncentivizedInterstitial([context, label, callback = std::move(callback)](bool completed) {
        safeCall(*context, [&] {
            context->get<VLAnalytics>().sendEventHit(
                std::string("VL-Ads"),
                std::string(completed ? "Accepted and Watched Ad" : "Accepted and Skipped Ad"), label);
            callback(completed);
        });
    });
}

bool VLAds::hasIncentivizedOfferOnScreen() { return incentivized().isOnScreen(); }

std::shared_ptr<platform::DisplayObject> VLAds::createNative(const std::string& screen, const json& params) {
    return context_.get<VLNativeAd>().createNative(screen, params.is_object() ? params : json::object());
}

std::shared_ptr<platform::DisplayObject> VLAds::createNativeIfNoCredits(const std::string& screen, const json& params) {
    return advertisingOn() ? createNative(screen, params) : nullptr;
}

bool VLAds::hasMoreGamesNetwork() { return context_.get<VLAdsMoreGames>().hasMoreGamesNetwork(); }
void VLAds::showMoreGames() { context_.get<VLAdsMoreGames>().showMoreGames(); }

bool VLAds::showFullScreenWebAd(double x, double y, double width, double height) {
    auto* ui = context_.find<platform::NativeUi>();
    if (ui == nullptr || hasNoAdsCredits()) return false;
    const json config = configurationModule(context_, kConfigName);
    const std::string location = textField(config, "fullScreenWebAdUrl", "");
    if (location.empty()) return false;
    if (!isTrustedLocation(location)) {
        printLine(context_, "VLAds :: the full-screen web ad is only taken over https, not from " + location);
        return false;
    }
    platform::WebPopupOptions options;
    options.hasBackground = false;
    // The first load is the ad itself; a tapped link opens outside the game
    // and ends the ad (the overlay stays until the player closes it).
    std::weak_ptr<bool> alive = alive_;
    options.urlRequest = [this, alive, ui, location](const json& event) {
        const std::string url = event.value("url", std::string());
        if (url == location || event.contains("errorCode")) return true;
        if (platform::isWebAddress(url)) ui->openURL(url);
        if (!alive.expired()) showingWebAd_ = false;
        return false;
    };
    ui->showWebPopup({x, y, width, height}, location, std::move(options));
    showingWebAd_ = true;
    return true;
}

void VLAds::hideFullScreenWebAd() {
    if (!showingWebAd_) return;
    showingWebAd_ = false;
    if (auto* ui = context_.find<platform::NativeUi>()) ui->cancelWebPopup();
}

}  // namespace vl::ads
