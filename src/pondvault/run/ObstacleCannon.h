// ObstacleCannon: the launch plants. The start plant (one per run) and the
// carnivorous plant (placed by patterns) swallow the frog, sweep their aim up
// and down while it is inside, and shoot it along the aim when the player
// touches. A plant is a physics group whose position is its pivot; only its
// sprite turns and scales. States: idle (sensor on), loaded (sweep and
// jitter), shooting (sensor off for 700 ms). Degrees clockwise, 0 along +x.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/Sprite.h"
#include "pondvault/run/PatternPiece.h"
#include "vlplinthlibrary/core/VLStateMachine.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {
class Context;
}

namespace pv {

// A launch plant's states and inputs. The library's state machine keys its
// table by text: name() answers each one's text.
enum class CannonState { kCannonStateIdle, kCannonStateLoaded, kCannonStateShooting };
enum class CannonInput { kCannonInputLoad, kCannonInputShoot, kCannonInputIdle };

const std::string& name(CannonState state);
const std::string& name(CannonInput input);
std::ostream& operator<<(std::ostream& out, CannonState state);

struct CannonParams {
    std::string obstacleType = "kObstacleTypeCannon1";
    double rotation = 0;  // the centre of the aim range
    double rotationMin = -65, rotationMax = 20;
    double force = 1600;  // kCannonForce
};

class ObstacleCannon : public PatternPiece {
public:
    static constexpr double kSweepSpeed = 0.1;  // degrees per ms
    static constexpr double kJitterStep = 100;
    static constexpr double kIdleDelay = 700;
    struct Configuration;  // the fixed settings of a plant type

    // Throws vl::Error for a type other than the two plants.
    static std::shared_ptr<ObstacleCannon> create(vl::Context& context, CannonParams params = {});
    ~ObstacleCannon() override;

    std::shared_ptr<platform::DisplayObject> display() const override { return group_; }
    const std::shared_ptr<vl::VLPhysicsGroup>& group() const { return group_; }
    std::string_view obstacleType() const override { return params_.obstacleType; }
    const std::shared_ptr<platform::Sprite>& sprite() const { return sprite_; }
    platform::BodyHandle body() const { return body_; }
    const RunBodyTag& tag() const { return tag_; }
    double force() const { return params_.force; }
    bool usedCannon() const { return usedCannon_; }
    CannonState state() const { return state_; }

    // `object` is moved to the pivot as a whole; `body` gets the launch velocity.
    void loadObject(std::shared_ptr<platform::DisplayObject> object, platform::BodyHandle body,
                    std::function<void()> onComplete = nullptr);
    void shootObject(std::function<void()> onStart = nullptr);
    void transitionWithInput(CannonInput input);
    bool hasTimers() const override { return true; }
    void pause() override;
    void resume() override;
    void stop() override;
    void destroy() override;

private:
    ObstacleCannon(vl::Context& context, CannonParams params);
    void build();
    std::shared_ptr<const vl::VLStateMachine::States> stateTable();
    void enterLoaded(const nlohmann::json& params);
    void exitLoaded();
    void enterShooting();
    void sweepTo(double rotation, double other);
    void jitter();
    void squash();
    void shot();
    void tweenSprite(const std::string& id, vl::VLTweenParams params);

    vl::Context& context_;
    CannonParams params_;
    const Configuration* configuration_ = nullptr;
    std::shared_ptr<vl::VLPhysicsGroup> group_;
    std::shared_ptr<platform::Sprite> sprite_;
    std::shared_ptr<platform::DisplayObject> sensor_;
    platform::BodyHandle body_;
    RunBodyTag tag_;
    bool usedCannon_ = false;
    std::shared_ptr<platform::DisplayObject> loadedObject_;
    platform::BodyHandle loadedBody_;
    std::function<void()> onComplete_, onStart_;
    platform::ListenerId shotListener_ = 0;
    vl::VLTimerControls timers_;
    vl::VLTransitionControls tweens_;
    std::unique_ptr<vl::VLStateMachine> machine_;
    CannonState state_ = CannonState::kCannonStateIdle;
};

}  // namespace pv
