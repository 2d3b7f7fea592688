// Hud: the heads-up display over a run: the coins of this run beside the fly
// icon and the score at the bottom left, the pause button at the top right,
// and the new-best sign that pops up, shakes and vanishes once per run. A
// passive view: it changes only on the run's kGameNotification and the pause,
// resume and restart notifications while it listens (its group being the
// observer), and its only output is kPauseNotification from the pause button.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace platform {
class DisplayObject;
class Group;
class Image;
}  // namespace platform

namespace pv {

class Hud {
public:
    static constexpr const char* kHighScoreTransition = "highScoreTransition";
    static constexpr int kShakeSteps = 10;
    static constexpr double kShakeStepTime = 80;
    static constexpr double kPopTime = 200;

    static std::shared_ptr<Hud> create(vl::Context& context);
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Group>& rewardFlyGroup() const { return rewardFlyGroup_; }
    const std::shared_ptr<platform::Group>& scoreGroup() const { return scoreGroup_; }
    const std::shared_ptr<platform::DisplayObject>& rewardFlyValue() const { return rewardFlyValue_; }
    const std::shared_ptr<platform::DisplayObject>& scoreValue() const { return scoreValue_; }
    const std::shared_ptr<platform::DisplayObject>& scoreText() const { return scoreText_; }
    const std::shared_ptr<platform::DisplayObject>& pauseButton() const { return pauseButton_; }
    const std::shared_ptr<platform::DisplayObject>& highScoreImage() const { return highScoreImage_; }

    void addEventListeners();
    void removeEventListeners();
    // Reads the info record of kGameNotification.
    void gameNotificationListener(const nlohmann::json& info);
    void updateScoreValue(long score);
    void updateRewardFlyValue(long value);
    void updatePosition();
    void pauseHud();
    void resumeHud();
    void displayNewHighScoreAnimation();
    void hideNewHighScoreAnimation();

private:
    explicit Hud(vl::Context& context);
    void build();
    void buildPauseButton();
    void scaleSign(double from, double to, const std::string& easing, std::function<void()> then);
    void shake(int step);

    vl::Context& context_;
    std::shared_ptr<platform::Group> group_, rewardFlyGroup_, scoreGroup_;
    std::shared_ptr<platform::DisplayObject> rewardFlyImage_, pauseButton_, highScoreImage_;
    std::shared_ptr<platform::DisplayObject> scoreText_, scoreValue_, rewardFlyValue_;
    bool listening_ = false;
    vl::VLTimerControls timers_;
    vl::VLTransitionControls tweens_;
};

}  // namespace pv
