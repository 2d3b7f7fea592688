// GameNetwork: the game-network service (Game Center on the apple store,
// Google Play Game Services on the google store) simulated locally: a local
// player, achievements with progress, high-score boards, the leaderboard and
// achievement screens as panel records the window draws, and saved games in a
// local file. State is kept in the documents directory. Answers arrive on a
// later frame as events {"type": the request, "data", and on failure
// "isError" = true, "errorCode", "errorMessage"}; "isConnected" answers at once.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/native/NativeMode.h"
#include "platform/native/RecordFile.h"

namespace platform {
class Files;
class Runtime;
}  // namespace platform

namespace platform::vendors {

using GameNetworkListener = std::function<void(const nlohmann::json& event)>;

struct GameNetworkParams {
    NativeMode mode = NativeMode::Desktop;
    std::string stateFile = "GameNetwork.json";       // documents directory
    std::string savedGameFile = "GameNetworkSavedGame.dat";
    std::string playerAlias = "Player";
};

// What the window draws for show(): the screen's rows, newest data.
struct GameNetworkPanel {
    std::string screen;  // "leaderboards" or "achievements"
    std::string category;
    std::string timeScope;  // "Today", "Week" or "AllTime"
    nlohmann::json rows;    // scores (best first) or achievements
};

class GameNetwork {
public:
    GameNetwork(Runtime& runtime, const Files& files, GameNetworkParams params = {});
    GameNetwork(const GameNetwork&) = delete;
    GameNetwork& operator=(const GameNetwork&) = delete;
    ~GameNetwork();

    // Starts "gamecenter" (which signs the local player in at once) or
    // "google" (params {"savedGames": bool}; signed in by login). Answers
    // {"type": "init", "data": true}; another name answers an error.
    void init(const std::string& network, const nlohmann::json& params, GameNetworkListener listener);
    const std::string& network() const { return network_; }

    // Requests by name, as callers make them: "login", "logout",
    // "isConnected", "loadLocalPlayer", "unlockAchievement"
    // {achievement {identifier, percentComplete, showsCompletionBanner}},
    // "loadAchievements", "resetAchievements", "setHighScore"
    // {localPlayerScore {category, value}}, "loadScores" {leaderboard
    // {category, timeScope}}, "saveData" {data}, "receiveData". The result is
    // the immediate answer of "isConnected", null for the others.
    nlohmann::json request(const std::string& command, const nlohmann::json& params = nlohmann::json::object(),
                           GameNetworkListener listener = {});
    // Opens "leaderboards" ({leaderboard {category, timeScope}}) or
    // "achievements"; answers whether the screen exists.
    bool show(const std::string& screen, const nlohmann::json& params = nlohmann::json::object());

    bool isConnected() const { return connected_; }
    const std::optional<GameNetworkPanel>& panel() const { return panel_; }
    void closePanel();
    // Called after a screen opened or closed (the window's view redraws).
    void setPanelListener(std::function<void()> listener) { panelListener_ = std::move(listener); }

    // --- Scripted mode ---
    // The next request of `command` fails with this code and message.
    void scriptFailure(const std::string& command, int errorCode, std::string message);
    // The next request of `command` is lost on the way: it never answers.
    void scriptNoAnswer(const std::string& command) { unanswered_[command] += 1; }
    const std::vector<NativeCall>& calls() const { return calls_; }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct Failure {
        int code;
        std::string message;
    };

    void load();
    bool save();
    void answer(GameNetworkListener listener, nlohmann::json event);
    std::optional<Failure> scriptedFailure(const std::string& command);
    nlohmann::json success(const std::string& type, nlohmann::json data) const;
    nlohmann::json error(const std::string& type, int code, const std::string& message) const;
    nlohmann::json handle(const std::string& command, const nlohmann::json& params);
    nlohmann::json unlock(const nlohmann::json& params);
    nlohmann::json setHighScore(const nlohmann::json& params);
    nlohmann::json scores(const std::string& category, const std::string& timeScope) const;
    nlohmann::json achievementRows() const;
    bool open(const std::string& screen, const nlohmann::json& params);
    nlohmann::json saveGame(const nlohmann::json& params);
    nlohmann::json receiveGame();
    nlohmann::json player() const;

    Runtime& runtime_;
    const Files& files_;
    GameNetworkParams params_;
    RecordFile state_;
    std::string network_;
    bool savedGames_ = false;
    bool connected_ = false;
    std::string playerId_;
    nlohmann::json achievements_ = nlohmann::json::object();  // id -> {percentComplete, isCompleted, lastReportedDate}
    nlohmann::json scores_ = nlohmann::json::object();        // category -> [{playerID, alias, value, date}]
    std::optional<GameNetworkPanel> panel_;
    std::function<void()> panelListener_;
    std::map<std::string, std::deque<Failure>> failures_;
    std::map<std::string, int> unanswered_;
    CallLog calls_;
    std::vector<std::string> problems_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform::vendors
