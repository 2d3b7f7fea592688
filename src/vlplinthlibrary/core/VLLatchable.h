// VLLatchable: objects the player drags with a finger and that, on release,
// travel by themselves to the latch point they were dropped on, or back to
// the one they came from. Dragging and travelling are done by two touch
// joints of the physics: one follows the finger, the other pulls the object
// to its latch point and keeps it there. A travel is followed with timed
// speed estimates on the named timer "kLatchTravel" of its timer controls.
// A latchable is a game object: started, paused, resumed and stopped as a
// whole, its timers with it, directly, as the child of another game object,
// or by notifications.
//
// The display group, its physics body and joints are reached through the
// LatchableBody interface, which the display and physics layers implement;
// latch points are shared VLLatchPoint records, held weakly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/GameObjectSeam.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLMath.h"
#include "vlplinthlibrary/core/VLTable.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

// A place a latchable can belong to: its kind, whether it takes no more
// latchables, and its position (in the latchable's coordinates). A point
// without a kind is no latch point; one without a position cannot be
// travelled to.
struct VLLatchPoint {
    std::optional<std::string> latchType;
    std::optional<Point> position;
    bool latchFull = false;
};

// A joint as the body knows it (a physics joint handle packed into 64 bits); 0 is none.
using LatchJointId = std::uint64_t;
inline constexpr LatchJointId kNoLatchJoint = 0;

// Settings of a touch joint in the physics' own units.
struct TouchJointSettings {
    double maxForce = 1000000;
    double frequency = 10000;
    double dampingRatio = 1;
};

// The default body: a dynamic sensor without gravity and rotation.
struct LatchableBodyDef {
    double density = 1;
    nlohmann::json shape;            // flat list x1, y1, x2, y2, ...; null for the base rectangle
    nlohmann::json collisionFilter;  // null for the physics' default
    bool isSensor = true;
    double gravityScale = 0;
    bool fixedRotation = true;
    double linearDamping = 22;
};

// What a latchable needs of its display group and physics body.
class LatchableBody {
public:
    virtual ~LatchableBody() = default;
    virtual void buildDefaultBody(const LatchableBodyDef& definition) = 0;
    // The group's position plus the base rectangle's position.
    virtual Point referencePoint() const = 0;
    virtual Point linearVelocity() const = 0;
    // A touch joint on the body at `anchor` (content coordinates).
    virtual LatchJointId createTouchJoint(Point anchor, const TouchJointSettings& settings) = 0;
    virtual void setJointTarget(LatchJointId joint, Point target) = 0;
    virtual void removeJoint(LatchJointId joint) = 0;
    // Takes (an id) or releases (nothing) the stage's touch focus.
    virtual void setTouchFocus(std::optional<int> touchId) = 0;
    virtual void listenToTouches(bool listen) = 0;
    virtual void listenToCollisions(bool listen) = 0;
};

struct LatchTouchEvent {
    std::string phase;  // "began", "moved", "ended", "cancelled"
    int id = 0;
    double x = 0, y = 0;
};

struct LatchCollisionEvent {
    std::string phase;  // "began", "ended", "cancelled"
    std::shared_ptr<VLLatchPoint> other;
};

class VLLatchable;
using LatchablePtr = std::shared_ptr<VLLatchable>;
using LatchPointPtr = std::shared_ptr<VLLatchPoint>;

struct VLLatchableParams {
    double width = 0, height = 0;     // size of the base rectangle
    double offsetX = 0, offsetY = 0;  // its centre inside the group
    std::set<std::string> latchesTo;  // accepted kinds
    std::function<void(TouchJointSettings&)> jointConfigurer;  // default: 1000000, 10000, 1
    // Gives the latchable its body instead of the default one.
    std::function<void(VLLatchable&)> customBuilder;
    bool withoutBody = false;  // neither a custom nor a default body
    double density = 1;
    nlohmann::json shape;
    nlohmann::json collisionFilter;

    struct Callbacks {
        std::function<void(VLLatchable&)> onStart, onStop, onPause, onResume;
    } callbacks;
    // Notification names that pause, resume or stop the latchable.
    GameObjectNotifications notifications;
    std::function<void(VLLatchable&, const LatchTouchEvent&)> onTouch;
    std::function<void(VLLatchable&, const LatchCollisionEvent&)> onCollision;
    std::function<void(VLLatchable&, const LatchPointPtr&, const LatchCollisionEvent&)> onHoverLatch, onUnhoverLatch;
    std::function<void(VLLatchable&, const LatchPointPtr&)> onLatch;
    std::function<void(VLLatchable&, const LatchPointPtr&)> onDidLatch;

    bool debug = false;  // prints the deprecation warning of the start flag
    Printer printer;
};

class VLLatchable {
public:
    static constexpr const char* kLatchTravelTimer = "kLatchTravel";
    static constexpr double kFirstEstimateMs = 30;
    static constexpr int kMaxEstimates = 10;
    static constexpr double kCountedSpeed = 100;
    static constexpr double kEstimateTimeScale = 450;
    static constexpr double kFinishedSpeed = 1;

    static LatchablePtr create(VLLatchableParams params, std::shared_ptr<LatchableBody> body, Context& context);
    ~VLLatchable();
    VLLatchable(const VLLatchable&) = delete;
    VLLatchable& operator=(const VLLatchable&) = delete;

    // Game-object life cycle. `active` is the deprecated start flag: null
    // leaves the controls inactive, a boolean sets them (with a warning in
    // debug builds), anything else throws vl::Error.
    void start(const nlohmann::json& active = nullptr);
    void stop();
    void pause();
    void resume();
    bool started() const { return life_->state() != GameObjectSeam::State::Dead; }
    GameObjectSeam::State gameObjectState() const { return life_->state(); }
    // Its game object, which a parent game object takes as a child; a start
    // coming from the parent is a start without the flag.
    const std::shared_ptr<VLGameObject>& gameObject() const { return life_->gameObject(); }
    VLTimerControls& timers() { return timers_; }

    void setLatchControlsActive(bool active);
    bool latchControlsActive() const { return active_; }
    void finishTouch();
    void deleteJoints();
    LatchPointPtr getPreferredLatch();
    void latchTo(const LatchPointPtr& latch);
    void setCurrentLatch(const LatchPointPtr& latch);
    LatchPointPtr currentLatch() const { return currentLatch_.lock(); }
    void cleanLatches();
    void setLatchReferenceCount(const LatchPointPtr& latch, int count);
    void incrementLatchReferenceCount(const LatchPointPtr& latch, int increment);
    // The current count of overlaps with `latch` (0 when none).
    int latchReferenceCount(const LatchPointPtr& latch);

    // The latchable's own handlers; answer whether the event was handled.
    bool touch(const LatchTouchEvent& event);
    void collision(const LatchCollisionEvent& event);

    // The latch point this latchable itself is, if any (never a candidate).
    void setOwnLatchPoint(const LatchPointPtr& self) { ownLatchPoint_ = self; }
    const VLLatchableParams& config() const { return params_; }
    const std::set<std::string>& latchesTo() const { return params_.latchesTo; }
    std::optional<int> isFocused() const { return focusedTouch_; }
    LatchJointId dragJoint() const { return dragJoint_; }
    LatchJointId latchJoint() const { return latchJoint_; }
    bool travelling() const { return timers_.timer(kLatchTravelTimer) != nullptr; }

private:
    VLLatchable(VLLatchableParams params, std::shared_ptr<LatchableBody> body, Context& context);
    GameObjectSeam::Hooks lifeHooks();
    void startStep();
    void stopStep();
    bool isSelf(const LatchPointPtr& latch) const;
    TouchJointSettings jointSettings() const;
    void deleteLatchJoint();
    void startTravelTimer(double delayMs, std::function<void()> onFire);
    void cancelTravelTimer();
    void estimateTravel(std::weak_ptr<VLLatchPoint> latch, double delayMs);
    void endTravel(const std::weak_ptr<VLLatchPoint>& latch);

    VLLatchableParams params_;
    std::shared_ptr<LatchableBody> body_;
    VLTimerControls timers_;
    std::unique_ptr<GameObjectSeam> life_;
    bool startActive_ = false;  // the start flag, for the start step
    bool active_ = false;
    std::weak_ptr<VLLatchPoint> currentLatch_;
    WeakDictionary<VLLatchPoint, int> latches_;
    std::weak_ptr<VLLatchPoint> ownLatchPoint_;
    std::optional<int> focusedTouch_;
    LatchJointId dragJoint_ = kNoLatchJoint;
    LatchJointId latchJoint_ = kNoLatchJoint;
    int travelTries_ = 0;
};

}  // namespace vl
