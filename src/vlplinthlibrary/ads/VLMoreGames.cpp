// VLMoreGames: the more-games entry and the games page's store links (see the header).
#include "vlplinthlibrary/ads/VLMoreGames.h"

#include <algorithm>
#include <cctype>

#include "platform/Url.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/ads/AdConstants.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/VLAds.h"
#include "vlplinthlibrary/ads/VLWPWrappers.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLWebPageContract.h"

namespace vl::ads {

using nlohmann::json;

namespace {

// Routes a "more games" request to the native side, an ad network or a web page, and then looks
// after that page. open() replaces an already open page, and the page reports back through two
// handlers: urlRequest, which decides link by link between loading it, closing the page and
// opening a store app, and pageClosed, which posts the closed notification. Closing from a link
// goes through a short timer. Because a page can outlive this object or be replaced by a newer
// one, its handlers check alive_, and the close handler also carries a page generation.
constexpr const char* kWebviewModule = "VLContents.VLContentWebview.VLContentWebview";
constexpr const char* kAmazonSuffix = "&store=amz";
constexpr double kCloseDelayMs = 1;

std::string lowered(std::string text) {
    // The parameter is unsigned because tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool oneOf(const std::vector<std::string>& hosts, const std::string& host) {
    const std::string wanted = lowered(host);
    return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& known) { return lowered(known) == wanted; });
}

// The fallback serves just an absent key or a configuration that is no object. A string counts as
// a list of one and an array keeps its strings, while a value of another type, such as a number,
// gives an empty list that matches no host.
std::vector<std::string> hostsOf(const json& config, const char* key, std::vector<std::string> fallback) {
    if (!config.is_object() || !config.contains(key)) return fallback;
    const json& value = config[key];
    if (value.is_string()) return {value.get<std::string>()};
    std::vector<std::string> hosts;
    if (value.is_array()) {
        for (const json& host : value) {
            if (host.is_string()) hosts.push_back(host.get<std::string>());
        }
    }
    return hosts;
}

// Unlike hostsOf, a value of the wrong type also brings the fallback.
std::string textOf(const json& config, const char* key, const std::string& fallback) {
    return config.is_object() && config.contains(key) && config[key].is_string() ? config[key].get<std::string>()
                                                                                 : fallback;
}

// Every "http://" and "https://" in the address becomes "<scheme>://".
std::string withScheme(std::string address, const std::string& scheme) {
    for (const std::string from : {"https://", "http://"}) {
        for (size_t at = address.find(from); at != std::string::npos; at = address.find(from, at + scheme.size() + 3)) {
            address.replace(at, from.size(), scheme + "://");
        }
    }
    return address;
}

json titleStylesheet() {
    return {{"text", {{"Title", {{"font", "native.systemFont"}, {"size", 20}, {"color", {1, 1, 1, 1}}}}}}};
}

}  // namespace

MoreGamesStores MoreGamesStores::fromConfig(const json& config) {
    MoreGamesStores stores;
    stores.iosHosts = hostsOf(config, "iosStoreHosts", stores.iosHosts);
    // Lowered here because urlRequest compares schemes with a plain ==; hosts need no such step,
    // since oneOf lowers both sides.
    stores.iosAppScheme = lowered(textOf(config, "iosStoreAppScheme", stores.iosAppScheme));
    stores.googleHosts = hostsOf(config, "googleStoreHosts", stores.googleHosts);
    stores.googleAppScheme = lowered(textOf(config, "googleStoreAppScheme", stores.googleAppScheme));
    stores.googleProductLink = textOf(config, "googleStoreProductLink", stores.googleProductLink);
    return stores;
}

VLMoreGames::VLMoreGames(Context& context) : context_(context) {}

// The timer has to be cancelled here: the callback set in closePageSoon holds a bare `this` and
// does not look at alive_.
VLMoreGames::~VLMoreGames() {
    // An open page stays with the display, which closes it; its handlers
    // find this entry gone through `alive_`.
    cancelTimer(closeTimer_);
}

void VLMoreGames::install() {
    auto& globals = context_.get<VLGlobals>();
    globals.set("kMoreGamesClosedNotification", Module::marker(std::string(kMoreGamesClosedNotification)));
    globals.set("kMoreGamesOpenedNotification", Module::marker(std::string(kMoreGamesOpenedNotification)));
    // Loading goes on without the configuration: the store settings keep their defaults, but
    // open() with an empty url then has no configured page to show.
    if (configurationModule(context_, kConfigName).is_null()) printLine(context_, "WARNING : VLMoreGamesConfig not found");
}

json VLMoreGames::open(const std::string& url) {
    auto& analytics = context_.get<VLAnalytics>();
    analytics.sendEventHit(std::string("VL-General"), std::string("Opened More Games"));
    analytics.logEvent("vl_opened_more_games");
    const auto* devices = context_.find<VLDevices>();
    // The native route returns before the opened notification is posted; the analytics above are
    // sent on all routes.
    if (devices != nullptr && devices->winphone) return context_.get<VLWPWrappers>().send(kNativeEvent);

    postNotification(context_, kMoreGamesOpenedNotification);
    if (auto* facade = context_.find<VLAds>(); facade != nullptr && facade->hasMoreGamesNetwork()) {
        facade->showMoreGames();
        return nullptr;
    }
    // Closing first also cancels a pending delayed close, which would otherwise take down the page
    // opened next.
    closePage();
    openPage(pageAddress(url));
    return nullptr;
}

std::string VLMoreGames::pageAddress(const std::string& url) const {
    std::string address = url.empty() ? textOf(configurationModule(context_, kConfigName), "url", "") : url;
    const auto* root = context_.find<VLConfigRoot>();
    if (root != nullptr && root->store && root->store->isSet("amazon")) address += kAmazonSuffix;
    return address;
}

void VLMoreGames::openPage(const std::string& address) {
    auto pages = context_.get<VLRequire>().require<contract::WebPages>(libPathOf(context_) + kWebviewModule);
    if (!pages) return;
    contract::WebPageRequest request;
    request.title = kTitle;
    request.stylesheet = titleStylesheet();
    request.link = address;
    // The handlers take a weak pointer and test it before touching `this`, as the page may still
    // call them after this entry is destroyed; a link then answers false.
    std::weak_ptr<bool> alive = alive_;
    request.urlRequest = [this, alive](const json& event) { return !alive.expired() && urlRequest(event); };
    // Numbered before the page opens so that its close handler carries its own number. If page 1
    // reports its close after page 2 has opened, 1 differs from 2 and page_ keeps the new page.
    const std::uint64_t generation = ++pageGeneration_;
    request.onClose = [this, alive, generation] {
        if (!alive.expired()) pageClosed(generation);
    };
    page_ = pages->openWebPage(std::move(request));
}

bool VLMoreGames::isPageOpen() const { return page_ != nullptr && page_->isOpen(); }

void VLMoreGames::closePage() {
    cancelTimer(closeTimer_);
    // Forgotten first: the page's close handler runs inside close().
    if (auto old = std::move(page_)) old->close();
}

// Used by the link handlers: the delay lets urlRequest return to the page before the page is
// closed. Asking again restarts the timer, so one close at most is pending.
void VLMoreGames::closePageSoon() {
    cancelTimer(closeTimer_);
    closeTimer_ = afterMs(context_, kCloseDelayMs, [this] { closePage(); });
}

void VLMoreGames::pageClosed(std::uint64_t generation) {
    // A late report from a replaced page leaves page_ alone, yet the closed notification still
    // goes out for it.
    if (generation == pageGeneration_) page_.reset();
    postNotification(context_, kMoreGamesClosedNotification);
}

bool VLMoreGames::urlRequest(const json& event) {
    if (!event.is_object() || event.contains("errorCode")) return false;
    const std::string address = event.value("url", std::string());
    // A prefix test, so text after the close link does not matter; it comes before parsing, so the
    // link need not be a well-formed address.
    if (address.rfind(kCloseLink, 0) == 0) {
        closePageSoon();
        return false;
    }
    const std::optional<platform::Url> parsed = platform::parseUrl(address);
    // An address that cannot be parsed is left to the web view.
    if (!parsed) return true;
    const MoreGamesStores stores = MoreGamesStores::fromConfig(configurationModule(context_, kConfigName));
    const bool web = parsed->scheme == "http" || parsed->scheme == "https";
    if ((web || parsed->scheme == stores.iosAppScheme) && oneOf(stores.iosHosts, parsed->host)) {
        return openIosStoreLink(address);
    }
    const bool googleWeb = web && oneOf(stores.googleHosts, parsed->host);
    const size_t idMarker = address.find("?id=");
    if ((googleWeb || parsed->scheme == stores.googleAppScheme) && idMarker != std::string::npos) {
        return openGoogleStoreLink(address.substr(idMarker + 4));
    }
    return true;
}

bool VLMoreGames::openIosStoreLink(const std::string& address) {
    const MoreGamesStores stores = MoreGamesStores::fromConfig(configurationModule(context_, kConfigName));
    closePageSoon();
    // Without a native UI no store opens, but the page still closes and the link is still kept out
    // of the view.
    if (auto* ui = context_.find<platform::NativeUi>()) ui->openURL(withScheme(address, stores.iosAppScheme));
    return false;
}

bool VLMoreGames::openGoogleStoreLink(const std::string& afterIdMarker) {
    const std::string id = afterIdMarker.substr(0, afterIdMarker.find('?'));
    const MoreGamesStores stores = MoreGamesStores::fromConfig(configurationModule(context_, kConfigName));
    closePageSoon();
    if (auto* ui = context_.find<platform::NativeUi>()) ui->openURL(stores.googleProductLink + id);
    return false;
}

}  // namespace vl::ads
