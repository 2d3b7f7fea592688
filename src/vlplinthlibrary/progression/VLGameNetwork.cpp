// VLGameNetwork: achievements and leaderboards on the store's game network
// (see the header).
#include "vlplinthlibrary/progression/VLGameNetwork.h"

#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/vendors/GameNetwork.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// Connects the game's own achievement and board keys to the store's game network, with a stored
// record as the memory between runs. `init` merges the configuration into that record, picks the
// network by store and starts the service; a successful login then leads to `synchronise`, which
// sends the unlocks still owed through `unlockAchievement`. The record is read from settings
// afresh for each operation and written back whole. `network_` selects which id field is used, so
// unlocks and scores reach the service only after `init` has set it.
std::string libPathOf(const Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libPath : std::string("vlplinthlibrary.");
}

// Gives null for a missing or non-text field. The pointer leads into `record`, which must outlive
// it and stay unchanged meanwhile.
const std::string* textField(const json& record, const char* key) {
    const json& value = fieldOf(record, key);
    return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
}

}  // namespace

// Any `errorCode` other than null counts as a failure, so {"errorCode": 0} is one, while
// {"errorCode": null} or an empty answer is not.
bool gameNetworkAnswerFailed(const json& event) {
    return flagOf(event, "isError") || (event.is_object() && event.contains("errorCode") && !event["errorCode"].is_null());
}

// Leaving `service_` null is what switches the class off: `active()` is then false and the
// operations return early. Without device information the device is taken for a real one.
VLGameNetwork::VLGameNetwork(Context& context) : context_(context) {
    const auto* device = context.find<platform::DeviceInfo>();
    const bool simulator = device != nullptr && device->isSimulator;
    if (!simulator) service_ = context.find<platform::vendors::GameNetwork>();
}

// Pending service callbacks hold only a weak pointer to `alive_`. It expires with this object, so
// their `lock()` fails and they return before touching `this`.
VLGameNetwork::~VLGameNetwork() { *alive_ = false; }

// Loads the selector module if it is not in the context yet, then looks again. With no store found
// the result is empty, and `init` starts no network.
std::string VLGameNetwork::storeName() const {
    auto* selector = context_.find<VLConfigSelectorByStore>();
    if (selector == nullptr) {
        context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLConfigSelectorByStore");
        selector = context_.find<VLConfigSelectorByStore>();
    }
    return selector && selector->getCurrentStore() ? *selector->getCurrentStore() : std::string();
}

// The module is loaded first so that the settings can be found in the context; if they still are
// not, the feature counts as unused.
bool VLGameNetwork::buildUses(const std::string& feature) const {
    context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLBuildSettingsInfo");
    const auto* settings = context_.find<VLBuildSettingsInfo>();
    return settings != nullptr && settings->usesFeature(feature);
}

// Returns a copy: a change to it is kept only once `writeRecord` has stored it.
json VLGameNetwork::record() const {
    json stored = context_.get<VLSettingsFile>().read(kSettingsKey);
    return stored.is_object() ? stored : json::object();
}

void VLGameNetwork::writeRecord(const json& record) { context_.get<VLSettingsFile>().write(kSettingsKey, record); }

void VLGameNetwork::init() {
    if (!active()) return;
    const json config = loadConfigModule(context_, kConfigName);
    achievements_ = fieldOf(config, "achievements").is_object() ? config["achievements"] : json::object();
    leaderboards_ = fieldOf(config, "leaderboards").is_object() ? config["leaderboards"] : json::object();

    // Stored values win; entries the configuration no longer has stay.
    json stored = record();
    for (auto it = achievements_.begin(); it != achievements_.end(); ++it) {
        json& entry = stored[it.key()];
        if (!entry.is_object()) entry = json::object();
        if (!it.value().is_object()) continue;
        // Only missing fields are filled in. A stored {unlocked: true} with a configured {gpgsID,
        // unlocked: false} gains the id and stays unlocked; an id already stored is not replaced
        // by a new one from the configuration.
        for (auto field = it.value().begin(); field != it.value().end(); ++field)
            if (!entry.contains(field.key())) entry[field.key()] = field.value();
    }
    // Written before the service starts, because its answer leads to `synchronise`, which reads
    // the record from settings.
    writeRecord(stored);

    const std::string store = storeName();
    std::weak_ptr<bool> alive = alive_;
    if (store == "apple") {
        // Set before the service starts, since the answer's path through `unlockAchievement`
        // chooses the id field by it.
        network_ = "gamecenter";
        // Here the answer to the start itself serves as the login result, whereas the Google
        // branch follows its start with a separate `login`.
        service_->init(network_, json::object(), [this, alive](const json& event) {
            if (alive.lock() && !gameNetworkAnswerFailed(event)) synchronise();
        });
    } else if (store == "google") {
        network_ = "google";
        const json params = {{"savedGames", buildUses("googleplaygameservices_savedgames")}};
        service_->init(network_, params, [this, alive](const json&) {
            if (alive.lock()) login();
        });
    }
}

// A failed login changes nothing in the record, so owed unlocks wait for the next success. It is
// reported only in debug configurations.
void VLGameNetwork::onLoginAnswer(const json& event) {
    if (!gameNetworkAnswerFailed(event)) {
        synchronise();
        return;
    }
    const auto* root = context_.find<VLConfigRoot>();
    if (root != nullptr && root->configVL.debug) sendErrorMessage(context_, "Game Network login failed.");
}

// Unlocks still owed are requested before the caller's `callback` runs. The callback is not called
// when the network is inactive or this object is gone before the answer.
void VLGameNetwork::login(Callback callback) {
    if (!active()) return;
    std::weak_ptr<bool> alive = alive_;
    service_->request("login", {{"userInitiated", true}}, [this, alive, callback](const json& event) {
        if (!alive.lock()) return;
        onLoginAnswer(event);
        if (callback) callback(event);
    });
}

void VLGameNetwork::logout(Callback callback) {
    if (!active()) return;
    service_->request("logout");
    if (callback) {
        // The timer holds only the callback and not `this`, so it may fire after this object is
        // destroyed.
        context_.runtime().performWithDelay(1, [callback](const platform::TimerEvent&) { callback(json::object()); });
    }
}

// Empty means unknown: the network is inactive or the service gave no boolean.
std::optional<bool> VLGameNetwork::isConnected() const {
    if (!active()) return std::nullopt;
    const json answer = service_->request("isConnected");
    return answer.is_boolean() ? std::optional<bool>(answer.get<bool>()) : std::nullopt;
}

void VLGameNetwork::synchronise() {
    // The loop runs over its own copy, because `unlockAchievement` rewrites the stored record at
    // each step. Entries already marked `sent` are stopped there.
    const json stored = record();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (flagOf(it.value(), "unlocked")) unlockAchievement(it.key(), {}, flagOf(it.value(), "showBanner"));
    }
}

void VLGameNetwork::unlockAchievement(const std::string& id, std::function<void()> callback, bool showBanner) {
    if (!active()) return;
    json stored = record();
    // Only ids already in the record can be unlocked; others are ignored and the callback is not
    // called.
    if (!stored.contains(id) || !stored[id].is_object()) return;
    json& entry = stored[id];
    // Saved so that a repeat from `synchronise` asks for the same banner setting.
    entry["showBanner"] = showBanner;
    // Recorded here first, so an unlock made off line is never forgotten.
    if (!flagOf(entry, "unlocked")) entry["unlocked"] = true;
    writeRecord(stored);
    if (flagOf(entry, "sent")) return;
    const char* idField = network_ == "gamecenter" ? "gamecenterID" : network_ == "google" ? "gpgsID" : nullptr;
    const std::string* networkId = idField ? textField(entry, idField) : nullptr;
    // Without an id for the network in use the achievement stays unlocked but unsent, and a later
    // `synchronise` tries again.
    if (networkId == nullptr) return;
    const json params = {
        {"achievement", {{"identifier", *networkId}, {"percentComplete", 100}, {"showsCompletionBanner", showBanner}}}};
    std::weak_ptr<bool> alive = alive_;
    service_->request("unlockAchievement", params, [this, alive, id, callback](const json&) {
        if (!alive.lock()) return;
        // Read anew, as other unlocks may have changed the record since the request; writing back
        // the older copy would lose them.
        json latest = record();
        if (latest.contains(id) && latest[id].is_object()) {
            latest[id]["sent"] = true;
            writeRecord(latest);
        }
        if (callback) callback();
    });
}

// An unknown id gives an empty result, which differs from false for a known but locked
// achievement.
std::optional<bool> VLGameNetwork::isAchievementUnlocked(const std::string& id) const {
    if (!active()) return std::nullopt;
    const json stored = record();
    if (!stored.contains(id)) return std::nullopt;
    return flagOf(stored[id], "unlocked");
}

// Works in two steps: `sent` is cleared at once, `unlocked` only when the network confirms. If the
// reset fails, the unlocks remain and are requested again at the next `synchronise`.
void VLGameNetwork::resetAchievements() {
    if (!active() || network_ != "gamecenter") return;
    json stored = record();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it.value().is_object()) it.value()["sent"] = false;
    writeRecord(stored);
    std::weak_ptr<bool> alive = alive_;
    service_->request("resetAchievements", json::object(), [this, alive](const json& event) {
        if (!alive.lock() || gameNetworkAnswerFailed(event)) return;
        json latest = record();
        for (auto it = latest.begin(); it != latest.end(); ++it)
            if (it.value().is_object()) it.value()["unlocked"] = false;
        writeRecord(latest);
    });
}

void VLGameNetwork::postHighScore(const std::optional<std::string>& boardID, const json& score) {
    if (!active()) return;
    // Checked before the board, so a null score gives only the warning even when the board is
    // missing or unknown.
    if (score.is_null()) {
        context_.get<VLLogger>().printLine("WARNING : VLGameNetwork : trying to post nil score to Game Center");
        return;
    }
    if (!boardID) throw Error("ERROR : VLGameNetwork : postHighScore - boardID cannot be nil");
    if (!leaderboards_.contains(*boardID))
        throw Error("ERROR : VLGameNetwork : postHighScore - No leaderboard was found with boardID " + *boardID);
    const json& board = leaderboards_[*boardID];
    if (network_ == "gamecenter") {
        if (const std::string* id = textField(board, "gamecenterID"))
            service_->request("setHighScore", {{"localPlayerScore", {{"category", *id}, {"value", score}}}});
    } else if (network_ == "google") {
        if (const std::string* id = textField(board, "gpgsID")) {
            // The configured `multiplier` applies to Google only: a score of 12.5 with multiplier
            // 100 is posted as 1250, while Game Center gets 12.5.
            const double value = score.is_number() ? score.get<double>() * numberOr(board, "multiplier", 1) : 0.0;
            service_->request("setHighScore", {{"localPlayerScore", {{"category", *id}, {"value", value}}}});
        }
    }
}

// One board is opened only on Game Center and only if it has a configured id. Otherwise the
// general list is shown, and an unknown board does not throw as it does in `postHighScore`.
void VLGameNetwork::showLeaderboard(const std::optional<std::string>& boardID) {
    if (!active()) return;
    if (boardID && network_ == "gamecenter" && leaderboards_.contains(*boardID)) {
        if (const std::string* id = textField(leaderboards_[*boardID], "gamecenterID")) {
            service_->show("leaderboards", {{"leaderboard", {{"category", *id}, {"timeScope", "Week"}}}});
            return;
        }
    }
    service_->show("leaderboards");
}

void VLGameNetwork::showAchievements() {
    if (active()) service_->show("achievements");
}

}  // namespace vl
