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

// --- the remote document cut to what the services can use ---
//
// The ad server may add fields or send a wrong value in one place: what can
// still be used is applied, what cannot is left out and named, so one field
// never switches off every ad.

class DocumentCleaner {
public:
    // Collects one text per problem in the order found. usableAdsDocument() moves the list into
    // its result and applyDocument() reports it, so a new check that drops something should add
    // its text here too.
    std::vector<std::string> ignored;

    // Drops each field of `record` that is present with another type.
    void keepNumbers(json& record, std::initializer_list<const char*> fields, const std::string& where) {
        keepTyped(record, fields, where, "a number", [](const json& v) { return v.is_number(); });
    }
    void keepBooleans(json& record, std::initializer_list<const char*> fields, const std::string& where) {
        keepTyped(record, fields, where, "a boolean", [](const json& v) { return v.is_boolean(); });
    }
    // Keeps the field when it is a record; drops (and names) it otherwise.
    bool keepRecord(json& parent, const char* field, const std::string& where) {
        // Absent and wrongly typed both return false, so callers need one test before they use the
        // field as a record. The difference is that an absent field leaves no note, while a wrong
        // one is noted and erased.
        auto it = parent.find(field);
        if (it == parent.end()) return false;
        if (it->is_object()) return true;
        ignore(where + field + " is not a record");
        parent.erase(it);
        return false;
    }
    void ignore(const std::string& problem) { ignored.push_back(problem); }

    void cleanConfigs(json& configs) {
        static const std::set<std::string> kConfigFields = {"debug", "banner", "interstitial",
                                                            "incentivizedInterstitial", "moreGames", "native"};
        // Unknown fields are noted but stay in the record; they do no harm because apply() looks
        // its fields up by name.
        for (const auto& [field, value] : configs.items()) {
            if (kConfigFields.count(field) == 0) ignore("configs." + field + " is not a field of configs");
        }
        keepBooleans(configs, {"debug"}, "configs");
        // After this loop a kind that is still present is a record, which is why the contains()
        // tests below are enough. With "interstitial": 5 the field is erased, noted as
        // "configs.interstitial is not a record", and its number checks are skipped.
        for (const char* kindName : {"banner", "interstitial", "incentivizedInterstitial", "moreGames", "native"})
            keepRecord(configs, kindName, "configs.");
        if (configs.contains("banner")) keepNumbers(configs["banner"], {"cyclingPeriod"}, "configs.banner");
        if (configs.contains("interstitial"))
            keepNumbers(configs["interstitial"], {"cutOffTimer", "showAfterCalls", "interstitialTryNext"},
                        "configs.interstitial");
        if (configs.contains("incentivizedInterstitial"))
            keepNumbers(configs["incentivizedInterstitial"], {"incentivizedInterstitialTryNext"},
                        "configs.incentivizedInterstitial");
        if (configs.contains("moreGames")) {
            keepBooleans(configs["moreGames"], {"cache"}, "configs.moreGames");
            keepNumbers(configs["moreGames"], {"delayCacheFor"}, "configs.moreGames");
        }
    }

    // False when the entry cannot be registered at all (no record, no name,
    // no list of kinds).
    bool cleanNetwork(json& entry, const std::string& where) {
        // These three checks come first because the code below and apply() index into the entry
        // and count on a name and a type list being there.
        if (!entry.is_object()) return reject(where + " is not a record");
        if (!entry.contains("name") || !entry["name"].is_string()) return reject(where + ".name is not a text");
        if (!entry.contains("type") || !entry["type"].is_array()) return reject(where + ".type is not a list");
        // The list is rebuilt with its texts alone, so ["banner", 3] becomes ["banner"]. An entry
        // whose list ends up empty is still accepted; apply() then finds no matching kind and adds
        // it to no service.
        json kinds = json::array();
        for (const auto& kindName : entry["type"]) {
            if (kindName.is_string()) kinds.push_back(kindName);
            else ignore(where + ".type holds a value that is not a text");
        }
        entry["type"] = std::move(kinds);
        keepBooleans(entry, {"enabled", "interstitialSimulateAutoCache", "incentivizedInterstitialSimulateAutoCache"},
                     where);
        // The result is not needed here: a wrong networkParams is dropped, but the network itself
        // stays.
        keepRecord(entry, "networkParams", where + ".");
        keepNumbers(entry,
                    {"weight", "bannerWeight", "bannerBackfillPriority", "interstitialWeight",
                     "interstitialBackfillPriority", "interstitialTryNext", "incentivizedInterstitialWeight",
                     "incentivizedInterstitialBackfillPriority", "incentivizedInterstitialTryNext",
                     "moreGamesWeight", "nativeWeight", "nativeBackfillPriority"},
                    where);
        return true;
    }

    // Weight and priority have different field names per kind, so the caller passes them in and
    // one walk serves both interstitial and native screens.
    void cleanScreens(json& screens, const std::string& where, const char* weightField, const char* priorityField) {
        for (auto screen = screens.begin(); screen != screens.end();) {
            const std::string at = where + "." + screen.key();
            if (!screen->is_object()) {
                ignore(at + " is not a record");
                // erase() returns the iterator to the next screen, so this branch must skip the
                // increment at the end of the loop; advancing again would step over a screen.
                screen = screens.erase(screen);
                continue;
            }
            keepNumbers(*screen, {"prob", "initialLoadPriority"}, at);
            keepBooleans(*screen, {"ignoreCutOff"}, at);
            cleanScreenNetworks(*screen, at, weightField, priorityField);
            ++screen;
        }
    }

private:
    template <typename IsOfType>
    void keepTyped(json& record, std::initializer_list<const char*> fields, const std::string& where,
                   const char* typeName, IsOfType isOfType) {
        for (const char* field : fields) {
            auto it = record.find(field);
            // Absence is no problem, since these fields are optional. A null counts as a wrong
            // type: "cyclingPeriod": null is erased and noted as "configs.banner.cyclingPeriod is
            // not a number", and later readers see the field as absent.
            if (it == record.end() || isOfType(*it)) continue;
            ignore(fmt::format("{}.{} is not {}", where, field, typeName));
            record.erase(it);
        }
    }

    // Returns false so that cleanNetwork() can note the problem and refuse the entry in a single
    // statement.
    bool reject(const std::string& problem) {
        ignore(problem);
        return false;
    }

    void cleanScreenNetworks(json& screen, const std::string& at, const char* weightField, const char* priorityField) {
        auto networks = screen.find("networks");
        if (networks == screen.end()) return;
        if (!networks->is_array()) {
            ignore(at + ".networks is not a list");
            screen.erase(networks);
            return;
        }
        json kept = json::array();
        // Entries are copied so that they can be trimmed and then moved into the new list. A
        // network may be a plain name or a record with a name: from ["adx", {"name": "adcolony",
        // "nativeWeight": "5"}, 7] on a native screen, "adx" stays, the record stays without its
        // weight, and 7 is left out with a note.
        for (json network : *networks) {
            if (network.is_object() && network.contains("name") && network["name"].is_string()) {
                keepNumbers(network, {weightField, priorityField}, at + ".networks");
            } else if (!network.is_string()) {
                ignore(at + ".networks holds an entry without a name");
                continue;
            }
            kept.push_back(std::move(network));
        }
        *networks = std::move(kept);
    }
};

void cleanNetworks(DocumentCleaner& cleaner, json& document) {
    auto networks = document.find("networks");
    if (networks == document.end()) return;
    if (!networks->is_array()) {
        cleaner.ignore("networks is not a list");
        document.erase(networks);
        return;
    }
    json kept = json::array();
    // The index in the notes is the position in the received list, not in the kept one: if
    // networks[1] is refused, the next entry is still reported as networks[2], which can be looked
    // up in the document as sent.
    for (std::size_t i = 0; i < networks->size(); ++i) {
        json entry = (*networks)[i];
        if (cleaner.cleanNetwork(entry, fmt::format("networks[{}]", i))) kept.push_back(std::move(entry));
    }
    *networks = std::move(kept);
}

// Has the screens cleaned with the field names of their kind. An absent or wrong "types" ends the
// work here, and a wrong "interstitials" does not stop "native" from being cleaned.
void cleanTypes(DocumentCleaner& cleaner, json& document) {
    if (!cleaner.keepRecord(document, "types", "")) return;
    json& types = document["types"];
    if (cleaner.keepRecord(types, "interstitials", "types."))
        cleaner.cleanScreens(types["interstitials"], "types.interstitials", "interstitialWeight",
                             "interstitialBackfillPriority");
    if (cleaner.keepRecord(types, "native", "types."))
        cleaner.cleanScreens(types["native"], "types.native", "nativeWeight", "nativeBackfillPriority");
}

}  // namespace

std::optional<AnchorPoint> anchor::byName(std::string_view name) {
    // The keys are views of string literals, which live as long as the program, so the static map
    // can hold them. Matching is exact: "topLeft" is found, "topleft" is not.
    static const std::map<std::string_view, AnchorPoint> kByName = {
        {"topLeft", topLeft},       {"topCenter", topCenter},       {"topRight", topRight},
        {"centerLeft", centerLeft}, {"center", center},             {"centerRight", centerRight},
        {"bottomLeft", bottomLeft}, {"bottomCenter", bottomCenter}, {"bottomRight", bottomRight}};
    auto found = kByName.find(name);
    return found == kByName.end() ? std::nullopt : std::optional<AnchorPoint>(found->second);
}

// Refuses the document as a whole just when it is not a record. Otherwise it trims a copy and
// leaves the argument untouched, and the result has the shapes that apply() reads without checking
// again.
std::optional<UsableAdsDocument> usableAdsDocument(const json& document) {
    if (!document.is_object()) return std::nullopt;
    DocumentCleaner cleaner;
    UsableAdsDocument usable{document, {}};
    static const std::set<std::string> kTopFields = {"configs", "networks", "types"};
    for (const auto& [field, value] : document.items()) {
        if (kTopFields.count(field) == 0) cleaner.ignore(field + " is not a field of the document");
    }
    if (cleaner.keepRecord(usable.document, "configs", "")) cleaner.cleanConfigs(usable.document["configs"]);
    cleanNetworks(cleaner, usable.document);
    cleanTypes(cleaner, usable.document);
    // Moved out last, because the three cleaning steps above still add to the list.
    usable.ignored = std::move(cleaner.ignored);
    return usable;
}

VLAds::VLAds(Context& context) : context_(context) {
    // The second callback is empty, so a banner hidden by this listener is not brought back by it;
    // something has to call showBanner() again.
    systemListener_ = listenToSuspendResume(context_, [this] { hideBanner(); }, {});
}

VLAds::~VLAds() {
    *alive_ = false;
    // The listener captures this and has to be removed before the object is gone.
    stopListening(context_, systemListener_);
}

VLBanner& VLAds::banner() { return context_.get<VLBanner>(); }
VLInterstitial& VLAds::interstitials() { return context_.get<VLInterstitial>(); }
VLIncentivizedInterstitial& VLAds::incentivized() { return context_.get<VLIncentivizedInterstitial>(); }

// True while the player holds more than 0 of the credit named by noAdsCredit. With no credit
// named, or if the credits module is still not there after the load below, the answer is false and
// ads stay on.
bool VLAds::hasNoAdsCredits() {
    json config = configurationModule(context_, kConfigName);
    std::string credit = textField(config, "noAdsCredit");
    if (credit.empty()) return false;
    if (context_.find<VLCredits>() == nullptr) context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLCredits");
    auto* credits = context_.find<VLCredits>();
    return credits != nullptr && credits->getCredits(credit) > 0;
}

// Without a configuration record advertising counts as off, even for a player who has no credits.
bool VLAds::advertisingOn() { return configurationModule(context_, kConfigName).is_object() && !hasNoAdsCredits(); }

// Picks the URL field by store, for example "google" reads urlAndroid. Nothing is returned for an
// unknown store or a field that is missing or not a text, whereas an empty text is returned as it
// is, because init() treats that case differently.
std::optional<std::string> VLAds::adsLocation(std::string& storeName) {
    auto* selector = context_.find<VLConfigSelectorByStore>();
    if (selector == nullptr) {
        context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLConfigSelectorByStore");
        selector = context_.find<VLConfigSelectorByStore>();
    }
    std::optional<std::string> store = selector ? selector->getCurrentStore() : std::nullopt;
    // Set before the early returns so that init() can name the store in its error message; without
    // a store the name reads "nil".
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
    // Comes before the location checks, so a stored click is logged even when no document can be
    // fetched in this run. Both keys must be stored: an impression id alone logs nothing.
    if (auto id = persistence.retrieveKey(kImpressionUniqueIdKey)) {
        if (persistence.retrieveKey(kImpressionClickedKey))
            logAdsEvent(context_, "vl_ads_impression_clicked", json{{"vl_impression_id", *id}});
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
    // The answer may arrive after this object is gone. The callback holds a weak reference, which
    // does not prolong the life of alive_ and so expires with it; a shared copy in the callback
    // would keep the test below from ever seeing the end.
    std::weak_ptr<bool> alive = alive_;
    http->request(std::move(request), [this, alive](const platform::HttpResponse& response) {
        if (!alive.expired()) answer(response);
    });
}

void VLAds::answer(const platform::HttpResponse& response) {
    // Set before the checks, so a failed download counts as answered as well.
    documentAnswered_ = true;
    // A usable answer needs a status from 200 to 299 and a body: 302 fails, and so does 204 with
    // nothing in it.
    if (response.isError || response.status < 200 || response.status >= 300 || response.body.empty()) {
        printLine(context_, "VLAds :: Error ::  Download of ads information failed");
        return;
    }
    applyDocument(response.body);
}

// False means that nothing was applied, because the text is not JSON or, like [], is not a record.
// A document that lost some of its parts in cleaning is still applied and gives true.
bool VLAds::applyDocument(const std::string& body) {
    auto decoded = platform::decodeJson(body);
    if (!decoded.value) {
        printLine(context_, "VLAds :: Error :: Ad info response contained invalid json");
        return false;
    }
    std::optional<UsableAdsDocument> usable = usableAdsDocument(*decoded.value);
    if (!usable) {
        printLine(context_, "VLAds :: Error :: Ad info document refused: the document is not a record");
        sendErrorMessage(context_, "VLAds: ads document refused: the document is not a record");
        return false;
    }
    if (!usable->ignored.empty()) reportIgnored(usable->ignored);
    apply(usable->document);
    return true;
}

void VLAds::reportIgnored(const std::vector<std::string>& ignored) {
    std::string joined;
    for (const std::string& problem : ignored) {
        printLine(context_, "VLAds :: Warning :: Ad info: ignored " + problem);
        // The separator goes in front of each problem but the first, giving "a; b". Each problem
        // gets its own log line, while the error message is sent once for the whole document.
        joined += (joined.empty() ? "" : "; ") + problem;
    }
    sendErrorMessage(context_, "VLAds: parts of the ads document ignored: " + joined);
}

bool VLAds::useDummyNetworks(const json& configs) {
    // Dummy ads need both the document's debug flag and a debug build, so the flag alone changes
    // nothing in a release build.
    if (configs.value("debug", json(false)) != json(true) || !isDebugBuild(context_)) return false;
    const auto* device = context_.find<platform::DeviceInfo>();
    bool simulator = device != nullptr && device->isSimulator;
    // disableDummyOnSimulator is consulted on a simulator and nowhere else: set to true it turns
    // the dummies off there, while a device keeps them. Without device information the code takes
    // the device path.
    return !simulator || configurationModule(context_, kConfigName).value("disableDummyOnSimulator", json(false)) !=
                             json(true);
}

// Expects a document cleaned by usableAdsDocument(). Debug mode and settings go to the services
// first, then the networks, then the screens, so a service has its configuration by the time its
// networks are added.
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
    // Read once before the loop so that all entries are treated alike. Bought credits keep banner,
    // interstitial and native networks out, while more-games and rewarded video networks are still
    // added.
    const bool adsBoughtAway = hasNoAdsCredits();
    for (const auto& entry : document.value("networks", json::array())) {
        auto has = [&entry](const char* kindName) {
            // The entry is const here, and operator[] on a const record requires the key to exist.
            // cleanNetwork() ensures that by refusing entries without a type list.
            for (const auto& type : entry["type"])
                if (type == kindName) return true;
            return false;
        };
        // The tests are independent, not exclusive: an entry of type ["banner", "interstitial"] is
        // added to both services.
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
    // Follows the loop, so the rewarded video networks of this document have been added by then.
    // It runs even if the document brought none.
    video.setup();
    if (types.contains("native")) natives.addScreensInfo(types["native"]);
}

void VLAds::showBannerIfNoCredits() {
    if (advertisingOn()) showBanner();
}

void VLAds::showBanner() {
    // showingBanner_ makes show and hide idempotent: a second show, or a hide with nothing
    // showing, does not reach the banner service.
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
        // hideBanner() also clears showingBanner_, without which the showBanner() below would
        // return at once. The position is changed between the two calls, while the banner is down.
        hideBanner();
        banner().setBannerPosition(x, y);
        showBanner();
    } else {
        banner().setBannerPosition(x, y);
    }
}

void VLAds::setBannerAnchorPoint(AnchorPoint anchorPoint) { banner().setAnchorPoint(anchorPoint); }

// An unknown name is logged and leaves the current anchor point as it was.
void VLAds::setBannerAnchorPoint(const std::string& anchorName) {
    if (auto point = anchor::byName(anchorName)) {
        setBannerAnchorPoint(*point);
    } else {
        printLine(context_, "VLAds :: Warning :: Unknown banner anchor point '" + anchorName + "'");
    }
}

bool VLAds::showInterstitial(const std::string& screenTag) {
    // The banner goes first, whether or not an interstitial then appears, and it is not shown
    // again here; a caller that wants it back calls showBanner().
    hideBanner();
    return interstitials().showInterstitial(screenTag);
}

bool VLAds::showInterstitialIfNoCredits(const std::string& screenTag) {
    // The test on the left short-circuits: with advertising off, showInterstitial() is not reached
    // and a showing banner stays up.
    return advertisingOn() && showInterstitial(screenTag);
}

void VLAds::ignorePendingInterstitial() { interstitials().ignorePendingInterstitial(); }

AdObjectPtr VLAds::hasInterstitialReadyForScreen(const std::string& screenName) {
    return interstitials().hasInterstitialReady(screenName);
}

// The list is either empty or holds the one rewarded video type, which is what
// hasIncentivizedOfferAvailable() builds on.
std::vector<std::string> VLAds::getIncentivizedOfferTypesAvaible() {
    if (!incentivized().hasOfferAvailable()) return {};
    return {std::string(kVLAdsIncentivizedInterstitialType)};
}

bool VLAds::hasIncentivizedOfferAvailable() { return !getIncentivizedOfferTypesAvaible().empty(); }

void VLAds::showIncentivizedOffer(std::function<void(bool)> callback, const std::string& offerType, const json& params) {
    if (!callback) throw Error("VLAds :: Error :: showIncentivizedInterstitial requires a callback function");
    if (offerType.empty()) throw Error("VLAds :: Error must specify and incentivedOffer type");
    // A missing callback or an empty type throws, but another type name returns quietly, and the
    // callback is not called.
    if (offerType != kVLAdsIncentivizedInterstitialType) return;
    std::string label = "Reward : " + textField(params, "reward", "Unknown");
    // The context is captured in place of this, so the answer does not depend on this object still
    // existing.
    Context* context = &context_;
    incentivized().showIncentivizedInterstitial([context, label, callback = std::move(callback)](bool completed) {
        // The analytics event goes out before the caller's callback, and both run inside
        // safeCall(). Without a reward in params the label reads "Reward : Unknown".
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
    // Parameters that are not a record are replaced by an empty one, so the native service
    // receives a record in either case.
    return context_.get<VLNativeAd>().createNative(screen, params.is_object() ? params : json::object());
}

std::shared_ptr<platform::DisplayObject> VLAds::createNativeIfNoCredits(const std::string& screen, const json& params) {
    // Callers must be ready for a null object, which is the answer while advertising is off.
    return advertisingOn() ? createNative(screen, params) : nullptr;
}

bool VLAds::hasMoreGamesNetwork() { return context_.get<VLAdsMoreGames>().hasMoreGamesNetwork(); }
void VLAds::showMoreGames() { context_.get<VLAdsMoreGames>().showMoreGames(); }

bool VLAds::showFullScreenWebAd(double x, double y, double width, double height) {
    auto* ui = context_.find<platform::NativeUi>();
    // Bought credits suppress the web ad too, and the result is false, as it is for a missing
    // native UI or an empty URL.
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
        // The ad's own address and error events return true and leave showingWebAd_ alone. What
        // gets past this line is treated as a tapped link.
        if (url == location || event.contains("errorCode")) return true;
        if (platform::isWebAddress(url)) ui->openURL(url);
        // The popup can outlive this object, so the member is touched after the alive test alone.
        // Once the flag is cleared, hideFullScreenWebAd() no longer cancels the popup.
        if (!alive.expired()) showingWebAd_ = false;
        return false;
    };
    ui->showWebPopup({x, y, width, height}, location, std::move(options));
    showingWebAd_ = true;
    return true;
}

void VLAds::hideFullScreenWebAd() {
    // Without this test a call with no web ad of ours showing would still cancel a popup through
    // the shared native UI.
    if (!showingWebAd_) return;
    showingWebAd_ = false;
    if (auto* ui = context_.find<platform::NativeUi>()) ui->cancelWebPopup();
}

}  // namespace vl::ads
