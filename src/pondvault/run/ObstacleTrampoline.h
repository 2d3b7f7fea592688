// ObstacleTrampoline: the lily pad. A frog landing on it from above leaves it
// at `force` units per second upwards with its horizontal speed kept; the pad
// plays its bounce, a sound and a burst of petals, and ignores further
// bounces for 500 ms. A group with the pad's sprite and a static body.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Group.h"
#include "platform/display/Sprite.h"
#include "pondvault/run/PatternPiece.h"
#include "vlplinthlibrary/core/VLStateMachine.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {
class Context;
}

namespace pv {

// A lily pad's states and inputs. The library's state machine keys its table
// by text: name() answers each one's text.
enum class TrampolineState { kTrampolineStateIdle, kTrampolineStateBounce };
// The input that ends a bounce carries a state's kind of name.
enum class TrampolineInput { kTrampolineInputBounce, kTrampolineStateRelax };

const std::string& name(TrampolineState state);
const std::string& name(TrampolineInput input);
std::ostream& operator<<(std::ostream& out, TrampolineState state);

class ObstacleTrampoline : public PatternPiece {
public:
    static constexpr double kLockout = 500;  // ms without bounces after one
    static constexpr double kPetalRotation = -15, kPetalX = -60, kPetalY = -5;

    static std::shared_ptr<ObstacleTrampoline> create(vl::Context& context, double force = 1200);
    ~ObstacleTrampoline() override;

    std::shared_ptr<platform::DisplayObject> display() const override { return group_; }
    const std::shared_ptr<platform::Group>& group() const { return group_; }
    std::string_view obstacleType() const override;
    const std::shared_ptr<platform::Sprite>& sprite() const { return sprite_; }
    platform::BodyHandle body() const { return body_; }
    const RunBodyTag& tag() const { return tag_; }
    double force() const { return force_; }
    TrampolineState state() const { return state_; }
    std::size_t petalEmitters() const { return petalEmitters_; }

    // Bounces `object` (the frog) by its `body` (the torso), whose velocity
    // changes, unless a bounce is under way.
    void bounceObject(const std::shared_ptr<platform::DisplayObject>& object, platform::BodyHandle body);
    // What the bounce under way (or the last one) threw, while it exists.
    std::shared_ptr<platform::DisplayObject> bouncedObject() const { return bounceObject_.lock(); }
    void transitionWithInput(TrampolineInput input);
    bool hasTimers() const override { return true; }
    void pause() override;
    void resume() override;
    void stop() override;
    void destroy() override;

private:
    ObstacleTrampoline(vl::Context& context, double force);
    std::shared_ptr<const vl::VLStateMachine::States> stateTable();
    void bounce();
    void throwPetals();

    vl::Context& context_;
    double force_;
    std::shared_ptr<platform::Group> group_;
    std::shared_ptr<platform::Sprite> sprite_;
    platform::BodyHandle body_, bounceBody_;
    std::weak_ptr<platform::DisplayObject> bounceObject_;  // the pad never keeps the frog alive
    RunBodyTag tag_;
    std::size_t petalEmitters_ = 0;
    vl::VLTimerControls timers_;
    std::unique_ptr<vl::VLStateMachine> machine_;
    TrampolineState state_ = TrampolineState::kTrampolineStateIdle;
};

}  // namespace pv
