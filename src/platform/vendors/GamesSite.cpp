// GamesSite: the maker's games page, made locally (see the header).
#include "platform/vendors/GamesSite.h"

#include "platform/Url.h"

namespace platform::vendors {

namespace {

// Builds the games page as one HTML string. GamesSite::page checks the address and takes its
// "from" value, gamesPage turns the other games into list items, and this helper escapes their
// texts. It goes through the input once, character by character, so the ampersands it writes are
// not escaped again: "A & <B" becomes "A &amp; &lt;B".
std::string escapedHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<GamesSiteGame> GamesSiteParams::defaultGames() {
    return {
        {"pond-vault", "Pond Vault", "Swing across the pond by your tongue and catch every firefly.",
         "com.velmogames.pondvault"},
        {"lily-leap", "Lily Leap", "Hop from pad to pad before the lilies close for the night.",
         "com.velmogames.lilyleap"},
        {"reed-runner", "Reed Runner", "Race through the reeds, dodge herons and collect dragonflies.",
         "com.velmogames.reedrunner"},
        {"marsh-tales", "Marsh Tales", "Build a cosy home in the marsh and meet its neighbours.",
         "com.velmogames.marshtales"},
    };
}

// An address that does not parse, or has a path other than empty or "/", gets no page. Without a
// "from" value no default game is left out.
std::optional<std::string> GamesSite::page(const std::string& url) const {
    const std::optional<Url> address = parseUrl(url);
    if (!address || (!address->path.empty() && address->path != "/")) return std::nullopt;
    const auto query = address->queryValues();
    const auto from = query.find("from");
    return gamesPage(from == query.end() ? std::string() : from->second);
}

std::string GamesSite::gamesPage(const std::string& askingGame) const {
    std::string html = std::string("<!DOCTYPE html>\n<html><head><title>") + kPageTitle +
                       "</title></head>\n<body>\n<p>Our other games:</p>\n<ul>\n";
    for (const GamesSiteGame& game : params_.games) {
        // The match is exact, case included: "lily-leap" leaves the other three default games,
        // "Lily-Leap" leaves all four.
        if (game.slug == askingGame) continue;
        html += "<li><a href=\"" + escapedHtml(kStoreProductPage + game.package) + "\">" + escapedHtml(game.title) +
                "</a> \u2013 " + escapedHtml(game.blurb) + "</li>\n";
    }
    return html + "</ul>\n</body></html>\n";
}

}  // namespace platform::vendors
