// ScreenGameOver: the results scene's elements, buttons, share and hooks.
#include "pondvault/screens/ScreenGameOver/ScreenGameOver.h"

#include <fmt/format.h>

#include <exception>
#include <optional>

#include "platform/Json.h"
#include "platform/native/Alerts.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ContentsAhead.h"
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

// The image record understood by addImage and by the list of contents ahead. Building it in one
// place makes the frame prepared the same as the frame drawn.
nlohmann::json frame(const char* name, const char* sheet, const char* info) {
    return {{"name", name}, {"imageSheet", sheet}, {"sheetInfo", info}};
}

nlohmann::json fireflyImage() { return frame("reward_fly", "ScreenGame/Collectibles-sheet.png", "ScreenGame.Collectibles-sheet"); }

nlohmann::json gemBugImage() {
    return frame("reward_gembug", "ScreenAchievements/Achievements-sheet.png", "ScreenAchievements.Achievements-sheet");
}

// Keeps a text together with its style, so that create() and contentsAhead() cannot disagree on
// which glyphs a style needs.
struct Label {
    int style;
    const char* text;
};
constexpr Label kTitle{15, "Results"};
constexpr Label kBestCaption{11, "High score:"};
constexpr Label kScoreCaption{48, "score:"};
constexpr int kNumberStyle = 18;
// The holder styles are named here because create() builds the holders with them and
// contentsAhead() asks for digits in each.
constexpr int kBestHolder = 1, kCoinsHolder = 2, kTokensHolder = 4;
constexpr Label kBackButton{34, "Back"}, kPlayButton{1, "Play"}, kShopButton{16, "Shop"};
constexpr const char* kDigits = "0123456789";

// The button's record; an id given here has to be unique among the screen's buttons only as far as
// addButton tells them apart by it.
nlohmann::json button(const char* id, const Label& label, double x, double y) {
    return {{"id", id}, {"label", label.text}, {"style", label.style}, {"x", x}, {"y", y}};
}

// The missions panel's parameters; nothing without current missions.
std::optional<AchievementsDisplayParams> missionsPanelParams(vl::Context& context, ScreenElements& elements) {
    // Shared by the build and the preparation. No manager or no current mission gives nothing, so
    // neither of them deals with an empty panel.
    auto* missions = context.find<vl::VLAchievementsManager>();
    if (missions == nullptr) return std::nullopt;
    AchievementsDisplayParams params;
    for (const nlohmann::json* mission : missions->getCurrentAchievements()) params.achievements.push_back(mission);
    if (params.achievements.empty()) return std::nullopt;
    params.style = elements.styleSection("achievementsDisplay");
    // The panel reads its style with value(), which throws on a json that is no object; an empty
    // object lets the defaults apply instead.
    if (!params.style.is_object()) params.style = nlohmann::json::object();
    // Measured from the box's centre, since the panel's group is inserted into the box.
    params.x = 2, params.y = 33;
    return params;
}

}  // namespace

ScreenGameOver::ScreenGameOver(vl::Context& context) : GameScreen(context, "ScreenGameOver") {}

// Covers a screen destroyed without having been hidden. The panel is null when there were no
// current missions.
ScreenGameOver::~ScreenGameOver() {
    if (panel_) panel_->stop();
}

// A tie counts as a new best: a score of 1234 against a high score of 1234 earns the badge,
// against 1300 it does not.
bool ScreenGameOver::isNewBest(const nlohmann::json& params) {
    const RunResults results = RunResults::from(params);
    return results.highScore <= results.score;
}

void ScreenGameOver::create(const platform::SceneEvent& event) {
    // Read before anything is built, because the holders and the box draw from it; it is kept
    // because share() needs the score later.
    results_ = RunResults::from(event.params);
    const vl::ScreenGeometry s = screen();
    // The two credit holders show the player's whole balance, whereas the box shows what this run
    // brought in.
    auto& credits = context().get<vl::VLCredits>();
    addBackground(1);
    addText(kTitle.style, kTitle.text, s.centerX, s.screenTop + 25);
    auto box = addBox(1, 300, 200, s.centerX - 7, s.centerY);
    // Small enough to clear the box's corner at 480 units wide.
    if (auto best = addHolder(kBestHolder, results_.highScore, s.screenLeft + 43, s.screenTop + 33)) {
        best->setScale(0.74, 0.74);
        // Above the number, left of the plate's cup.
        if (auto caption = addText(kBestCaption.style, kBestCaption.text, -52, -8, best.get(), 0, 0.5)) {
            // The caption is a child of the holder, so the scales multiply: 0.68 times 0.74 draws
            // it at about half size.
            caption->setScale(0.68, 0.68);
        }
    }
    if (auto coins = addHolder(kCoinsHolder, static_cast<long>(credits.getCredits(std::string(kCreditCoins))), s.screenRight - 54,
                               s.screenTop + 26)) {
        coins->setScale(0.85, 0.85);
    }
    if (auto tokens = addHolder(kTokensHolder, static_cast<long>(credits.getCredits(std::string(kCreditTokens))),
                                s.screenRight - 44, s.screenTop + 90)) {
        tokens->setScale(0.8, 0.8);
    }
    // The box's contents take it as their parent, so without a box none of them are built, the
    // missions panel included.
    if (box) addBoxContents(*box, event.params);
    addButton(button("btBack", kBackButton, s.screenLeft + 44, s.screenBottom - 22), [this] { back(); });
    addButton(button("btPlay", kPlayButton, s.screenRight - 50, s.screenBottom - 31), [this] { play(); });
    addButton(button("btShop", kShopButton, s.screenRight - 50, s.screenBottom - 93), [this] { openShop(); });
    auto leaderboard = addButton({{"id", "btGameCenter"}, {"style", 13}, {"x", s.screenLeft + 30}, {"y", s.centerY - 30}},
                                 [this] { openLeaderboards(); });
    const auto* device = context().find<vl::VLDevices>();
    // The button is always created but shows only on iOS; when the device service is absent it
    // stays hidden too.
    if (leaderboard) leaderboard->setVisible(device != nullptr && device->ios);
    addButton({{"id", "btFacebook"}, {"style", 12}, {"x", s.screenLeft + 30}, {"y", s.centerY + 50}}, [this] { share(); });
}

// The box's own numbers: the run's score, fireflies and gem bugs, the badge
// and the missions; coordinates from the box's centre.
void ScreenGameOver::addBoxContents(platform::Group& box, const nlohmann::json& params) {
    // The caption is anchored at its right edge and the number at its left, so the two meet around
    // x = -5 and a longer score grows to the right only.
    addText(kScoreCaption.style, kScoreCaption.text, -8, -78, &box, 1, 0.5);
    addText(kNumberStyle, fmt::format("{}", results_.score), -2, -78, &box, 0, 0.5);
    addImage(fireflyImage(), -34, -50, &box);
    // Anchored at its right edge, so more digits grow away from the firefly; the gem bugs' number
    // mirrors this on the other side.
    addText(kNumberStyle, fmt::format("{}", results_.coins), -54, -50, &box, 1, 0.5);
    if (auto gem = addImage(gemBugImage(), 26, -50, &box)) gem->setScale(0.7, 0.7);
    addText(kNumberStyle, fmt::format("{}", results_.tokens), 46, -50, &box, 0, 0.5);
    if (isNewBest(params)) {
        // The badge's picture comes from the style sheet, and a missing one simply leaves the run
        // without a badge.
        badge_ = addImage(styleSection("newHighScore"), 104, -74, &box);
        if (badge_) badge_->setScale(0.5, 0.5);
    }
    addMissionsPanel(box);
}

void ScreenGameOver::addMissionsPanel(platform::Group& box) {
    // Without parameters panel_ stays null, which is why didShow, willHide and the destructor test
    // it.
    const std::optional<AchievementsDisplayParams> params = missionsPanelParams(context(), elements());
    if (!params) return;
    // The panel keeps a reference to the screen's elements, so it must not outlive them. Its marks
    // wait until didShow starts it.
    panel_ = std::make_unique<AchievementsDisplay>(context(), elements(), *params);
    box.insert(panel_->group());
}

// Lists what create() will draw, from a context alone, since no results screen exists yet. A
// label, image or style added to create() or addBoxContents() belongs here as well.
ScreenContents ScreenGameOver::contentsAhead(vl::Context& context) {
    ScreenContents contents;
    for (const Label& label : {kTitle, kBestCaption, kScoreCaption}) contents.texts.push_back({label.style, label.text});
    // Numbers: any of them may show, in the box and in the holders.
    contents.texts.push_back({kNumberStyle, kDigits});
    for (int holder : {kBestHolder, kCoinsHolder, kTokensHolder}) contents.holderTexts.push_back({holder, kDigits});
    for (const Label& label : {kBackButton, kPlayButton, kShopButton}) contents.buttonLabels.push_back({label.style, label.text});
    // This assignment replaces the whole list, so it has to come before the images that are
    // appended below.
    contents.images = {fireflyImage(), gemBugImage()};
    if (context.find<vl::VLStyle>() == nullptr) return contents;  // nothing to build them with yet
    try {
        // A throw in this block keeps whatever was listed before it, so the caller still gets the
        // labels, the digits and the two reward images.
        ScreenElements elements(context, "ScreenGameOver");
        contents.images.push_back(elements.styleSection("newHighScore"));
        if (auto params = missionsPanelParams(context, elements)) AchievementsDisplay::listContents(context, *params, contents);
    } catch (const std::exception&) {
        // A style sheet without these sections: the screen reports it when it is built.
    }
    return contents;
}

void ScreenGameOver::didShow(const platform::SceneEvent&) {
    // Back first: an interstitial shown at once puts its close in front of
    // it, where making Back the only listener afterwards would drop it.
    makeOnlyBackKeyListener([this] { back(); });
    if (auto ads = libraryService<vl::contract::Interstitials>("VLAds")) ads->showInterstitialIfNoCredits("GameOverScreen");
    // Started only now, not in create(), so the marks' timers do not run out while the scene is
    // still coming in.
    if (panel_) panel_->start();
    // The run's sounds are silenced before the menu music begins.
    stopSoundGroup("kGameSoundGroup");
    playSound("kBGMMenu");
}

// Undoes what didShow set going. The panel stops so that no check mark pops or sounds during the
// transition out, and the Back handler goes because it points to this screen.
void ScreenGameOver::willHide(const platform::SceneEvent&) {
    if (auto banner = libraryService<vl::contract::AdBanner>("VLAds")) banner->hideBanner();
    if (auto ads = libraryService<vl::contract::Interstitials>("VLAds")) ads->ignorePendingInterstitial();
    if (panel_) panel_->stop();
    clearBackKeyChain();
}

// --- controls ---

void ScreenGameOver::back() {
    // Leaving can release the screen while its own button's callback is still running, so a share
    // of it is held until the method returns. The other two ways out do the same.
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonOut");
    goTo(homeScreenVeskFile, 250);
}

void ScreenGameOver::play() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonPlay");
    // Play leads to the missions scene first, not straight into a new run.
    goTo(achievementsScreenVeskFile, 400);
}

void ScreenGameOver::openShop() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonIn");
    logEvent("ScreenShop");
    goTo(tabShopScreenVeskFile, 400);
}


// Posts the score through the social service and handles the answer later. It stays on this scene;
// without the service the player is told so and no request is made.
void ScreenGameOver::share() {
    playSound("kSFXButtonOut");
    logEvent("facebook-score");
    auto social = libraryService<vl::contract::WallPost>("VLFB");
    if (!social) {
        showNotAvailable();
        return;
    }
    const nlohmann::json config = vl::configurationModule(context(), "VLFBConfig");
    // A const json must not be indexed with an absent key, hence the contains() test. The result
    // is a copy, so adding the score leaves the configuration untouched.
    nlohmann::json request = config.is_object() && config.contains("shareScore") ? config["shareScore"] : nlohmann::json::object();
    request["descriptionOptions"] = {{"score", results_.score}};
    // The answer may come after the screen has gone: it then only reports.
    std::weak_ptr<GameScreen> alive = keepAlive().screen;
    // Captured by itself, because a late answer can no longer ask the destroyed screen for its
    // context. The weak pointer beside it lets the screen go while the request is pending.
    vl::Context* context = &this->context();
    // The answer {isError, response}: a failure and a cancelled dialogue
    // are both errors.
    social->postToWall(request, [alive, context, this](const nlohmann::json& answer) {
        // An answer that is no object, or has no isError field, is taken as a success.
        const bool isError = answer.is_object() && answer.value("isError", false);
        const nlohmann::json response = answer.is_object() ? answer.value("response", nlohmann::json()) : nlohmann::json();
        // A string is used as it is, since encoding it would add quotes; anything else becomes
        // json text fit for a message.
        const std::string text = response.is_string() ? response.get<std::string>() : platform::encodeJson(response);
        // Tested before any use of this, which dangles once the screen is gone. A late failure
        // still reaches analytics, while a late success passes silently.
        if (alive.expired()) {
            if (isError) {
                if (auto* analytics = context->find<vl::VLAnalytics>()) analytics->sendErrorHit("Failed Facebook Share: " + text);
            }
            return;
        }
        answerShare(isError, text);
    });
}

// Runs only while the screen is alive. Alerts and analytics are each optional: a failure is logged
// even when no alert can be shown, and the response text goes to the log, not to the player.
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
