// ScreenHome: the first screen and the hub of the game. Play starts a run
// (the very first time through the tutorial, later through the shop), Shop
// opens the shop on its packs tab, and the other buttons open the settings,
// the tutorial over home, the more-games page, the maker's page on the
// social network and, on iOS, the leaderboard. Entering asks for an
// interstitial once the first run has begun and puts the confirm-exit
// handler on the back key, which an overlay (the tutorial) takes away
// while it is up.
#pragma once

#include "pondvault/screens/GameScreen.h"

namespace pv {

class ScreenHome : public GameScreen {
public:
    explicit ScreenHome(vl::Context& context);

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;
    void overlayBegan(const platform::SceneEvent& event) override;
    void overlayEnded(const platform::SceneEvent& event) override;

    // The buttons' actions, as a release runs them.
    void play();
    void openShop();
    void openSettings();
    void openTutorial();
    void openMoreGames();
    void openSocialPage();

private:
    bool firstPlay() const;
};

}  // namespace pv
