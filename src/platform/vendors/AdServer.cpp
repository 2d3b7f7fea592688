// AdServer: the maker's ads documents, made locally (see the header).
#include "platform/vendors/AdServer.h"

#include "platform/Url.h"

namespace platform::vendors {

using nlohmann::json;

namespace {

// storeDocument puts these settings into the document of each store, so a change here reaches all
// three at once; a value for one store alone would need a parameter.
json sharedConfigs() {
    return {
        {"debug", true},
        {"banner", {{"cyclingPeriod", 30}}},
        // A new player meets no interstitial in the first two asks, and
        // never two within a minute and a half.
        {"interstitial", {{"cutOffTimer", 90}, {"showAfterCalls", 2}, {"interstitialTryNext", 4000}}},
        {"incentivizedInterstitial", {{"incentivizedInterstitialTryNext", 5000}}},
        {"moreGames", {{"cache", true}, {"delayCacheFor", 3000}}},
    };
}

// The two probabilities stand on their own and add up to 0.8, so they are not shares of one whole.
json sharedTypes() {
    return {{"interstitials",
             {{"GameOverScreen", {{"prob", 0.5}, {"initialLoadPriority", 1}}},
              {"ScreenHome", {{"prob", 0.3}, {"initialLoadPriority", 2}}}}}};
}

// The weights pair up with those of the other networks in the same document: beside mopub and
// vungle, interstitials split 60 to 40 and incentivized ones 40 to 60. In the Amazon document this
// is the one entry for either type, so there the 60 and the 40 have no counterpart.
json chartboost(const std::string& appId, const std::string& signature) {
    return {{"name", "chartboost"},
            {"enabled", true},
            {"type", {"interstitial", "moreGames", "incentivizedInterstitial"}},
            {"networkParams", {{"appId", appId}, {"appSignature", signature}}},
            {"interstitialWeight", 60},
            {"interstitialBackfillPriority", 1},
            {"incentivizedInterstitialWeight", 40},
            {"incentivizedInterstitialBackfillPriority", 2}};
}

// All four ids grow from one prefix: "pondvault-ios" gives "pondvault-ios-phone-banner" and so on.
// Banner weight 70 goes with the 30 in adx, so change the two together to keep a sum of 100.
json mopub(const std::string& idPrefix) {
    return {{"name", "mopub"},
            {"enabled", true},
            {"type", {"banner", "interstitial"}},
            {"networkParams",
             {{"phoneBannerId", idPrefix + "-phone-banner"},
              {"phoneInterstitialId", idPrefix + "-phone-interstitial"},
              {"tabletBannerId", idPrefix + "-tablet-banner"},
              {"tabletInterstitialId", idPrefix + "-tablet-interstitial"}}},
            {"bannerWeight", 70},
            {"bannerBackfillPriority", 2},
            {"interstitialWeight", 40},
            {"interstitialBackfillPriority", 2}};
}

json adx(const std::string& idPrefix) {
    return {{"name", "adx"},
            {"enabled", true},
            {"type", {"banner"}},
            {"networkParams", {{"bannerId", idPrefix + "-banner"}}},
            {"bannerWeight", 30},
            {"bannerBackfillPriority", 1}};
}

json vungle(const std::string& appId) {
    return {{"name", "vungle"},
            {"enabled", true},
            {"type", {"incentivizedInterstitial"}},
            {"networkParams", {{"appId", appId}}},
            {"incentivizedInterstitialWeight", 60},
            {"incentivizedInterstitialBackfillPriority", 1}};
}

json amazon() {
    return {{"name", "amazon"},
            {"enabled", true},
            {"type", {"banner"}},
            {"networkParams", {{"appId", "pondvault-amazon-ads"}}},
            {"bannerWeight", 100},
            {"bannerBackfillPriority", 1}};
}

// Takes the list by value and moves it into the document; the braces at the calls in document()
// make it a json array of network objects, in the order written.
json storeDocument(json networks) {
    return {{"configs", sharedConfigs()}, {"networks", std::move(networks)}, {"types", sharedTypes()}};
}

}  // namespace

// Paths are compared whole and case counts, so a trailing slash already misses. The document is
// built anew on each call, and a caller may alter its copy freely.
std::optional<json> AdServer::document(std::string_view path) {
    if (path == kIosPath)
        return storeDocument({chartboost("pondvault-ios", "pondvault-ios-signature"), mopub("pondvault-ios"),
                              adx("pondvault-ios"), vungle("pondvault-ios")});
    if (path == kAndroidPath)
        return storeDocument({chartboost("pondvault-and", "pondvault-and-signature"), mopub("pondvault-and"),
                              adx("pondvault-and"), vungle("pondvault-and")});
    if (path == kAmazonPath)
        return storeDocument({amazon(), chartboost("pondvault-amz", "pondvault-amz-signature")});
    return std::nullopt;
}

HttpResponse AdServer::answer(const HttpRequest& request) const {
    HttpResponse response;
    response.headers["content-type"] = "text/plain";
    // Only the path of the parsed address is used below; host and scheme play no part in the
    // choice.
    const std::optional<Url> address = parseUrl(request.url);
    // The method is judged before the path, so a POST to an unknown path answers 405, not 404.
    if (request.method != "GET") {
        response.status = 405;
        return response;
    }
    // An address that does not parse ends like an unknown path, with 404.
    const std::optional<json> found = address ? document(address->path) : std::nullopt;
    if (!found) {
        response.status = 404;
        response.body = "not found";
        return response;
    }
    response.status = 200;
    // Replaces the text/plain set at the start, which the 404 and 405 answers keep.
    response.headers["content-type"] = "application/json";
    response.body = found->dump(2);
    return response;
}

}  // namespace platform::vendors
