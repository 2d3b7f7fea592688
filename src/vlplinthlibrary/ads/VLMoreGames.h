// VLMoreGames: the one entry behind every "more games" button. `open` sends
// its analytics hit and event, then shows the maker's other games: on the
// second phone platform through the native side, else through a more-games
// ad network when the ads facade has one, else on the maker's games page in
// the library's full-screen web view. Store links on that page open the
// store apps instead: web links to the exact iOS store hosts that
// VLMoreGamesConfig names (or the iOS store app's scheme to those hosts), and
// Google store web links or Google store app links that hold "?id=".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLPausableTimer.h"

namespace vl::contract {
struct WebPage;
}

namespace vl {

class Context;

namespace ads {

// Where the store links of the games page lead (the configuration's
// settings, with these defaults).
struct MoreGamesStores {
    std::vector<std::string> iosHosts{"itunes.apple.com", "apps.apple.com"};
    std::string iosAppScheme = "itms-apps";
    std::vector<std::string> googleHosts{"play.google.com"};
    std::string googleAppScheme = "market";
    std::string googleProductLink = "market://details?id=";

    static MoreGamesStores fromConfig(const nlohmann::json& config);
};

class VLMoreGames {
public:
    static constexpr const char* kConfigName = "VLMoreGamesConfig";
    static constexpr const char* kTitle = "More Games";
    static constexpr const char* kCloseLink = "plinth:close";
    static constexpr const char* kNativeEvent = "WP8-WPMoreGames";

    explicit VLMoreGames(Context& context);
    ~VLMoreGames();
    VLMoreGames(const VLMoreGames&) = delete;
    VLMoreGames& operator=(const VLMoreGames&) = delete;

    // The module's load: sets the notification globals and warns once when
    // the configuration is missing.
    void install();
    // Shows the maker's games; an empty `url` is the configured page. Answers
    // the native side's answer on the second platform, null otherwise.
    nlohmann::json open(const std::string& url = "");

    // The link handler of the page: true loads the request in the view.
    bool urlRequest(const nlohmann::json& event);
    bool isPageOpen() const;
    // The address `open` shows for `url` (the configured page when empty).
    std::string pageAddress(const std::string& url) const;

private:
    void openPage(const std::string& address);
    void closePage();
    void closePageSoon();
    void pageClosed(std::uint64_t generation);
    bool openIosStoreLink(const std::string& address);
    // `afterIdMarker`: what follows the first "?id=" of the link.
    bool openGoogleStoreLink(const std::string& afterIdMarker);

    Context& context_;
    std::shared_ptr<contract::WebPage> page_;
    std::uint64_t pageGeneration_ = 0;  // tells a closing old page from the current one
    TimerHandle closeTimer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards the page's handlers
};

}  // namespace ads
}  // namespace vl
