// PhysicsTypes: the plain records of the physics world — handles, body,
// fixture and joint definitions, contact events and the interface a display
// object implements to follow its body. Units: positions in content units
// (y down), angles in degrees clockwise, speeds in content units per second,
// masses in kilograms, forces in newtons, gravity in metres per second².
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

// Names of the contact events as the display layer dispatches them.
inline constexpr const char* kCollisionEventName = "collision";
inline constexpr const char* kPreCollisionEventName = "preCollision";

// A generation-checked reference to a body or joint. A handle whose object
// was destroyed stays harmless: every operation on it is a no-op answering
// a neutral value.
struct BodyHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never refers to anything
    bool isSet() const { return generation != 0; }
    friend bool operator==(const BodyHandle&, const BodyHandle&) = default;
};

struct JointHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool isSet() const { return generation != 0; }
    friend bool operator==(const JointHandle&, const JointHandle&) = default;
};

struct PhysicsPoint {
    double x = 0;
    double y = 0;
};

// Where a target keeps its x, y and rotation as plain numbers that its calls
// only read and write (a display object's own storage): the world then reads
// and writes them in place, without a call. All three, or none.
struct PhysicsValueSlots {
    double* x = nullptr;
    double* y = nullptr;
    double* rotation = nullptr;
    bool isSet() const { return x != nullptr && y != nullptr && rotation != nullptr; }
};

// What a body moves after each step, and reads back when the game moves it:
// a display object (or group) implements this. Coordinates are those of the
// object's parent, which must be the world's frame.
class PhysicsTransformTarget {
public:
    virtual ~PhysicsTransformTarget() = default;
    virtual double physicsX() const = 0;
    virtual double physicsY() const = 0;
    virtual double physicsRotation() const = 0;  // degrees clockwise
    virtual void setPhysicsTransform(double x, double y, double rotationDegrees) = 0;
    // Asked once, when the target is attached; none: the calls above are used.
    virtual PhysicsValueSlots physicsValueSlots() { return {}; }
};

enum class BodyType { Static, Dynamic, Kinematic };

// Two fixtures collide when each one's mask holds the other's category, or
// always when they share a positive group index, never when they share a
// negative one.
struct CollisionFilter {
    std::uint16_t categoryBits = 0x0001;
    std::uint16_t maskBits = 0xFFFF;
    std::int16_t groupIndex = 0;
};

// Shapes, in content units relative to the body's origin.
struct BoxShape {
    double halfWidth = 10;
    double halfHeight = 10;
    double offsetX = 0;
    double offsetY = 0;
    double angle = 0;  // degrees
};
struct CircleShape {
    double radius = 10;
    double offsetX = 0;
    double offsetY = 0;
};
// A convex polygon of 3 to 8 points, in either winding.
struct PolygonShape {
    std::vector<PhysicsPoint> points;
};
// A chain of two-sided edges through the points (a loop joins the last to the first).
struct EdgeChainShape {
    std::vector<PhysicsPoint> points;
    bool loop = false;
};
using FixtureShape = std::variant<BoxShape, CircleShape, PolygonShape, EdgeChainShape>;

struct FixtureDef {
    FixtureShape shape = BoxShape{};
    double density = 1;   // kg per square metre
    double friction = 0.3;
    double bounce = 0;    // restitution
    bool isSensor = false;
    CollisionFilter filter;
};

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    std::vector<FixtureDef> fixtures = {};  // at least one
    // Start transform; ignored when `target` is given (the body starts where the target is).
    double x = 0;
    double y = 0;
    double rotation = 0;
    std::weak_ptr<PhysicsTransformTarget> target = {};
    bool awake = true;
    bool active = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool allowSleep = true;
    double linearDamping = 0;
    double angularDamping = 0;
    double gravityScale = 1;
    // Free for the caller: found again with PhysicsWorld::userData().
    std::uintptr_t userData = 0;
};

// A revolute joint at a world point; limits in degrees relative to the
// angle at creation, motor speed in degrees per second, torque in N·m.
struct PivotJointDef {
    BodyHandle bodyA;
    BodyHandle bodyB;
    double anchorX = 0;
    double anchorY = 0;
    bool enableLimit = false;
    double lowerAngle = 0;
    double upperAngle = 0;
    bool enableMotor = false;
    double motorSpeed = 0;
    double maxMotorTorque = 0;
    bool collideConnected = false;
};

// Glues two bodies at a world point; a frequency above 0 makes it springy.
struct WeldJointDef {
    BodyHandle bodyA;
    BodyHandle bodyB;
    double anchorX = 0;
    double anchorY = 0;
    double frequency = 0;     // Hz; 0 is rigid
    double dampingRatio = 0;
    bool collideConnected = false;
};

// Keeps two anchor points (world coordinates) at their distance at creation
// (or `length`); frequency 0 makes the rod rigid.
struct DistanceJointDef {
    BodyHandle bodyA;
    BodyHandle bodyB;
    double anchorAX = 0;
    double anchorAY = 0;
    double anchorBX = 0;
    double anchorBY = 0;
    std::optional<double> length = std::nullopt;  // content units
    double frequency = 0;          // Hz
    double dampingRatio = 0;
    bool collideConnected = false;
};

// Pulls a point of the body (grabbed at the target's start position) towards
// a target that the caller moves.
struct TouchJointDef {
    BodyHandle body;
    double targetX = 0;
    double targetY = 0;
    std::optional<double> maxForce = std::nullopt;  // newtons; default 1000 × the body's mass × gravity
    double frequency = 5;            // Hz
    double dampingRatio = 0.7;
};

enum class JointKind { Pivot, Weld, Distance, Touch };

enum class ContactPhase { Began, Ended };

// A contact as its listener sees it: `self` is the body the listener was
// added to (for a global listener, the first body of the pair).
struct CollisionEvent {
    ContactPhase phase = ContactPhase::Began;
    BodyHandle self;
    BodyHandle other;     // may already be destroyed for an "ended" event
    int selfFixture = 0;  // index in the body's fixture list, from 0
    int otherFixture = 0;
};

// The contact of a pre-collision event; clearing `enabled` lets the two
// bodies pass through each other for this step.
class PhysicsContact {
public:
    virtual ~PhysicsContact() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

struct PreCollisionEvent {
    BodyHandle self;
    BodyHandle other;
    int selfFixture = 0;
    int otherFixture = 0;
    PhysicsContact& contact;
};

using CollisionListener = std::function<void(const CollisionEvent&)>;
using PreCollisionListener = std::function<void(const PreCollisionEvent&)>;

enum class PhysicsStepMode {
    Variable,  // steps by the elapsed time of each frame
    Fixed,     // steps 1/60 s every frame, whatever the elapsed time
};

enum class PhysicsDrawMode {
    Normal,  // display objects only
    Hybrid,  // display objects with the bodies' outlines over them
    Debug,   // bodies' outlines only
};

}  // namespace platform
