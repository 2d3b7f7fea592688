// ScreenContinue: the revive offer after the frog fell into the lake, a
// modal overlay over the game scene. A countdown of six one-second steps
// (a touch on the background steps at once) runs while the player may pay
// the price in tokens (the `tokens` parameter, 1 when missing) with YES.
// Paying revives the frog; a countdown that runs out finishes the run;
// either way the overlay shrinks away, posts kContinueGameNotification
// {continue} once and hides itself. With too few tokens YES offers the
// biggest token pack for real money and the countdown waits for the shop's
// answer, then counts on from where it stood.
#pragma once

#include <memory>

#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace pv {

class ScreenContinue : public GameScreen {
public:
    static constexpr const char* kCountdownTimerId = "kCountdownTimerId";
    static constexpr int kCountdownStart = 6;
    static constexpr double kStepTime = 1000;  // ms

    explicit ScreenContinue(vl::Context& context);
    ~ScreenContinue() override;

    void create(const platform::SceneEvent& event) override;
    void willShow(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;

    // YES, as its release runs it.
    void pay();
    int countdownNumber() const { return number_; }
    long price() const { return price_; }
    const std::shared_ptr<platform::Group>& content() const { return content_; }

private:
    void showNumber(int number);
    void startCountdown();
    void step();
    void offerTokenPack();
    void onShopAnswer();
    void open();
    void closeWith(bool revive);
    void turnRays();
    void tween(const std::shared_ptr<platform::DisplayObject>& object, const vl::VLTweenParams& params);
    double tokens() const;

    long price_ = 1;
    int number_ = kCountdownStart;
    bool closing_ = false;
    std::shared_ptr<platform::Group> content_, countdown_;
    std::shared_ptr<platform::DisplayObject> digit_, rays_;
    std::shared_ptr<vl::VLLabelled> tokensHolder_;
    vl::VLTimerControls timers_;
    vl::VLTransitionControls tweens_;
};

}  // namespace pv
