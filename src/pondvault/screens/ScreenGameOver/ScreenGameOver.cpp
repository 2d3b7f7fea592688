// ScreenGameOver: the results scene's elements, buttons, share and hooks.
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"

#include <fmt/format.h>

#include "platform/Json.h"
#include "platform/native/Alerts.h"
#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLBannerContract.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/core/VLSocialContracts.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace pv {

namespace {

nlohmann::json frame(const char* name, const char* sheet, const char* info) {
    return {{"name", name}, {"imageSheet", sheet}, {"sheetInfo", info}};
}

}  // namespace

ScreenGameOver::ScreenGameOver(vl::Context& context) : GameScreen(context, "ScreenGameOver") {}

ScreenGameOver::~ScreenGameOver() {
    if (panel_) panel_->stop();
}

bool ScreenGameOver::isNewBest(const nlohmann::json& params) {
    const RunResults results = RunResults::from(params);
    return results.highScore <= results.score;
}

void ScreenGameOver::create(const platform::SceneEvent& event) {
    results_ = RunResults::from(event.params);
    const vl::ScreenGeometry s = screen();
    auto& credits = context().get<vl::VLCredits>();
    addBackground(1);
    addText(15, "Results", s.centerX, s.screenTop + 25);
    auto box = addBox(1, 300, 200, s.centerX - 7, s.centerY);
    // Small enough to clear the box's corner at 480 units wide.
    if (auto best = addHolder(1, results_.highScore, s.screenLeft + 43, s.screenTop + 33)) {
        best->setScale(0.74, 0.74);
        // Above the number, left of the plate's cup.
        if (auto caption = addText(11, "High score:", -52, -8, best.get(), 0, 0.5)) caption->setScale(0.68, 0.68);
    }
    if (auto coins = addHolder(2, static_cast<long>(credits.getCredits(std::string(kCreditCoins))), s.screenRight - 54,
                               s.screenTop + 26)) {
        coins->setScale(0.85, 0.85);
    }
    if (auto tokens = addHolder(4, static_cast<long>(credits.getCredits(std::string(kCreditTokens))),
                                s.screenRight - 44, s.screenTop + 90)) {
        tokens->setScale(0.8, 0.8);
    }
    if (box) addBoxContents(*box, event.params);
    addButton({{"id", "btBack"}, {"label", "Back"}, {"style", 34}, {"x", s.screenLeft + 44}, {"y", s.screenBottom - 22}},
              [this] { back(); });
    addButton({{"id", "btPlay"}, {"label", "Play"}, {"style", 1}, {"x", s.screenRight - 50}, {"y", s.screenBottom - 31}},
              [this] { play(); });
    addButton({{"id", "btShop"}, {"label", "Shop"}, {"style", 16}, {"x", s.screenRight - 50}, {"y", s.screenBottom - 93}},
              [this] { openShop(); });
    auto leaderboard = addButton({{"id", "btGameCenter"}, {"style", 13}, {"x", s.screenLeft + 30}, {"y", s.centerY - 30}},
                                 [this] { openLeaderboards(); });
    const auto* device = context().find<vl::VLDevices>();
    if (leaderboard) leaderboard->setVisible(device != nullptr && device->ios);
    addButton({{"id", "btFacebook"}, {"style", 12}, {"x", s.screenLeft + 30}, {"y", s.centerY + 50}}, [this] { share(); });
}

// The box's own numbers: the run's score, fireflies and gem bugs, the badge
// and the missions; coordinates from the box's centre.
void ScreenGameOver::addBoxContents(platform::Group& box, const nlohmann::json& params) {
    addText(48, "score:", -8, -78, &box, 1, 0.5);
    addText(18, fmt::format("{}", results_.score), -2, -78, &box, 0, 0.5);
    addImage(frame("reward_fly", "ScreenGame/Collectibles-sheet.png", "ScreenGame.Collectibles-sheet"), -34, -50, &box);
    addText(18, fmt::format("{}", results_.coins), -54, -50, &box, 1, 0.5);
    if (auto gem = addImage(frame("reward_gembug", "ScreenAchievements/Achievements-sheet.png",
                                  "ScreenAchievements.Achievements-sheet"),
                            26, -50, &box)) {
        gem->setScale(0.7, 0.7);
    }
    addText(18, fmt::format("{}", results_.tokens), 46, -50, &box, 0, 0.5);
    if (isNewBest(params)) {
        badge_ = addImage(styleSection("newHighScore"), 104, -74, &box);
        if (badge_) badge_->setScale(0.5, 0.5);
    }
    addMissionsPanel(box);
}

void ScreenGameOver::addMissionsPanel(platform::Group& box) {
    auto* missions = context().find<vl::VLAchievementsManager>();
    if (missions == nullptr) return;
    AchievementsDisplayParams params;
    for (const nlohmann::json* mission : missions->getCurrentAchievements()) params.achievements.push_back(mission);
    if (params.achievements.empty()) return;
    params.style = styleSection("achievementsDisplay");
    if (!params.style.is_object()) params.style = nlohmann::json::object();
    params.x = 2, params.y = 33;
    panel_ = std::make_unique<AchievementsDisplay>(context(), elements(), params);
    box.insert(panel_->group());
}

void ScreenGameOver::didShow(const platform::SceneEvent&) {
    // Back first: an interstitial shown at once puts its close in front of
    // it, where making Back the only listener afterwards would drop it.
    makeOnlyBackKeyListener([this] { back(); });
    if (auto ads = libraryService<vl::contract::Interstitials>("VLAds")) ads->showInterstitialIfNoCredits("GameOverScreen");
    if (panel_) panel_->start();
    stopSoundGroup("kGameSoundGroup");
    playSound("kBGMMenu");
}

void ScreenGameOver::willHide(const platform::SceneEvent&) {
    if (auto banner = libraryService<vl::contract::AdBanner>("VLAds")) banner->hideBanner();
    if (auto ads = libraryService<vl::contract::Interstitials>("VLAds")) ads->ignorePendingInterstitial();
    if (panel_) panel_->stop();
    clearBackKeyChain();
}

// --- controls ---

void ScreenGameOver::back() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonOut");
    goTo(homeScreenVeskFile, 250);
}

void ScreenGameOver::play() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonPlay");
    goTo(achievementsScreenVeskFile, 400);
}

void ScreenGameOver::openShop() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonIn");
    logEvent("ScreenShop");
    goTo(tabShopScreenVeskFile, 400);
}


void ScreenGameOver::share() {
    playSound("kSFXButtonOut");
    logEvent("facebook-score");
    auto social = libraryService<vl::contract::WallPost>("VLFB");
    if (!social) {
        showNotAvailable();
        return;
    }
    const nlohmann::json config = vl::configurationModule(context(), "VLFBConfig");
    nlohmann::json request = config.is_object() && config.contains("shareScore") ? config["shareScore"] : nlohmann::json::object();
    request["descriptionOptions"] = {{"score", results_.score}};
    // The answer may come after the screen has gone: it then only reports.
    std::weak_ptr<GameScreen> alive = keepAlive().screen;
    vl::Context* context = &this->context();
    // The answer {isError, response}: a failure and a cancelled dialogue
    // are both errors.
    social->postToWall(request, [alive, context, this](const nlohmann::json& answer) {
        const bool isError = answer.is_object() && answer.value("isError", false);
        const nlohmann::json response = answer.is_object() ? answer.value("response", nlohmann::json()) : nlohmann::json();
        const std::string text = response.is_string() ? response.get<std::string>() : platform::encodeJson(response);
        if (alive.expired()) {
            if (isError) {
                if (auto* analytics = context->find<vl::VLAnalytics>()) analytics->sendErrorHit("Failed Facebook Share: " + text);
            }
            return;
        }
        answerShare(isError, text);
    });
}

void ScreenGameOver::answerShare(bool isError, const std::string& response) {
    auto* alerts = context().find<platform::Alerts>();
    if (isError) {
        if (alerts) alerts->show(kShareTitle, "Error posting message.", {"Ok"});
        if (auto* analytics = context().find<vl::VLAnalytics>()) analytics->sendErrorHit("Failed Facebook Share: " + response);
    } else if (alerts) {
        alerts->show(kShareTitle, "Message posted!", {"Ok"});
    }
}

}  // namespace pv
