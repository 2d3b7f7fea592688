// ScreenGame: the scene of a run. Every visit counts the play, builds the run
// configuration, the run controller and the heads-up display, starts the run
// before its entry transition, and turns the run's kGameNotification and the
// overlays' notifications into scene changes (through its GameScreen base):
// the boosts overlay from the third play on, the pause and revive overlays,
// the results scene at game over and the missions scene when the player
// leaves from the pause overlay. It places the advertising banner, logs the
// run's analytics at game over, pauses the run when the application is
// suspended or exits, and pays the rewards of the missions completed in the
// run when it is left (each mission once).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/scene/SceneManager.h"
#include "pondvault/screens/ContentsAhead.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace platform {
class ImageSheet;
}

namespace vl {
class Context;
}

namespace pv {

class Game;
class Hud;
struct RunEvent;

// The outcome of every finished run of this program, one line each
// ("run 1: score 1234, coins 56, tokens 2, distance 789"); printed as it
// comes when `print` is set (headless runs).
struct RunSummaries {
    explicit RunSummaries(vl::Context&) {}
    bool print = false;
    std::vector<std::string> lines;
};

class ScreenGame : public GameScreen {
public:
    explicit ScreenGame(vl::Context& context)
        : GameScreen(context, "ScreenGame"), context_(context), resultsAhead_(context) {}
    ~ScreenGame() override;

    void create(const platform::SceneEvent& event) override;
    void willShow(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;
    void overlayBegan(const platform::SceneEvent& event) override;
    void overlayEnded(const platform::SceneEvent& event) override;

    Game* game() const { return game_.get(); }
    Hud* hud() const { return hud_.get(); }
    bool pausesOnSuspend() const { return pauseBeforeExit_ != 0; }
    void logAnalyticsEvents();

private:
    void addPauseBeforeExitListener();
    void removePauseBeforeExitListener();
    void registerNotificationListeners();
    void deregisterNotificationListeners();
    void gameNotificationListener(const nlohmann::json& info);
    // The notification listeners; each takes the notification's info record.
    void pauseEventListener(const nlohmann::json& info);
    void resumeEventListener(const nlohmann::json&) { addPauseBeforeExitListener(); }
    nlohmann::json runResults() const;
    void recordSummary(const RunEvent& over);
    void payMissionRewards();
    void hideBanner();
    void showBanner();
    void exitRun();
    void holdStreamedSheets();

    vl::Context& context_;
    // From the frog's death on, the results' glyphs and sheet descriptions
    // are got ready in the frames before the results are built.
    ContentsAhead resultsAhead_;
    // The sheets the world streams in as the run goes on, held from its start.
    std::vector<std::shared_ptr<platform::ImageSheet>> streamedSheets_;
    std::shared_ptr<Game> game_;
    std::shared_ptr<Hud> hud_;
    double playCount_ = 0;
    bool exited_ = false;
    platform::ListenerId pauseBeforeExit_ = 0;
    // Listeners without an observer; those of the view are found by its identity.
    std::vector<vl::NotificationToken> tokens_;
    const void* observer_ = nullptr;
};

// Registers the game scene and the screens around it (ScreenModules).
void registerGameScenes(vl::Context& context, platform::SceneManager& scenes);

}  // namespace pv
