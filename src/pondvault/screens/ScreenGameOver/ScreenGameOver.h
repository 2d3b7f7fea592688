// ScreenGameOver: the results of a run ("Results"): its score and the best
// score, the fireflies and gem bugs it collected, the player's totals, a
// new-best badge and the current missions with the marks of those the run
// completed. Play goes on through the missions screen, Shop opens the shop,
// Back and the back key go home; the share button posts the score to the
// social network. Entering asks for an interstitial, stops the run's
// sounds and starts the menu music.
//
// The badge shows when the score reached the best (`highScore`, which already
// holds this run): a new best or a tie with the earlier one.
#pragma once

#include <memory>

#include "pondvault/screens/GameScreen.h"
#include "pondvault/screens/ScreenGameOver/AchievementsDisplay.h"

namespace pv {

struct ScreenContents;

class ScreenGameOver : public GameScreen {
public:
    static constexpr const char* kShareTitle = "Share on Facebook";

    explicit ScreenGameOver(vl::Context& context);
    ~ScreenGameOver() override;

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;

    void back();
    void play();
    void openShop();
    void share();

    bool showsNewBest() const { return badge_ != nullptr; }
    AchievementsDisplay* missionsPanel() const { return panel_.get(); }

    // Whether a run's numbers make a new best.
    static bool isNewBest(const nlohmann::json& params);
    // What results built now would show, to be got ready ahead (ContentsAhead).
    static ScreenContents contentsAhead(vl::Context& context);

private:
    void addBoxContents(platform::Group& box, const nlohmann::json& params);
    void addMissionsPanel(platform::Group& box);
    void answerShare(bool isError, const std::string& response);

    RunResults results_;
    std::shared_ptr<platform::DisplayObject> badge_;
    std::unique_ptr<AchievementsDisplay> panel_;
};

}  // namespace pv
