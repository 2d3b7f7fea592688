// ScreenPause: the pause overlay's elements and its three ways out.
#include "pondvault/screens/ScreenPause/ScreenPause.h"

#include <utility>

#include <fmt/format.h>

#include "platform/display/Shapes.h"
#include "pondvault/config/Constants.h"

namespace pv {

namespace {

const nlohmann::json kCollectibles{{"imageSheet", "ScreenGame/Collectibles-sheet.png"},
                                   {"sheetInfo", "ScreenGame.Collectibles-sheet"}};

nlohmann::json collectible(const char* frame) {
    nlohmann::json params = kCollectibles;
    params["name"] = frame;
    return params;
}

}  // namespace

ScreenPause::ScreenPause(vl::Context& context) : GameScreen(context, "ScreenPause") {
    loadSoundGroups(context, {"kGeneralSoundGroup"});
}

void ScreenPause::create(const platform::SceneEvent& event) {
    const vl::ScreenGeometry s = screen();
    if (auto background = addBackground(1)) {
        background->addTouchListener([](const platform::TouchEvent&) { return true; });
        // The overlay is shown 15 units up: the backdrop reaches the bottom edge all the same.
        background->setYScale((s.screenHeight + 30) / s.screenHeight);
    }
    addText(15, "Game Paused", s.centerX, s.screenTop + 42);
    addButton({{"id", "btResume"}, {"label", "Resume"}, {"style", 33}, {"x", s.centerX - 100}, {"y", s.centerY - 60}},
              [this] { resume(); });
    addButton({{"id", "btRestart"}, {"label", "Restart"}, {"style", 35}, {"x", s.centerX}, {"y", s.centerY}},
              [this] { restart(); });
    addButton({{"id", "btBack"}, {"label", "Exit"}, {"style", 34}, {"x", s.centerX + 100}, {"y", s.centerY + 60}},
              [this] { exitGame(); });
    addRunNumbers(RunResults::from(event.params));
}

// Two rows at the bottom left: fireflies and the score below, gem bugs and
// the best score above.
void ScreenPause::addRunNumbers(const RunResults& results) {
    const vl::ScreenGeometry s = screen();
    const double left = s.screenLeft + 28, coinsY = s.screenBottom - 24, tokensY = s.screenBottom - 64;
    addImage(collectible("reward_fly"), left, coinsY);
    addText(21, fmt::format("{}", results.coins), left + 24, coinsY, nullptr, 0, 0.5);
    addText(17, "score:", left + 96, coinsY, nullptr, 0, 0.5);
    addText(18, fmt::format("{}", results.score), left + 152, coinsY, nullptr, 0, 0.5);
    if (auto gem = addImage(collectible("gembug01"), left, tokensY)) gem->setScale(0.8, 0.8);
    addText(22, fmt::format("{}", results.tokens), left + 34, tokensY, nullptr, 0, 0.5);
    // "high " a line above "score:", which the best score follows on its line.
    addText(17, "high ", left + 96, tokensY - 26, nullptr, 0, 0.5);
    addText(17, "score:", left + 96, tokensY, nullptr, 0, 0.5);
    addText(18, fmt::format("{}", results.highScore), left + 152, tokensY, nullptr, 0, 0.5);
}

void ScreenPause::didShow(const platform::SceneEvent&) {
    makeOnlyBackKeyListener([this] { resume(); });
}

void ScreenPause::willHide(const platform::SceneEvent&) { clearBackKeyChain(); }

// Every closing ends with one resume, once the overlay has gone.
void ScreenPause::didHide(const platform::SceneEvent&) {
    if (std::exchange(resumeWhenGone_, false)) context().get<vl::VLNotification>().notify(kResumeNotification);
}

void ScreenPause::resume() {
    if (closing_) return;
    closing_ = true;
    resumeWhenGone_ = true;
    closeOverlay();
}

void ScreenPause::restart() {
    if (closing_) return;
    closing_ = true;
    resumeWhenGone_ = true;
    KeepAlive keep = keepAlive();  // the game scene leaves the run at once
    context().get<vl::VLNotification>().notify(kRestartNotification);
    closeOverlay();
}

void ScreenPause::exitGame() {
    if (closing_) return;
    closing_ = true;
    resumeWhenGone_ = true;
    KeepAlive keep = keepAlive();
    stopSoundGroup("kGameSoundGroup");
    playSound("kBGMMenu");
    context().get<vl::VLNotification>().notify(kExitGameNotification);
    closeOverlay();
}

}  // namespace pv
