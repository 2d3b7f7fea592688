// BubbleEffect: the bubble power-up's bubble, one per run, reused for every
// bubble. Activating it grows the image in with a springy scale, wobbles it
// for as long as it lasts and pushes its body up and to the right at `speed`
// every 100 ms, carrying the frog; deactivating it (at least 500 ms after
// the activation) pops it. A group whose body is dynamic with a fixed rotation.
#pragma once

#include <memory>
#include <optional>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "pondvault/run/PatternPiece.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {
class Context;
}

namespace pv {

class BubbleEffect {
public:
    static constexpr double kMinimumLife = 500;  // ms before a pop is allowed
    static constexpr double kPushPeriod = 100;

    static std::shared_ptr<BubbleEffect> create(vl::Context& context, double speed = 200);
    ~BubbleEffect();

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Image>& image() const { return image_; }
    platform::BodyHandle body() const { return body_; }
    const RunBodyTag& tag() const { return tag_; }
    bool isActive() const { return isActive_; }
    double speed() const { return speed_; }
    double startTime() const { return startTime_; }

    // Nothing when already active (the running loop goes on).
    void activate();
    // True when the bubble popped; nothing when idle or (unless `evenIfYoung`,
    // as when the frog dies) younger than 500 ms.
    std::optional<bool> deactivate(bool evenIfYoung = false);
    void pause();
    void resume();
    // deactivate(), then every timer and tween ends, a pop just begun included.
    void stop();

private:
    BubbleEffect(vl::Context& context, double speed);
    void startBubbleLoop(int step);
    void updateBubbleSpeed();
    void stopBubbleLoop();
    void tween(vl::VLTweenParams params);

    vl::Context& context_;
    double speed_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<platform::Image> image_;
    platform::BodyHandle body_;
    RunBodyTag tag_;
    bool isActive_ = false;
    double startTime_ = 0;
    vl::VLTimerControls timers_;
    vl::VLTransitionControls tweens_;
};

}  // namespace pv
