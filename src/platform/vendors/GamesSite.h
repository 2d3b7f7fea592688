// GamesSite: the desktop's stand-in for the maker's web site, which this
// machine cannot reach. Its front page is the maker's games page: a list of
// the maker's games, each linked to its page in the Google store, leaving
// out the game named by the address's "from" query (the game that asks).
// It answers what the site would: an HTML page, or nothing for other paths.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::vendors {

struct GamesSiteGame {
    std::string slug;     // the "from" name of the game
    std::string title;
    std::string blurb;
    std::string package;  // its id in the Google store
};

struct GamesSiteParams {
    std::vector<GamesSiteGame> games = defaultGames();
    static std::vector<GamesSiteGame> defaultGames();
};

class GamesSite {
public:
    static constexpr const char* kPageTitle = "More Games";
    static constexpr const char* kStoreProductPage = "https://play.google.com/store/apps/details?id=";

    explicit GamesSite(GamesSiteParams params = {}) : params_(std::move(params)) {}

    // The HTML of the page at `url` (the front page: "/" with any query), or
    // nothing when the site has no page there.
    std::optional<std::string> page(const std::string& url) const;

private:
    std::string gamesPage(const std::string& askingGame) const;

    GamesSiteParams params_;
};

}  // namespace platform::vendors
