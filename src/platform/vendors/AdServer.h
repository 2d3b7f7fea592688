// AdServer: the desktop's stand-in for the maker's ad server, which this
// machine cannot reach. It serves the game's remote ads documents, one per
// store ("/ads/pondvault-ads-ios.json", "-and.json", "-amz.json"): the
// networks of that store with their weights and ids, the per-screen
// interstitial settings, and the debug switch that lets a debug build use
// the test networks. Other paths answer 404, other methods 405.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Http.h"

namespace platform::vendors {

class AdServer {
public:
    static constexpr const char* kIosPath = "/ads/pondvault-ads-ios.json";
    static constexpr const char* kAndroidPath = "/ads/pondvault-ads-and.json";
    static constexpr const char* kAmazonPath = "/ads/pondvault-ads-amz.json";

    // What the server answers to `request`.
    HttpResponse answer(const HttpRequest& request) const;
    // The document at `path`, or nothing when the server has none there.
    static std::optional<nlohmann::json> document(std::string_view path);
};

}  // namespace platform::vendors
