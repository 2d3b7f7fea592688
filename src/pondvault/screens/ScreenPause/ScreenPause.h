// ScreenPause: the modal overlay over a paused run. It shows the run's
// score, best score, fireflies and gem bugs and offers Resume, Restart and
// Exit; it acts on the run only through the overlay notifications (and by
// silencing the run's sounds on Exit). Resume and the back key close it and,
// once it has gone, post kResumeNotification; Restart posts
// kRestartNotification and Exit kExitGameNotification before it closes,
// and neither is followed by a resume: the game scene is already leaving
// the run for a menu, which a resumed run would play on under.
#pragma once

#include "pondvault/screens/GameScreen.h"

namespace pv {

class ScreenPause : public GameScreen {
public:
    explicit ScreenPause(vl::Context& context);

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;
    void didHide(const platform::SceneEvent& event) override;

    void resume();
    void restart();
    void exitGame();

private:
    void addRunNumbers(const RunResults& results);

    bool resumeWhenGone_ = false;
    bool closing_ = false;
};

}  // namespace pv
