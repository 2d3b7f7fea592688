// GameNetwork: a local game network with one player, kept in the documents
// directory.
#include "platform/vendors/GameNetwork.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/Runtime.h"

namespace platform::vendors {

namespace {

// The codes this class gives by itself; a failure queued with scriptFailure carries whatever code
// the script chose.
constexpr int kErrorNotInitialised = 1;
constexpr int kErrorNotConnected = 2;
constexpr int kErrorBadRequest = 3;
constexpr int kErrorStorage = 4;

// The scopes are rolling windows counted back from now, not calendar days: "Week" is 604800
// seconds. A name not known here counts as all time, and scores() takes the negative value as no
// limit.
double scopeSeconds(const std::string& timeScope) {
    if (timeScope == "Today") return 86400.0;
    if (timeScope == "Week") return 7 * 86400.0;
    return -1;  // all time
}

}  // namespace

// Members initialise in the order the class declares them, and state_ reads params_.stateFile, so
// params_ must stay declared before state_. The load comes last because it needs the runtime's
// clock and the state file.
GameNetwork::GameNetwork(Runtime& runtime, const Files& files, GameNetworkParams params)
    : runtime_(runtime),
      files_(files),
      params_(std::move(params)),
      state_(files, params_.stateFile),
      alive_(std::make_shared<bool>(true)) {
    load();
}

// Letting go of alive_ here is what silences answers still queued in the runtime: their weak
// pointer no longer locks and the listener is not called.
GameNetwork::~GameNetwork() = default;

void GameNetwork::load() {
    nlohmann::json state = state_.load(nlohmann::json::object());
    if (!state_.problem().empty()) problems_.push_back(state_.problem());
    // value() throws when the document is not an object or playerID is not a string. The file is
    // then rejected as a whole and the player starts with empty state and a new id.
    try {
        playerId_ = state.value("playerID", "");
    } catch (const nlohmann::json::exception& problem) {
        state_.reject(problem.what());
        problems_.push_back(state_.problem());
        state = nlohmann::json::object();
    }
    achievements_ = state.value("achievements", nlohmann::json::object());
    scores_ = state.value("scores", nlohmann::json::object());
    // The rest of the class indexes both by string key, which needs objects. Single entries are
    // not checked here; a bad one shows up when a request reads it.
    if (!achievements_.is_object()) achievements_ = nlohmann::json::object();
    if (!scores_.is_object()) scores_ = nlohmann::json::object();
    // A new player is kept with the first achievement, score or reset it
    // makes: until then a later start may as well make its own.
    if (playerId_.empty()) playerId_ = "G:" + std::to_string(static_cast<long long>(runtime_.wallSeconds() * 1000.0));
}

// Writes the whole state each time. A failed write undoes nothing in memory, so the change stays
// visible in this session and goes out with the next save that succeeds.
bool GameNetwork::save() {
    const bool saved =
        state_.save({{"playerID", playerId_}, {"achievements", achievements_}, {"scores", scores_}});
    if (!saved) problems_.push_back(state_.problem());
    return saved;
}

// Only the answer waits for the runtime; the work of the request is already done. After
// request("login"), isConnected() is true before the listener hears of it. The posted function
// holds no `this`, just a weak pointer to alive_, so it may outlast the network.
void GameNetwork::answer(GameNetworkListener listener, nlohmann::json event) {
    if (!listener) return;
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([alive, listener = std::move(listener), event = std::move(event)] {
        if (alive.lock()) listener(event);
    });
}

void GameNetwork::scriptFailure(const std::string& command, int errorCode, std::string message) {
    failures_[command].push_back({errorCode, std::move(message)});
}

// Takes the oldest queued failure of this command and uses it up, so two scripted failures hit the
// next two attempts in the order they were queued.
std::optional<GameNetwork::Failure> GameNetwork::scriptedFailure(const std::string& command) {
    auto found = failures_.find(command);
    if (found == failures_.end() || found->second.empty()) return std::nullopt;
    Failure failure = found->second.front();
    found->second.pop_front();
    return failure;
}

nlohmann::json GameNetwork::success(const std::string& type, nlohmann::json data) const {
    return {{"name", "gameNetwork"}, {"type", type}, {"data", std::move(data)}, {"isError", false}};
}

// An error event has no "data" key, so a listener must look at "isError" before reading it.
nlohmann::json GameNetwork::error(const std::string& type, int code, const std::string& message) const {
    return {{"name", "gameNetwork"}, {"type", type}, {"isError", true}, {"errorCode", code}, {"errorMessage", message}};
}

nlohmann::json GameNetwork::player() const {
    return {{"playerID", playerId_}, {"alias", params_.playerAlias}};
}

// Both early returns leave network_, savedGames_ and connected_ as they were, so a failed second
// init keeps the first one in force. An unknown name is refused before the script is asked and
// uses up no scripted failure.
void GameNetwork::init(const std::string& network, const nlohmann::json& params, GameNetworkListener listener) {
    calls_.push_back({"init", {{"network", network}, {"params", params}}});
    if (network != "gamecenter" && network != "google") {
        answer(std::move(listener), error("init", kErrorBadRequest, "Unknown game network: " + network));
        return;
    }
    if (auto failure = scriptedFailure("init")) {
        answer(std::move(listener), error("init", failure->code, failure->message));
        return;
    }
    network_ = network;
    // value() throws on anything but an object, hence the check first; without the flag, saveData
    // and receiveData are refused.
    savedGames_ = params.is_object() && params.value("savedGames", false);
    // Game Center signs the local player in by itself; Google waits for login.
    connected_ = network == "gamecenter";
    answer(std::move(listener), success("init", true));
}

// The order of the checks matters. The call is logged first, so calls() also shows requests that
// are lost. isConnected returns directly, without using its listener or any script. A lost request
// ends before handle(), so a lost unlockAchievement changes nothing. A request made before init
// gets its error without using up a scripted failure.
nlohmann::json GameNetwork::request(const std::string& command, const nlohmann::json& params,
                                    GameNetworkListener listener) {
    calls_.push_back({"request", {{"command", command}, {"params", params}}});
    if (command == "isConnected") return connected_;
    if (auto lost = unanswered_.find(command); lost != unanswered_.end() && lost->second > 0) {
        lost->second -= 1;
        return nullptr;
    }
    nlohmann::json event;
    if (network_.empty()) {
        event = error(command, kErrorNotInitialised, "The game network is not initialised");
    } else if (auto failure = scriptedFailure(command)) {
        event = error(command, failure->code, failure->message);
    } else {
        try {
            // Params that are not an object become an empty one, so the handlers can call value()
            // on them; a missing field then shows as their own error or default.
            event = handle(command, params.is_object() ? params : nlohmann::json::object());
        } catch (const nlohmann::json::exception& problem) {
            event = error(command, kErrorBadRequest, problem.what());  // a malformed request or stored entry
        }
    }
    answer(std::move(listener), std::move(event));
    return nullptr;
}

nlohmann::json GameNetwork::handle(const std::string& command, const nlohmann::json& params) {
    // Login and logout stand before the connection check, as login must work while signed out.
    // Neither touches the state file: achievements and scores outlive a logout.
    if (command == "login") {
        connected_ = true;
        return success(command, player());
    }
    if (command == "logout") {
        connected_ = false;
        return success(command, true);
    }
    if (!connected_) return error(command, kErrorNotConnected, "The player is not signed in");
    if (command == "loadLocalPlayer") return success(command, player());
    if (command == "unlockAchievement") return unlock(params);
    if (command == "loadAchievements") return success(command, achievementRows());
    if (command == "resetAchievements") {
        // Clears the progress of every achievement but leaves the scores alone.
        achievements_ = nlohmann::json::object();
        return save() ? success(command, true) : error(command, kErrorStorage, state_.problem());
    }
    if (command == "setHighScore") return setHighScore(params);
    if (command == "loadScores") {
        const nlohmann::json board = params.value("leaderboard", nlohmann::json::object());
        return success(command, scores(board.value("category", ""), board.value("timeScope", "AllTime")));
    }
    if (command == "saveData") return saveGame(params);
    if (command == "receiveData") return receiveGame();
    return error(command, kErrorBadRequest, "Unknown request: " + command);
}

nlohmann::json GameNetwork::unlock(const nlohmann::json& params) {
    const nlohmann::json achievement = params.value("achievement", nlohmann::json::object());
    const std::string id = achievement.value("identifier", "");
    if (id.empty()) return error("unlockAchievement", kErrorBadRequest, "An achievement needs an identifier");
    // A report without a percentage counts as a full unlock, and 150 is cut to 100.
    const double percent = std::clamp(achievement.value("percentComplete", 100.0), 0.0, 100.0);
    // Indexing adds a null entry for a new id, which the next line turns into an object. The
    // reference points into achievements_, so the writes below change the stored state directly.
    nlohmann::json& entry = achievements_[id];
    if (!entry.is_object()) entry = nlohmann::json::object();
    // Progress never goes back, as on the real networks.
    const double best = std::max(percent, entry.value("percentComplete", 0.0));
    entry["percentComplete"] = best;
    entry["isCompleted"] = best >= 100.0;
    entry["lastReportedDate"] = runtime_.wallSeconds();
    if (!save()) return error("unlockAchievement", kErrorStorage, state_.problem());
    // A copy, so that the identifier and the banner flag reach the listener without being written
    // into the stored entry.
    nlohmann::json data = entry;
    data["identifier"] = id;
    data["showsCompletionBanner"] = achievement.value("showsCompletionBanner", false);
    return success("unlockAchievement", std::move(data));
}

nlohmann::json GameNetwork::setHighScore(const nlohmann::json& params) {
    const nlohmann::json score = params.value("localPlayerScore", nlohmann::json::object());
    const std::string category = score.value("category", "");
    // Checked before the board is touched, so a bad request leaves no empty board behind.
    if (category.empty() || !score.contains("value") || !score["value"].is_number())
        return error("setHighScore", kErrorBadRequest, "A score needs a category and a number");
    if (!scores_[category].is_array()) scores_[category] = nlohmann::json::array();
    // Every score is kept, even one below the player's best, because scores() picks the best per
    // time scope: with 500 from last month and 300 from today, "AllTime" shows 500 and "Today"
    // 300. The boards therefore grow with each report.
    scores_[category].push_back({{"playerID", playerId_},
                                 {"alias", params_.playerAlias},
                                 {"value", score["value"]},
                                 {"date", runtime_.wallSeconds()}});
    if (!save()) return error("setHighScore", kErrorStorage, state_.problem());
    return success("setHighScore", {{"category", category}, {"value", score["value"]}});
}

// The best score of each player within the time scope, best first, ranked from 1.
nlohmann::json GameNetwork::scores(const std::string& category, const std::string& timeScope) const {
    const double window = scopeSeconds(timeScope);
    const double now = runtime_.wallSeconds();
    std::map<std::string, nlohmann::json> best;
    // scores_ is const here and indexing a missing key is not allowed, so an unknown category must
    // be caught first; it gives an empty list.
    if (scores_.contains(category)) {
        for (const auto& entry : scores_[category]) {
            // An entry exactly as old as the window still counts. One without a date reads as time
            // 0 and so falls out of "Today" and "Week".
            if (window >= 0 && now - entry.value("date", 0.0) > window) continue;
            const std::string who = entry.value("playerID", "");
            auto found = best.find(who);
            // Strictly greater, so of two equal scores the earlier entry stays.
            if (found == best.end() || entry.value("value", 0.0) > found->second.value("value", 0.0)) best[who] = entry;
        }
    }
    nlohmann::json rows = nlohmann::json::array();
    for (auto& [who, entry] : best) rows.push_back(entry);
    std::sort(rows.begin(), rows.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a.value("value", 0.0) > b.value("value", 0.0); });
    // The rows are copies, so the rank never reaches the state file. Equal scores still get
    // different ranks.
    for (size_t i = 0; i < rows.size(); ++i) rows[i]["rank"] = i + 1;
    return rows;
}

// The id is stored only as the key, so it is copied into each row; rows come out sorted by id, not
// by date or progress.
nlohmann::json GameNetwork::achievementRows() const {
    nlohmann::json rows = nlohmann::json::array();
    for (auto it = achievements_.begin(); it != achievements_.end(); ++it) {
        nlohmann::json row = it.value();
        row["identifier"] = it.key();
        rows.push_back(std::move(row));
    }
    return rows;
}

nlohmann::json GameNetwork::saveGame(const nlohmann::json& params) {
    if (!savedGames_) return error("saveData", kErrorBadRequest, "Saved games are switched off");
    if (!params.contains("data") || !params["data"].is_string())
        return error("saveData", kErrorBadRequest, "Saved game data must be text");
    std::string problem;
    // The saved game has its own file beside the state file, so save() and resetAchievements leave
    // it alone.
    if (!files_.write(params_.savedGameFile, params["data"].get<std::string>(), Directory::Documents, &problem))
        return error("saveData", kErrorStorage, problem);
    nlohmann::json event = success("saveData", true);
    event["success"] = true;
    return event;
}

nlohmann::json GameNetwork::receiveGame() {
    if (!savedGames_) return error("receiveData", kErrorBadRequest, "Saved games are switched off");
    // The cloud-save back-end reads "success" and "data" (the saved text).
    ReadResult read = files_.read(params_.savedGameFile);
    // No saved game yet is a normal answer, not an error: "isError" is false, "success" is false
    // and "data" is null. A file that exists but cannot be read takes the error below.
    if (read.status == ReadResult::Status::Absent) {
        nlohmann::json event = success("receiveData", nullptr);
        event["success"] = false;
        return event;
    }
    if (!read.ok()) return error("receiveData", kErrorStorage, read.error);
    nlohmann::json event = success("receiveData", read.contents);
    event["success"] = true;
    return event;
}

// The panel is cleared before the listener runs, so a redraw from there finds none. The listener
// is called even if no panel was open.
void GameNetwork::closePanel() {
    panel_.reset();
    if (panelListener_) panelListener_();
}

// Unlike request(), this asks for neither init nor a signed-in player, and scripted failures do
// not apply. An unknown screen is logged, but leaves the open panel in place and does not call the
// listener.
bool GameNetwork::show(const std::string& screen, const nlohmann::json& params) {
    calls_.push_back({"show", {{"screen", screen}, {"params", params}}});
    const bool shown = open(screen, params);
    if (shown && panelListener_) panelListener_();
    return shown;
}

bool GameNetwork::open(const std::string& screen, const nlohmann::json& params) {
    if (screen == "leaderboards") {
        const nlohmann::json board =
            params.is_object() ? params.value("leaderboard", nlohmann::json::object()) : nlohmann::json::object();
        GameNetworkPanel panel{screen, board.value("category", ""), board.value("timeScope", "AllTime"), nullptr};
        // The shape of rows depends on the category: with one it is a single ranked list, without
        // one an object holding such a list for each category. Whoever draws the panel must tell
        // the two apart.
        if (panel.category.empty()) {
            panel.rows = nlohmann::json::object();
            for (auto it = scores_.begin(); it != scores_.end(); ++it)
                panel.rows[it.key()] = scores(it.key(), panel.timeScope);
        } else {
            panel.rows = scores(panel.category, panel.timeScope);
        }
        // The rows are a snapshot; a score set while the panel is open appears only after another
        // show().
        panel_ = std::move(panel);
        return true;
    }
    if (screen == "achievements") {
        panel_ = GameNetworkPanel{screen, "", "", achievementRows()};
        return true;
    }
    return false;
}

}  // namespace platform::vendors
