// ScreenGame: the run's scene life cycle, overlay routing, banner calls,
// analytics and mission rewards.
#include "pondvault/screens/ScreenGame/ScreenGame.h"

#include <cstdio>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConfiguration.h"
#include "pondvault/run/RunSheets.h"
#include "pondvault/run/RunSounds.h"
#include "pondvault/screens/ScreenGame/Game.h"
#include "pondvault/screens/ScreenGame/Hud.h"
#include "pondvault/screens/ScreenGame/RunEvent.h"
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"
#include "pondvault/screens/ScreenModules.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLBannerContract.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace pv {

namespace {

// Runs one play of the game as a scene: it builds the game and the display, connects them to
// notifications, and routes pause, death and game over to overlays or the next screen. Listeners
// are attached in willShow() and didShow(), and exitRun() undoes it all once, whether the scene is
// hidden or destroyed first. The game object is the source of the figures for results, analytics
// and the summary line. Optional services are looked up with find() and skipped when absent.
std::shared_ptr<vl::contract::AdBanner> banner(vl::Context& context) {
    const auto* root = context.find<vl::VLConfigRoot>();
    // Without a configuration root the default library path is used. The module may come back
    // null, which both banner methods test.
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    return context.get<vl::VLRequire>().require<vl::contract::AdBanner>(libPath + "VLAds");
}

bool hasBuff(const std::vector<std::string>& used, std::string_view credit) {
    return std::find(used.begin(), used.end(), credit) != used.end();
}

}  // namespace

// Covers a scene destroyed without having been hidden; after willHide() the exited_ flag turns
// this into a no-op.
ScreenGame::~ScreenGame() { exitRun(); }

// --- life cycle ---

void ScreenGame::create(const platform::SceneEvent&) {
    auto* settings = context_.find<vl::VLSettingsFile>();
    // The count includes this run: a stored 4 becomes 5, and without a settings file each scene
    // counts as 1.
    playCount_ = (settings ? settings->readNumber("playCount", 0) : 0) + 1;
    if (settings) settings->write("playCount", playCount_);
    if (auto* audio = context_.find<vl::VLAudio>()) {
        if (auto group = audio->group(kGameSoundGroup)) audio->loadSoundGroup(group);
    }
    holdStreamedSheets();
    const RunConfiguration configuration = GameConfiguration::create(context_);
    game_ = Game::create(context_, configuration);
    view()->insert(game_->group());
    // Inserted after the game's group, so the display lies over the game.
    hud_ = Hud::create(context_);
    view()->insert(hud_->group());
}

// The plants, obstacles and collectibles the stages bring in as the frog
// flies on: opened while the scene is built, they are got ready with it
// (in a window) instead of decoded by the frame that first draws one.
void ScreenGame::holdStreamedSheets() {
    auto& sheets = context_.get<RunSheets>();
    for (std::string_view name : runStreamedSheets()) streamedSheets_.push_back(sheets.sheet(name));
}

void ScreenGame::willShow(const platform::SceneEvent&) {
    // The display and this scene start listening only in didShow(), so notifications posted while
    // init() runs do not reach them.
    game_->addEventListeners();
    game_->init();
}

void ScreenGame::didShow(const platform::SceneEvent&) {
    if (auto* settings = context_.find<vl::VLSettingsFile>()) settings->write("firstPlay", false);
    hud_->addEventListeners();
    // The boosts are offered from the third play on, as playCount_ already counts this one.
    if (playCount_ > 2) showOverlay(buffsScreenVeskFile, 200, nullptr, false);
    addPauseBeforeExitListener();
    registerNotificationListeners();
}

void ScreenGame::willHide(const platform::SceneEvent&) { exitRun(); }

void ScreenGame::exitRun() {
    // game_ is null when create() never got that far, and then there is nothing to undo.
    if (exited_ || !game_) return;
    // Set before the work, so a call that comes back in during the steps below returns at once and
    // rewards are not paid twice.
    exited_ = true;
    removePauseBeforeExitListener();
    // The scene stops listening before the game is torn down, so nothing posted during teardown
    // can open an overlay or change screen.
    deregisterNotificationListeners();
    hideBanner();
    hud_->removeEventListeners();
    game_->teardown();
    // A run left by Restart was paused with its sounds: nothing of it may sound on later.
    RunSounds::stopGroup(context_, kGameSoundGroup);
    game_->removeEventListeners();
    payMissionRewards();
}

// The boosts' and the revive offer's counters stand in the top right corner,
// over the pause button, which cannot be pressed under them: it is hidden
// while they show rather than seen through them.
static bool coversPauseButton(std::string_view overlay) {
    return overlay == buffsScreenVeskFile || overlay == continueScreenVeskFile;
}

void ScreenGame::overlayBegan(const platform::SceneEvent& event) {
    // The button can be null when its style could not be built.
    if (coversPauseButton(event.overlayName) && hud_ && hud_->pauseButton()) hud_->pauseButton()->setVisible(false);
}

void ScreenGame::overlayEnded(const platform::SceneEvent& event) {
    // Done for every overlay that ends, not only for those that hid the button.
    if (hud_ && hud_->pauseButton()) hud_->pauseButton()->setVisible(true);
    showBanner();
    // The boosts chosen in the overlay are taken in only now that it has closed.
    if (event.overlayName == buffsScreenVeskFile && game_) game_->loadBuffs();
}

// --- listeners ---

void ScreenGame::addPauseBeforeExitListener() {
    // 0 stands for no listener, so adding twice keeps the first one and removing twice is
    // harmless.
    if (pauseBeforeExit_ != 0) return;
    pauseBeforeExit_ = context_.runtime().events().addListener("system", [this](const platform::Event& event) {
        const std::string type = event.data.value("type", "");
        // Leaving the app takes the same path as the pause button: the display freezes and
        // pauseEventListener() opens the pause overlay.
        if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) {
            context_.get<vl::VLNotification>().notify(kPauseNotification);
        }
    });
}

void ScreenGame::removePauseBeforeExitListener() {
    if (pauseBeforeExit_ == 0) return;
    context_.runtime().events().removeListener(pauseBeforeExit_);
    pauseBeforeExit_ = 0;
}

namespace {

// The scene's listeners that have its view as observer, by their members' names.
struct ObservedNotification {
    std::string_view notification;
    const char* method;
};
// Rows are matched by position with the handlers in registerNotificationListeners(), so both lists
// must be changed together and kept in the same order. Resume and continue share one handler.
constexpr ObservedNotification kObservedNotifications[] = {
    {kGameNotification, "gameNotificationListener"},
    {kPauseNotification, "pauseEventListener"},
    {kResumeNotification, "resumeEventListener"},
    {kContinueGameNotification, "resumeEventListener"},
};

}  // namespace

void ScreenGame::registerNotificationListeners() {
    auto& center = context_.get<vl::VLNotification>();
    const std::shared_ptr<platform::Group> observer = view();
    // Kept only to name the same observer when deregistering; it owns nothing.
    observer_ = observer.get();
    using Handler = void (ScreenGame::*)(const nlohmann::json&);
    const Handler handlers[] = {&ScreenGame::gameNotificationListener, &ScreenGame::pauseEventListener,
                                &ScreenGame::resumeEventListener, &ScreenGame::resumeEventListener};
    // The loop is bounded by the handlers, so a table row without a handler is not registered, and
    // a handler without a row would read past the table.
    for (std::size_t i = 0; i < std::size(handlers); ++i) {
        center.registerObserver(kObservedNotifications[i].notification, observer, kObservedNotifications[i].method,
                                [this, handler = handlers[i]](platform::Group&, vl::VLNotification&,
                                                              const nlohmann::json& info) { (this->*handler)(info); });
    }
    // Exit and restart both leave for the missions screen. These two are held by token rather than
    // by observer, hence the separate removal.
    for (std::string_view name : {kExitGameNotification, kRestartNotification}) {
        tokens_.push_back(center.registerListener(
            name, [this](vl::VLNotification&, const nlohmann::json&) { goTo(achievementsScreenVeskFile, 250); }));
    }
}

void ScreenGame::deregisterNotificationListeners() {
    if (auto* center = context_.find<vl::VLNotification>()) {
        for (const vl::NotificationToken& token : tokens_) center->deregister(token);
        for (const ObservedNotification& observed : kObservedNotifications) {
            // observer_ is null when didShow() never ran, and then there is nothing to remove.
            if (observer_ != nullptr) center->deregisterObserver(observed.notification, observer_, observed.method);
        }
    }
    tokens_.clear();
    observer_ = nullptr;
}

void ScreenGame::gameNotificationListener(const nlohmann::json& info) {
    const std::optional<RunEvent> event = RunEvent::fromJson(info);
    // Score, coin and new-best reports are left to the display; only death and game over are
    // handled below.
    if (!event) return;
    if (event->phase == RunPhase::characterDeath) {
        hideBanner();
        // While the revive offer stands, suspending the app must not put the pause overlay on top
        // of it.
        removePauseBeforeExitListener();
        showOverlay(continueScreenVeskFile, 200, {{"tokens", event->ressurectCost}}, true, "fade");
        // The results screen's contents are started during the offer, ahead of a possible game
        // over.
        resultsAhead_.start(ScreenGameOver::contentsAhead(context_));
    } else if (event->phase == RunPhase::gameOver) {
        // Analytics and the summary read the live game, so they come before the scene change.
        logAnalyticsEvents();
        recordSummary(*event);
        const nlohmann::json results{{"score", event->score},
                                     {"highScore", static_cast<long>(event->highScore)},
                                     {"coins", event->coins},
                                     {"tokens", event->tokens}};
        // The pointer is to a local and is valid only until this handler returns.
        goTo(gameOverScreenVeskFile, 500, &results);
    }
}

void ScreenGame::pauseEventListener(const nlohmann::json&) {
    // Once paused, a suspend or exit has no need to post another pause.
    removePauseBeforeExitListener();
    hideBanner();
    showOverlay(pauseScreenVeskFile, 400, runResults(), true);
}

nlohmann::json ScreenGame::runResults() const {
    // Uses the same four keys as the game-over results, but takes the values from the running
    // game, since the pause record carries none.
    return {{"score", game_->scoreCurrent()},
            {"highScore", static_cast<long>(game_->highScore())},
            {"coins", game_->rewardCurrent()},
            {"tokens", game_->tokensCurrent()}};
}

// --- banner, analytics, rewards ---

void ScreenGame::hideBanner() {
    if (auto ads = banner(context_)) ads->hideBanner();
}

void ScreenGame::showBanner() {
    auto ads = banner(context_);
    if (!ads) return;
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    // The anchor and position are set before showing, so the banner appears in the corner of the
    // current screen geometry.
    ads->setBannerAnchorPoint("topLeft");
    ads->setBannerPosition(screen.screenLeft, screen.screenTop);
    ads->showBannerIfNoCredits();
}

void ScreenGame::logAnalyticsEvents() {
    auto* analytics = context_.find<vl::VLAnalytics>();
    if (analytics == nullptr || !game_) return;
    const long coins = game_->rewardCurrent();
    const double distance = game_->distanceCurrent();
    const auto& used = game_->usedBuffs();
    // The first boost wins when both were used. With 30 coins and both boosts, "Coins" is logged
    // with Total 30 and WithRedFireflies 30, and the blue label is not sent.
    const char* boosted = hasBuff(used, kCreditBuff1)   ? "WithRedFireflies"
                          : hasBuff(used, kCreditBuff2) ? "WithBlueFireflies"
                                                        : nullptr;
    analytics->logEvent("Coins", {{"Total", coins}});
    if (boosted) analytics->logEvent("Coins", {{boosted, coins}});
    analytics->logEvent("Distance", {{"Total", distance}});
    if (boosted) analytics->logEvent("Distance", {{boosted, distance}});
    analytics->logEvent("Tokens", {{"Total", game_->tokensCurrent()}});
    analytics->logEvent("PlayCount", {{"Total", playCount_}});
}

void ScreenGame::recordSummary(const RunEvent& over) {
    auto& summaries = context_.get<RunSummaries>();
    const std::string line =
        fmt::format("run {}: score {}, coins {}, tokens {}, distance {}", summaries.lines.size() + 1,
                    over.score, over.coins, over.tokens,
                    static_cast<long>(game_->distanceCurrent()));
    summaries.lines.push_back(line);
    // The comma puts both calls under the if; flushing makes the line appear at once even when the
    // output is buffered.
    if (summaries.print) std::printf("%s\n", line.c_str()), std::fflush(stdout);
}

// The missions screen replaces the completed missions before the next run
// can start, so each completed mission is paid once.
void ScreenGame::payMissionRewards() {
    auto* missions = context_.find<vl::VLAchievementsManager>();
    if (missions == nullptr) return;
    for (const nlohmann::json* mission : missions->getCurrentCompletedAchievements()) {
        if (mission == nullptr) continue;
        // The defaults let a mission without an info or reward entry pass through as null, which
        // the next line skips.
        const nlohmann::json reward = mission->value("info", nlohmann::json::object()).value("reward", nlohmann::json());
        if (!reward.is_object() || reward.value("credit", "") == "") continue;
        // A reward with a credit name but no quantity adds 0.
        context_.get<vl::VLCredits>().addCredits(reward.value("credit", ""), reward.value("quantity", 0.0));
    }
}

void registerGameScenes(vl::Context& context, platform::SceneManager& scenes) {
    registerScreens(context, scenes);
}

}  // namespace pv
