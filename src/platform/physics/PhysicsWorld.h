// PhysicsWorld: the 2D rigid-body world (Box2D 2.4 inside) in content units.
// Bodies and joints are reached by handles that stay harmless after their
// object is gone. The world steps in the runtime's physics phase while it
// runs; after each step every body's target follows its body, and a target
// moved by the game moves its body before the next step.
//
// Contact events: "collision" listeners run after the step, when the world
// is unlocked. "preCollision" listeners run inside the solver (the world is
// locked): they may read bodies and clear the contact's enabled flag, but
// must not create or destroy bodies or joints — a destroy asked for there is
// deferred to the end of the step and a create is refused with a warning.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Events.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/PhysicsTypes.h"

class b2World;
class b2Body;
class b2Joint;
class b2Draw;
class b2Contact;

namespace platform {

class Runtime;

struct PhysicsWorldParams {
    double unitsPerMetre = 30;
    double gravityX = 0;     // m/s²
    double gravityY = 9.8;   // m/s², positive is down
    bool continuous = true;  // continuous collision for fast bodies
    PhysicsStepMode stepMode = PhysicsStepMode::Variable;
    int velocityIterations = 8;
    int positionIterations = 3;
    // A variable step never advances more than this per frame, so a stall
    // (a breakpoint, a suspended window) does not throw bodies through walls.
    double maxStepSeconds = 1.0 / 15.0;
};

class PhysicsWorld {
public:
    // Hooks the world into the physics phase of `runtime` (which must outlive
    // it); the world starts stopped.
    PhysicsWorld(Runtime& runtime, PhysicsWorldParams params = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- running ---
    void start();  // steps with each frame from now on
    void pause();  // keeps every body, stops stepping
    void stop();   // destroys every body and joint and stops stepping
    bool isRunning() const { return running_; }
    void setStepMode(PhysicsStepMode mode) { params_.stepMode = mode; }
    PhysicsStepMode stepMode() const { return params_.stepMode; }
    void setGravity(double x, double y);  // m/s²
    PhysicsPoint gravity() const;
    void setContinuous(bool continuous);
    double unitsPerMetre() const { return params_.unitsPerMetre; }
    // One step of `seconds`, whether running or not (the frame hook calls it).
    void step(double seconds);
    bool isLocked() const;
    // A hash of every body's position, angle and velocities, bit for bit: two
    // worlds that stepped alike hash alike. Walks every body.
    std::uint64_t stateHash() const;
    // While set, called after every step of every world (for tests that
    // follow a whole game's physics); null clears it.
    using StepObserver = void (*)(const PhysicsWorld&);
    static void setStepObserver(StepObserver observer);

    // --- debug drawing ---
    void setDrawMode(PhysicsDrawMode mode) { drawMode_ = mode; }
    PhysicsDrawMode drawMode() const { return drawMode_; }
    // The outlines as of the last step (empty in the normal mode).
    const PhysicsDebugDrawing& debugDrawing() const { return debugDrawing_; }
    // Redraws the outlines now, whatever the mode.
    const PhysicsDebugDrawing& refreshDebugDrawing();

    // --- bodies ---
    // Answers an unset handle (with a warning) when the definition has no
    // usable fixture or the world is locked.
    BodyHandle createBody(const BodyDef& def);
    // Inside a step the body goes at the step's end. False for a stale handle.
    bool destroyBody(BodyHandle body);
    bool isValid(BodyHandle body) const { return bodyAt(body) != nullptr; }
    size_t bodyCount() const { return liveBodies_; }

    void setTarget(BodyHandle body, std::weak_ptr<PhysicsTransformTarget> target);
    // A body on any shared object with x(), y(), rotation(), setX(), setY()
    // and setRotation() (a display object or group): the body starts where
    // the object is, moves it after each step and lives no longer than it.
    template <typename Object>
    BodyHandle createBodyOn(const std::shared_ptr<Object>& object, BodyDef def);
    template <typename Object>
    void setTargetObject(BodyHandle body, const std::shared_ptr<Object>& object);
    std::uintptr_t userData(BodyHandle body) const;
    void setUserData(BodyHandle body, std::uintptr_t value);

    BodyType bodyType(BodyHandle body) const;
    void setBodyType(BodyHandle body, BodyType type);
    PhysicsPoint position(BodyHandle body) const;  // content units
    double rotation(BodyHandle body) const;        // degrees
    // Moves the body at once (and its target with it).
    void setTransform(BodyHandle body, double x, double y, double rotationDegrees);
    void setPosition(BodyHandle body, double x, double y);
    void setRotation(BodyHandle body, double rotationDegrees);

    PhysicsPoint linearVelocity(BodyHandle body) const;  // content units per second
    void setLinearVelocity(BodyHandle body, double vx, double vy);
    double angularVelocity(BodyHandle body) const;       // degrees per second
    void setAngularVelocity(BodyHandle body, double degreesPerSecond);
    // Force in newtons at a world point (content units); without a point, at the centre of mass.
    void applyForce(BodyHandle body, double fx, double fy);
    void applyForce(BodyHandle body, double fx, double fy, double atX, double atY);
    void applyTorque(BodyHandle body, double torque);
    // Impulse in N·s at a world point.
    void applyLinearImpulse(BodyHandle body, double ix, double iy);
    void applyLinearImpulse(BodyHandle body, double ix, double iy, double atX, double atY);
    double mass(BodyHandle body) const;  // kg

    bool isAwake(BodyHandle body) const;
    void setAwake(BodyHandle body, bool awake);
    bool isActive(BodyHandle body) const;
    void setActive(BodyHandle body, bool active);
    double linearDamping(BodyHandle body) const;
    void setLinearDamping(BodyHandle body, double damping);
    double angularDamping(BodyHandle body) const;
    void setAngularDamping(BodyHandle body, double damping);
    double gravityScale(BodyHandle body) const;
    void setGravityScale(BodyHandle body, double scale);
    bool isFixedRotation(BodyHandle body) const;
    void setFixedRotation(BodyHandle body, bool fixed);
    bool isBullet(BodyHandle body) const;
    void setBullet(BodyHandle body, bool bullet);
    bool isSensor(BodyHandle body) const;            // true when every fixture is a sensor
    void setSensor(BodyHandle body, bool sensor);    // on every fixture
    int fixtureCount(BodyHandle body) const;         // fixture records, not Box2D fixtures

    // --- joints ---
    JointHandle createPivotJoint(const PivotJointDef& def);
    JointHandle createWeldJoint(const WeldJointDef& def);
    JointHandle createDistanceJoint(const DistanceJointDef& def);
    JointHandle createTouchJoint(const TouchJointDef& def);
    // False for a stale handle, including a joint that went with its body.
    bool destroyJoint(JointHandle joint);
    bool isValid(JointHandle joint) const { return jointAt(joint) != nullptr; }
    size_t jointCount() const { return liveJoints_; }
    std::optional<JointKind> jointKind(JointHandle joint) const;

    void setTouchTarget(JointHandle joint, double x, double y);
    void setPivotLimits(JointHandle joint, bool enabled, double lowerDegrees, double upperDegrees);
    void setPivotMotor(JointHandle joint, bool enabled, double speedDegreesPerSecond, double maxTorque);
    double pivotAngle(JointHandle joint) const;  // degrees, relative to creation
    void setDistanceSpring(JointHandle joint, double frequency, double dampingRatio);
    double distanceLength(JointHandle joint) const;  // content units
    // The force the joint applied in the last step, in newtons.
    PhysicsPoint reactionForce(JointHandle joint) const;

    // --- contact listeners (tokens are removed with removeListener) ---
    ListenerId addCollisionListener(BodyHandle body, CollisionListener listener);
    ListenerId addGlobalCollisionListener(CollisionListener listener);
    ListenerId addPreCollisionListener(BodyHandle body, PreCollisionListener listener);
    ListenerId addGlobalPreCollisionListener(PreCollisionListener listener);
    bool removeListener(ListenerId id);

private:
    class ContactRelay;
    class DestructionRelay;
    template <typename Object>
    class ObjectTarget;
    template <typename Fn>
    struct ListenerEntry {
        ListenerId id = 0;
        Fn fn;
        bool removed = false;
    };
    template <typename Fn>
    struct ListenerList {
        std::vector<ListenerEntry<Fn>> entries;
        int depth = 0;
        bool dirty = false;
    };
    struct BodySlot {
        b2Body* body = nullptr;
        std::uint32_t generation = 1;
        // The target is reached through `accessor` while `lifetime` holds.
        std::weak_ptr<void> lifetime;
        PhysicsTransformTarget* accessor = nullptr;
        std::unique_ptr<PhysicsTransformTarget> ownedAccessor;
        bool hasTarget = false;  // never without a body
        bool tracked = false;      // listed in targetSlots_
        PhysicsValueSlots values;  // the target's own storage, when it offers it
        // Whether the next step's end copies the body to its target even if
        // the body sleeps then: it was awake, or was placed, since the last copy.
        bool syncAfterStep = true;
        bool enabled = true;  // as the body's own flag, without reaching into the body
        double writtenX = 0, writtenY = 0, writtenRotation = 0;  // last transform given to the target
        int fixtureRecords = 0;
        std::uintptr_t userData = 0;
        bool destroyPending = false;
        ListenerList<CollisionListener> collision;
        ListenerList<PreCollisionListener> preCollision;
    };
    struct JointSlot {
        b2Joint* joint = nullptr;
        std::uint32_t generation = 1;
        JointKind kind = JointKind::Pivot;
    };
    struct QueuedContact {
        ContactPhase phase;
        BodyHandle a, b;
        int fixtureA, fixtureB;
    };
    struct ListenerOwner {
        std::uint32_t bodyIndex;  // kGlobalOwner for global listeners
        std::uint32_t generation;
        bool preCollision;
    };
    static constexpr std::uint32_t kGlobalOwner = 0xFFFFFFFFu;

    void onFrame(double deltaMs);
    void trackTarget(std::uint32_t index);
    void dropUntracked();
    void pullTargets();
    void pullTarget(BodySlot& slot);
    void pushTargets();
    void deliverContacts();
    void deliverOne(const QueuedContact& contact);
    void destroyPendingBodies();
    void destroyBodyNow(std::uint32_t index);
    void forgetJoint(b2Joint* joint);
    void queueContact(ContactPhase phase, b2Contact* contact);
    void preSolve(b2Contact* contact);
    BodyHandle handleOf(b2Body* body) const;

    b2Body* bodyAt(BodyHandle body) const;
    b2Joint* jointAt(JointHandle joint) const;
    JointHandle registerJoint(b2Joint* joint, JointKind kind);
    bool refusedWhenLocked(const char* operation) const;
    void writeTarget(BodySlot& slot);
    BodyHandle createBodyWithTarget(const BodyDef& def, std::weak_ptr<void> lifetime,
                                    std::unique_ptr<PhysicsTransformTarget> ownedAccessor);
    void attachTarget(BodyHandle body, std::weak_ptr<void> lifetime, PhysicsTransformTarget* accessor,
                      std::unique_ptr<PhysicsTransformTarget> ownedAccessor);

    template <typename Fn>
    ListenerId addListener(ListenerList<Fn>& list, Fn fn, ListenerOwner owner);
    template <typename Fn, typename Event>
    void callListeners(ListenerList<Fn>& list, const Event& event);
    template <typename Fn>
    static void compact(ListenerList<Fn>& list);

    Runtime& runtime_;
    PhysicsWorldParams params_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRelay> contactRelay_;
    std::unique_ptr<DestructionRelay> destructionRelay_;
    PhysicsDebugDrawing debugDrawing_;
    std::unique_ptr<b2Draw> debugCollector_;
    PhysicsDrawMode drawMode_ = PhysicsDrawMode::Normal;
    ListenerId frameHook_ = 0;
    bool running_ = false;
    b2Body* ground_ = nullptr;  // the fixed end of touch joints
    double lastInverseStep_ = 60;

    // Deques: a slot keeps its address while listeners create bodies.
    std::deque<BodySlot> bodies_;
    std::vector<std::uint32_t> freeBodies_;
    // The slots whose bodies have targets, by index, so that the copies
    // before and after a step visit no other slot. A slot that lost its
    // target leaves the list at the next step.
    struct TargetSlot {
        std::uint32_t index;
        BodySlot* slot;  // a deque's slots keep their addresses
    };
    std::vector<TargetSlot> targetSlots_;
    bool targetsDropped_ = false;
    std::deque<JointSlot> joints_;
    std::vector<std::uint32_t> freeJoints_;
    size_t liveBodies_ = 0;
    size_t liveJoints_ = 0;

    ListenerList<CollisionListener> globalCollision_;
    ListenerList<PreCollisionListener> globalPreCollision_;
    std::unordered_map<ListenerId, ListenerOwner> listenerOwners_;
    ListenerId nextListenerId_ = 1;

    std::vector<QueuedContact> pendingContacts_;
    std::vector<QueuedContact> deliveringContacts_;
    std::vector<std::uint32_t> pendingDestroys_;
};

template <typename Object>
class PhysicsWorld::ObjectTarget final : public PhysicsTransformTarget {
public:
    explicit ObjectTarget(Object* object) : object_(object) {}
    double physicsX() const override { return object_->x(); }
    double physicsY() const override { return object_->y(); }
    double physicsRotation() const override { return object_->rotation(); }
    void setPhysicsTransform(double x, double y, double rotationDegrees) override {
        object_->setX(x);
        object_->setY(y);
        object_->setRotation(rotationDegrees);
    }
    PhysicsValueSlots physicsValueSlots() override {
        if constexpr (requires(Object& object) { object.transformSlots(); }) {
            const auto slots = object_->transformSlots();
            return PhysicsValueSlots{slots[0], slots[1], slots[2]};
        } else {
            return {};
        }
    }

private:
    Object* object_;  // valid while the body's lifetime token holds
};

template <typename Object>
BodyHandle PhysicsWorld::createBodyOn(const std::shared_ptr<Object>& object, BodyDef def) {
    def.target.reset();
    if (!object) {
        return createBody(def);
    }
    return createBodyWithTarget(def, object, std::make_unique<ObjectTarget<Object>>(object.get()));
}

template <typename Object>
void PhysicsWorld::setTargetObject(BodyHandle body, const std::shared_ptr<Object>& object) {
    if (!object) {
        attachTarget(body, {}, nullptr, nullptr);
        return;
    }
    auto accessor = std::make_unique<ObjectTarget<Object>>(object.get());
    PhysicsTransformTarget* raw = accessor.get();
    attachTarget(body, object, raw, std::move(accessor));
}

}  // namespace platform
