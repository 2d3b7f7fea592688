// Character: the player's frog during a run. A rag doll of eleven physics
// bodies (a round torso and ten limb pieces) joined by free pivots and drawn
// with one sprite per body, in one of two layouts (frog 11 has its own
// proportions). It throws its tongue at anchors and swings on it, flies
// between swings, hides in launch plants, floats in bubbles, dies in the lake
// and comes back invulnerable for two seconds; a table-driven state machine
// holds which of these it is doing, and the run reads it to decide what a
// touch or a contact does. Frog 11 cycles through seven colours.
//
// The frog is a physics-safe group: its x and y are a logical position and
// moving it moves every body with it, so bodies keep world coordinates.
// Units: world units, degrees clockwise, milliseconds, units per second.
// Operations that make, remove or move bodies and joints must not run inside
// a contact callback (the run defers them with 0 ms timers).
#pragma once

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display/Sprite.h"
#include "platform/physics/PhysicsTypes.h"
#include "vlplinthlibrary/core/VLStateMachine.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLColorTransition.h"
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"

namespace platform {
class PhysicsWorld;
}

namespace pv {

class Chain;
class Pole;

// The frog's states and the inputs that move it between them. The library's
// state machine keys its table by text: name() answers each one's text.
enum class CharacterState {
    kCharacterStateIdle,
    kCharacterStateActive,
    kCharacterStateInsideCannon,
    kCharacterStateInsideBubble,
    kCharacterStateDead,
    kCharacterStateInvulnerable,
};

enum class CharacterInput {
    kCharacterInputThrow,
    kCharacterInputWithdraw,
    kCharacterInputEnterCannon,
    kCharacterInputEnterBubble,
    kCharacterInputExit,
    kCharacterInputDie,
    kCharacterInputRessurect,
    kCharacterInputIdle,
};

const std::string& name(CharacterState state);
const std::string& name(CharacterInput input);
std::ostream& operator<<(std::ostream& out, CharacterState state);
std::ostream& operator<<(std::ostream& out, CharacterInput input);

// Where a body part sits relative to the torso's centre when the frog is built.
struct BodyRecord {
    std::string_view partId;
    std::string_view shapeName;  // a body of the shapes table
    double x, y;
};

// A pivot at the main body's centre plus (mainX, mainY) at the moment of joining.
struct JointRecord {
    std::string_view mainBody, otherBody;
    double mainX, mainY;
    std::optional<std::pair<double, double>> rotationLimit;  // min, max degrees
};

struct CharacterLayout {
    std::array<BodyRecord, 11> bodies;  // far limbs, torso, near limbs: the drawing order
    std::array<JointRecord, 10> joints;
};
const CharacterLayout& characterLayout(int number);  // 1 or 2

struct CharacterConfiguration {
    std::string ropeType;
    int layout = 1;
    double mouthX = 2, mouthY = -4;  // the mouth's offset from the torso's centre, in the torso's frame
    std::vector<vl::VLColor> colors;  // the colour cycle; empty for a frog without one
};
// The configuration of a frog type; throws vl::Error for a type outside the eleven.
CharacterConfiguration characterConfiguration(std::string_view characterType);

struct CharacterParams {
    std::string characterType = "kCharacterType1";
    double throwForce = 320;     // kCharacterThrowForce
    double withdrawForce = 320;  // kCharacterWithdrawForce
};

struct BodyPart {
    std::shared_ptr<platform::Sprite> sprite;
    platform::BodyHandle body;
};

class Character {
public:
    static constexpr double kInvulnerableTime = 2000;
    static constexpr double kTurboIdleSoundPeriod = 500;
    static constexpr double kTurboEmissionRate = 50;
    static constexpr double kIdleTurboEmissionRate = 5;

    // Builds the frog at logical position (0, 0), Idle, with its tongue's
    // link pool filled; throws vl::Error for an unknown type.
    static std::shared_ptr<Character> create(vl::Context& context, CharacterParams params = {});
    ~Character();
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    const std::shared_ptr<vl::VLPhysicsGroup>& group() const { return group_; }
    double x() const { return group_->x(); }
    double y() const { return group_->y(); }
    // Moves the logical position; every body part (and tongue and pole) moves by the change at once.
    void setPosition(double x, double y);

    const std::map<std::string, BodyPart, std::less<>>& bodyParts() const { return bodyParts_; }
    const BodyPart& part(std::string_view partId) const;
    const BodyPart& torso() const;
    const std::vector<platform::JointHandle>& joints() const { return joints_; }
    const std::array<JointRecord, 10>& jointsConfiguration() const { return layout_->joints; }
    const std::string& characterType() const { return params_.characterType; }
    const std::string& ropeType() const { return configuration_.ropeType; }
    const std::vector<vl::VLColor>& colors() const { return configuration_.colors; }
    const std::optional<vl::VLColor>& currentColor() const { return currentColor_; }
    const std::optional<int>& colorIndex() const { return colorIndex_; }
    double ropeXOffset() const { return configuration_.mouthX; }
    double ropeYOffset() const { return configuration_.mouthY; }
    double throwForce() const { return params_.throwForce; }
    double withdrawForce() const { return params_.withdrawForce; }
    const std::shared_ptr<Chain>& rope() const { return rope_; }
    platform::JointHandle ropeJoint() const { return ropeJoint_; }
    platform::JointHandle ropeTargetJoint() const { return ropeTargetJoint_; }
    const std::shared_ptr<Pole>& pole() const { return pole_; }
    // The launch plant holding the frog, while InsideCannon.
    const std::shared_ptr<void>& inCannon() const { return inCannon_; }
    bool turboMode() const { return turboMode_; }
    const std::string& emitterTurboId() const { return emitterTurboId_; }
    const std::string& emitterTurboIdleId() const { return emitterTurboIdleId_; }
    const std::shared_ptr<platform::DisplayObject>& emitterAnchor() const { return emitterAnchor_; }
    platform::BodyHandle emitterAnchorBody() const { return emitterAnchorBody_; }
    const std::shared_ptr<platform::Group>& emitterGroup() const { return emitterGroup_; }
    vl::VLTimerControls& timers() { return timers_; }

    CharacterState state() const { return state_; }
    void transitionWithInput(CharacterInput input);

    // --- body ---
    void join();
    void unjoin();
    platform::JointHandle createJoint(const JointRecord& record);
    // Leaves a plant or a bubble, withdraws the tongue and dies.
    void kill();
    // From Dead only: back, invulnerable for two seconds.
    void ressurect();

    // --- colour cycle (frog 11 only; the others ignore start and stop) ---
    void changeColor(double time);
    void startChangeColor();
    void stopChangeColor();

    // Hold, release or cancel all the frog's timers.
    void pause();
    void resume();
    void stop();

    // --- movement ---
    // The tongue sticks at world point (x, y) on `target` (an anchor's body); only from Idle or Invulnerable.
    void throwRope(double x, double y, platform::BodyHandle target);
    void withdrawRope();
    void enterCannon(std::shared_ptr<void> cannon);
    void exitCannon();
    void enterBubble();
    void exitBubble();
    void startTurbo();
    void stopTurbo();
    void activateTurbo();
    void deactivateTurbo();
    void activateIdleTurbo();
    void deactivateIdleTurbo();
    // The torso's speed grows by `force` along its motion, never past 3,500
    // units a second (the physics engine's limit is 3,600); nothing at rest.
    void applyTangentialForce(double force);
    // Every body part keeps its offset from the torso, the torso landing on the logical position.
    void resetBodyPartsPosition();
    // The mouth in world coordinates, as the torso stands now.
    platform::PhysicsPoint mouthPoint() const;
    // The torso's rotation that points its top at (x, y), as a throw aims.
    double aimRotation(double x, double y) const;

private:
    Character(vl::Context& context, CharacterParams params);
    void build();
    void buildEmitters();
    std::shared_ptr<const vl::VLStateMachine::States> stateTable();
    // An on-enter hook that first records `state` as the frog's state.
    vl::VLStateMachine::Hook entering(CharacterState state, std::function<void()> action = nullptr);
    void showTorso(std::string_view sequence);
    void setBodiesHidden(bool hidden, double gravityScale, double damping);
    void setGravityScale(double scale);
    void moveBody(const platform::BodyHandle& body, const platform::DisplayObject& object);
    // Removes the tongue, the pole and their joints; true when a tongue was out.
    bool removeSwingRig();

    vl::Context& context_;
    platform::PhysicsWorld& world_;
    CharacterParams params_;
    CharacterConfiguration configuration_;
    const CharacterLayout* layout_ = nullptr;
    std::shared_ptr<vl::VLPhysicsGroup> group_;
    std::shared_ptr<platform::Group> emitterGroup_;
    std::map<std::string, BodyPart, std::less<>> bodyParts_;
    std::shared_ptr<platform::DisplayObject> emitterAnchor_;
    platform::BodyHandle emitterAnchorBody_;
    platform::JointHandle emitterWeld_;
    std::vector<platform::JointHandle> joints_;
    std::optional<vl::VLColor> currentColor_;
    std::optional<int> colorIndex_;
    std::shared_ptr<Chain> rope_;
    platform::JointHandle ropeJoint_, ropeTargetJoint_;
    std::shared_ptr<Pole> pole_;
    std::shared_ptr<void> inCannon_, pendingCannon_;
    bool turboMode_ = false;
    std::string emitterTurboId_, emitterTurboIdleId_;
    vl::VLTimerControls timers_;
    std::unique_ptr<vl::VLStateMachine> machine_;
    CharacterState state_ = CharacterState::kCharacterStateIdle;
};

}  // namespace pv
