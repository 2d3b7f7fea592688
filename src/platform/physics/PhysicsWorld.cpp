// PhysicsWorld: Box2D behind content units, handles and queued contact events.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <numbers>

#include <box2d/box2d.h>
#include <fmt/core.h>

#include "platform/Runtime.h"

// Box2D times each step, and each island of each step, with the wall clock
// for its b2Profile, which nothing here reads; on a world of many small
// islands those clock reads cost more than the solving. The library calls
// its timer through its dynamic symbol table, so these definitions in the
// program take the place of its own: the timers read no clock and the
// profile stays at zero. (Where a build binds the library's calls to its
// own timer, they are simply unused.)
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace platform {

namespace {

// About 57.2958, so toRadians turns 90 degrees into 90 / 57.2958 = 1.5708 radians. The same factor
// multiplies angles and spins on their way out of Box2D.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// A target counts as moved by the game once it differs from the last written value by more than
// this. A smaller difference leaves the written values as they are, so tiny moves of a resting
// object add up until they pass the limit.
constexpr double kTargetTolerance = 1e-4;  // content units or degrees
// Bounds the rounds of deliverContacts, so listeners that keep causing new contact events cannot
// hold a step forever. Events left after the eighth round stay queued and go out after the next
// step.
constexpr int kMaxDeliveryRounds = 8;

// Divides in double and narrows once at the end, which keeps the rounding to a single step.
float toRadians(double degrees) { return static_cast<float>(degrees / kDegreesPerRadian); }

// One pointer for the whole process: every PhysicsWorld calls the same observer at the end of its
// step.
PhysicsWorld::StepObserver physicsStepObserver = nullptr;

// FNV-1a over the float's bits.
std::uint64_t hashPhysicsFloat(std::uint64_t hash, float value) {
    // The bits are hashed, not the value, so 0.0 and -0.0 give different results. The shifts take
    // the low byte first whatever the byte order of the machine.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ ((bits >> shift) & 0xffu)) * 0x100000001b3ull;
    return hash;
}

template <typename... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    // The message is formatted first and then passed as an argument, so braces that end up in it
    // are not read as format fields.
    fmt::print(stderr, "WARNING : Physics : {}\n", fmt::format(format, std::forward<Args>(args)...));
}

// Dynamic leaves the switch and returns below it, which also gives a value outside the enumeration
// a defined result.
b2BodyType toBox2d(BodyType type) {
    switch (type) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

BodyType fromBox2d(b2BodyType type) {
    switch (type) {
        case b2_staticBody: return BodyType::Static;
        case b2_kinematicBody: return BodyType::Kinematic;
        case b2_dynamicBody: break;
    }
    return BodyType::Dynamic;
}

// A dynamic body whose fixtures weigh nothing (density 0) weighs 1 kg, as in
// the engine the game was made for, spread evenly over its shapes so that it
// turns like them; Box2D would leave it massless, and a massless body holds
// whatever is joined to it in place.
void keepDynamicBodyMass(b2Body& body) {
    // Box2D works the mass out afresh when fixtures, type or fixed rotation change, which drops a
    // mass set by hand. So this must run again after each such change, as createBody, setBodyType
    // and setFixedRotation do.
    if (body.GetType() != b2_dynamicBody || body.GetMass() > 0) return;
    b2MassData spread{};
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        b2MassData part;
        // With density 1 a part's mass equals its area, so the sums weigh each shape by its size.
        // Boxes of 1 and 3 square metres give spread.mass 4, and the larger one counts for three
        // quarters of the centre.
        fixture->GetShape()->ComputeMass(&part, 1);
        spread.mass += part.mass;
        spread.center += part.mass * part.center;
        spread.I += part.I;
    }
    b2MassData oneKilogram{};
    oneKilogram.mass = 1;
    // Edges have no area. A body made of edges alone skips this branch and gets its kilogram at
    // the body origin with no rotational inertia, so it moves but does not turn under torque.
    if (spread.mass > 0) {
        oneKilogram.center = (1 / spread.mass) * spread.center;
        oneKilogram.I = spread.I / spread.mass;
    }
    body.SetMassData(&oneKilogram);
}

// Twice the signed area of a polygon, for refusing degenerate ones.
double doubleArea(const std::vector<b2Vec2>& points) {
    // Shoelace sum. The square (0,0), (2,0), (2,2), (0,2) adds 0 + 4 + 4 + 0 = 8, twice its area
    // of 4. The opposite winding gives -8, so the caller compares the absolute value. The modulo
    // joins the last point to the first.
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % points.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

// A distance joint is a rigid rod at frequency 0, else a spring that may
// stretch and shrink freely around its rest length.
void setDistanceSpringOf(b2DistanceJointDef& def, double frequency, double dampingRatio, const b2Body* a,
                         const b2Body* b) {
    // def.length must be set before the call, as the rod branch copies it into both limits. A
    // zero, negative or NaN frequency gives a rod.
    if (frequency > 0) {
        // Stiffness and damping come from the masses the two bodies have now. If a mass changes
        // later, the same stiffness gives another frequency until the spring is set again.
        b2LinearStiffness(def.stiffness, def.damping, static_cast<float>(frequency), static_cast<float>(dampingRatio), a, b);
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    } else {
        def.stiffness = 0;
        def.damping = 0;
        def.minLength = def.length;
        def.maxLength = def.length;
    }
}

}  // namespace

// Forwards Box2D's contact callbacks to the world.
class PhysicsWorld::ContactRelay final : public b2ContactListener {
public:
    explicit ContactRelay(PhysicsWorld& world) : world_(world) {}
    // Box2D calls this in the middle of a step, when bodies may not be created or destroyed, so
    // the event is only queued and listeners hear of it from deliverContacts.
    void BeginContact(b2Contact* contact) override { world_.queueContact(ContactPhase::Began, contact); }
    // Comes during a step, and also outside one when a touching body is destroyed or disabled.
    void EndContact(b2Contact* contact) override { world_.queueContact(ContactPhase::Ended, contact); }
    // Passed on at once instead of queued: switching a contact off has to happen before the solver
    // handles it.
    void PreSolve(b2Contact* contact, const b2Manifold*) override { world_.preSolve(contact); }

private:
    PhysicsWorld& world_;
};

// Joints that go with their body free their handle's slot.
class PhysicsWorld::DestructionRelay final : public b2DestructionListener {
public:
    explicit DestructionRelay(PhysicsWorld& world) : world_(world) {}
    // Box2D calls this for joints that vanish because one of their bodies is destroyed. Joints
    // removed through destroyJoint reach forgetJoint directly.
    void SayGoodbye(b2Joint* joint) override { world_.forgetJoint(joint); }
    void SayGoodbye(b2Fixture*) override {}

private:
    PhysicsWorld& world_;
};

namespace {

// Lets pre-collision listeners switch a contact off without seeing Box2D types. It borrows the
// contact and lives on the stack of preSolve, so a listener may use it only during its call.
class Box2dContact final : public PhysicsContact {
public:
    explicit Box2dContact(b2Contact* contact) : contact_(contact) {}
    bool isEnabled() const override { return contact_->IsEnabled(); }
    // Box2D enables a contact again at each update, so a listener that wants bodies to pass
    // through each other has to say so in every step they touch.
    void setEnabled(bool enabled) override { contact_->SetEnabled(enabled); }

private:
    b2Contact* contact_;
};

}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime, PhysicsWorldParams params)
    : runtime_(runtime), params_(params) {
    // Written as a negated comparison so that NaN is caught along with zero and negative scales;
    // lengths are divided by this value throughout. At 30 units per metre, 60 content units are 2
    // metres.
    if (!(params_.unitsPerMetre > 0)) {
        params_.unitsPerMetre = 30;
    }
    // Gravity goes to Box2D as given, in metres per second squared; unlike lengths and velocities
    // it is not divided by unitsPerMetre.
    world_ = std::make_unique<b2World>(b2Vec2(static_cast<float>(params_.gravityX), static_cast<float>(params_.gravityY)));
    contactRelay_ = std::make_unique<ContactRelay>(*this);
    destructionRelay_ = std::make_unique<DestructionRelay>(*this);
    world_->SetContactListener(contactRelay_.get());
    world_->SetDestructionListener(destructionRelay_.get());
    world_->SetContinuousPhysics(params_.continuous);
    // The collector receives the scale here, so this has to come after the fallback above has
    // settled it.
    debugCollector_ = makePhysicsDebugCollector(debugDrawing_, params_.unitsPerMetre);
    world_->SetDebugDraw(debugCollector_.get());
    // The default definition makes a static body at the origin, and it gets no fixtures. It is the
    // fixed end of touch joints and has no slot in bodies_, hence the special user data below.
    b2BodyDef groundDef;
    ground_ = world_->CreateBody(&groundDef);
    ground_->GetUserData().pointer = kGlobalOwner;
    pendingContacts_.reserve(256);
    deliveringContacts_.reserve(256);
    // The hook captures this, so it must be removed before the world goes away; the destructor
    // does that first.
    frameHook_ = runtime_.addFrameHook(FramePhase::Physics, [this](const FrameInfo& frame) { onFrame(frame.deltaMs); });
}

PhysicsWorld::~PhysicsWorld() {
    runtime_.removeFrameHook(frameHook_);
    // Box2D holds raw pointers to the relays and the collector. Clearing them means the order in
    // which the members are destroyed does not matter.
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
    world_->SetDebugDraw(nullptr);
}

// --- running ---

void PhysicsWorld::start() { running_ = true; }

// Stops the stepping by frames and nothing else: bodies, joints and queued events stay, and a
// direct call to step still advances the world.
void PhysicsWorld::pause() { running_ = false; }

void PhysicsWorld::stop() {
    running_ = false;
    // From inside a step the bodies cannot be destroyed. The world then stays paused but keeps its
    // contents.
    if (refusedWhenLocked("stop")) {
        return;
    }
    // Joints go with their bodies. The ground body is not in bodies_ and survives, so the world
    // can be filled and started again.
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        if (bodies_[i].body != nullptr) {
            destroyBodyNow(i);
        }
    }
    // Cleared after the loop because destroying touching bodies queues ended events; listeners are
    // not told of contacts that end through stop.
    pendingContacts_.clear();
    pendingDestroys_.clear();
}

// In metres per second squared, as in the constructor. Box2D does not wake sleeping bodies for
// this, so a resting body feels the new gravity once something else wakes it.
void PhysicsWorld::setGravity(double x, double y) {
    world_->SetGravity(b2Vec2(static_cast<float>(x), static_cast<float>(y)));
}

PhysicsPoint PhysicsWorld::gravity() const {
    const b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::setContinuous(bool continuous) {
    params_.continuous = continuous;
    world_->SetContinuousPhysics(continuous);
}

bool PhysicsWorld::isLocked() const { return world_->IsLocked(); }

void PhysicsWorld::onFrame(double deltaMs) {
    if (!running_) {
        return;
    }
    // Fixed mode ignores the measured time and gives equal steps. Otherwise a long frame is cut:
    // with maxStepSeconds at 0.05, a frame of 200 ms advances the world by 0.05 s, so the game
    // slows down instead of taking one coarse step.
    const double seconds = params_.stepMode == PhysicsStepMode::Fixed
                               ? 1.0 / Runtime::kFramesPerSecond
                               : std::min(deltaMs / 1000.0, params_.maxStepSeconds);
    if (seconds > 0) {
        step(seconds);
    }
}

// Runs one whole cycle, and its order matters. Objects are read before the solver runs and written
// after it, and listeners come late, when the world is unlocked and the targets hold their new
// places. A call from a pre-collision listener finds the world locked and does nothing.
void PhysicsWorld::step(double seconds) {
    if (!(seconds > 0) || world_->IsLocked()) {
        return;
    }
    pullTargets();
    world_->Step(static_cast<float>(seconds), params_.velocityIterations, params_.positionIterations);
    // Kept for reactionForce, which turns the joint impulses of this step into forces. A step of
    // 1/60 s stores 60.
    lastInverseStep_ = 1.0 / seconds;
    // Comes before pushTargets, so a body destroyed during the step no longer writes to its
    // object.
    destroyPendingBodies();
    pushTargets();
    if (drawMode_ != PhysicsDrawMode::Normal) {
        refreshDebugDrawing();
    } else if (!debugDrawing_.empty()) {
        // Empties what the last debug step left behind, so old shapes do not linger once the mode
        // is back to Normal.
        debugDrawing_.clear();
    }
    deliverContacts();
    if (physicsStepObserver != nullptr) physicsStepObserver(*this);
}

// A fingerprint for comparing two runs. It follows Box2D's body list, so the same bodies created
// in another order hash differently, and a change in the last bit of one float changes the input.
// Joints, contacts and sleep state are not part of it.
std::uint64_t PhysicsWorld::stateHash() const {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        const b2Vec2 position = body->GetPosition(), velocity = body->GetLinearVelocity();
        for (float value : {position.x, position.y, body->GetAngle(), velocity.x, velocity.y, body->GetAngularVelocity()}) {
            hash = hashPhysicsFloat(hash, value);
        }
    }
    return hash;
}

void PhysicsWorld::setStepObserver(StepObserver observer) { physicsStepObserver = observer; }

// Rebuilds the drawing in place: DebugDraw fills debugDrawing_ through the collector, then the
// joints are added. The returned reference shows the member itself, so its contents change with
// the next refresh.
const PhysicsDebugDrawing& PhysicsWorld::refreshDebugDrawing() {
    debugDrawing_.clear();
    world_->DebugDraw();
    // Each joint as a line between its two anchors, with a dot on the first.
    const DebugColor jointColor{0.5f, 0.8f, 0.8f, 1.0f};
    const double scale = params_.unitsPerMetre;
    for (b2Joint* joint = world_->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        const b2Vec2 a = joint->GetAnchorA();
        const b2Vec2 b = joint->GetAnchorB();
        // Anchors are in metres and are scaled here to content units: at 30 units per metre, an
        // anchor at 1.5 m is drawn at 45.
        const PhysicsPoint from{a.x * scale, a.y * scale};
        debugDrawing_.segments.push_back({from, {b.x * scale, b.y * scale}, jointColor});
        debugDrawing_.circles.push_back({from, 1.5, jointColor, true});
    }
    return debugDrawing_;
}

// True tells the caller to give up. The world is locked while Box2D steps, which is when
// pre-collision listeners run. Collision listeners run after the step and are not refused.
bool PhysicsWorld::refusedWhenLocked(const char* operation) const {
    if (world_->IsLocked()) {
        warn("{} inside a contact callback is not allowed; defer it with a timer", operation);
        return true;
    }
    return false;
}

// --- targets ---

// A target moved by the game moves its body; a target that no longer exists
// takes its body with it.
inline void PhysicsWorld::pullTarget(BodySlot& slot) {
    // Targets that offer direct pointers to their values are read without a virtual call; the
    // others go through the accessor.
    const bool inPlace = slot.values.isSet();
    const double x = inPlace ? *slot.values.x : slot.accessor->physicsX();
    const double y = inPlace ? *slot.values.y : slot.accessor->physicsY();
    const double rotation = inPlace ? *slot.values.rotation : slot.accessor->physicsRotation();
    // Most objects hold exactly what their body last gave them.
    if (x == slot.writtenX && y == slot.writtenY && rotation == slot.writtenRotation) return;
    // With writtenX at 100, an x of 100.00005 is within tolerance and the body stays. An x of
    // 100.5 moves it, at 30 units per metre to 3.35 m. One value past the limit is enough to apply
    // all three.
    if (std::abs(x - slot.writtenX) > kTargetTolerance || std::abs(y - slot.writtenY) > kTargetTolerance ||
        std::abs(rotation - slot.writtenRotation) > kTargetTolerance) {
        const double scale = params_.unitsPerMetre;
        // Moving the object leaves a sleeping body asleep (setTransform is
        // the call that wakes): a pooled body that the game places inside a
        // pattern stays where it is put until a velocity, a force, a contact
        // or a joint wakes it.
        slot.body->SetTransform(b2Vec2(static_cast<float>(x / scale), static_cast<float>(y / scale)),
                                toRadians(rotation));
        // Remembers the object's own numbers, not the float copy in the body, so the next pull
        // finds them equal and does not move the body again.
        slot.writtenX = x;
        slot.writtenY = y;
        slot.writtenRotation = rotation;
        // Makes pushTargets copy the body back after the step even if it slept through it.
        slot.syncAfterStep = true;
    }
}

inline void PhysicsWorld::writeTarget(BodySlot& slot) {
    // The position is the body's origin, not its centre of mass, matching what pullTarget sets.
    const b2Vec2 p = slot.body->GetPosition();
    const double x = p.x * params_.unitsPerMetre;
    const double y = p.y * params_.unitsPerMetre;
    const double rotation = slot.body->GetAngle() * kDegreesPerRadian;
    if (x == slot.writtenX && y == slot.writtenY && rotation == slot.writtenRotation) {
        return;
    }
    // The written values must be exactly the numbers given to the object. The next pull compares
    // against them, and a mismatch would look like a move by the game.
    slot.writtenX = x;
    slot.writtenY = y;
    slot.writtenRotation = rotation;
    // The event thread is the only one: an object that has not expired stays
    // alive through this call.
    if (slot.lifetime.expired()) return;
    if (slot.values.isSet()) {
        *slot.values.x = x;
        *slot.values.y = y;
        *slot.values.rotation = rotation;
    } else {
        slot.accessor->setPhysicsTransform(x, y, rotation);
    }
}

// Keeps targetSlots_ sorted by slot index with at most one entry for each slot. With entries 2, 5
// and 9, index 7 goes in before 9.
void PhysicsWorld::trackTarget(std::uint32_t index) {
    BodySlot& slot = bodies_[index];
    // A slot whose target was dropped keeps its entry until dropUntracked runs. If it gets a new
    // target before then, the old entry serves again.
    if (slot.tracked) return;
    slot.tracked = true;
    const auto at = std::lower_bound(targetSlots_.begin(), targetSlots_.end(), index,
                                     [](const TargetSlot& entry, std::uint32_t i) { return entry.index < i; });
    targetSlots_.insert(at, TargetSlot{index, &slot});
}

// Entries without a target are removed here in one pass instead of when the target goes.
// pullTargets can therefore destroy bodies while it walks the list, as this only raises
// targetsDropped_.
void PhysicsWorld::dropUntracked() {
    if (!targetsDropped_) return;
    targetsDropped_ = false;
    std::erase_if(targetSlots_, [](const TargetSlot& entry) {
        // Asks the slot's present state, so a slot that was freed and then reused with a new
        // target stays listed.
        if (entry.slot->hasTarget) return false;
        entry.slot->tracked = false;
        return true;
    });
}

void PhysicsWorld::pullTargets() {
    dropUntracked();
    // In index order, as bodies were always moved: the order of the moves
    // is the order in which the step finds their new contacts.
    for (const TargetSlot& entry : targetSlots_) {
        BodySlot& slot = *entry.slot;
        if (!slot.hasTarget) continue;  // only a live body has a target
        // The event thread is the only one: an object that has not expired
        // stays alive through this iteration, so no lock (two atomic
        // operations per body and frame) is needed to read it.
        if (slot.lifetime.expired()) {
            // Leaves targetSlots_ untouched, so the loop may go on; the entry is dropped at the
            // start of the next pull.
            destroyBodyNow(entry.index);
            continue;
        }
        // A disabled body takes no part in the step: it follows its object
        // once enabled again (setActive).
        if (slot.enabled) pullTarget(slot);
    }
}

// Only a body that is awake, or was awake or placed since its last copy, can
// have moved: a body that sleeps through a step keeps its place (Box2D wakes
// a body it moves, and one it wakes sleeps again only after half a second).
void PhysicsWorld::pushTargets() {
    for (const TargetSlot& entry : targetSlots_) {
        BodySlot& slot = *entry.slot;
        if (!slot.hasTarget || !slot.enabled) continue;
        const bool awake = slot.body->IsAwake();
        // The flag stands for one more copy. A body awake in step 10 that falls asleep during step
        // 11 is still copied after step 11, which catches its last movement; from step 12 on it is
        // skipped.
        if (!awake && !slot.syncAfterStep) continue;
        // The solver does not move static bodies, so their objects are left alone and keep their
        // double-precision values.
        if (slot.body->GetType() != b2_staticBody) writeTarget(slot);
        slot.syncAfterStep = awake;
    }
}

// --- bodies ---

namespace {

// Turns one fixture record into Box2D fixtures on a body. createBody visits the shape variant,
// which picks the build overload. The shapes can be locals because CreateFixture copies them.
struct FixtureBuilder {
    double scale;
    b2Body* body;
    int recordIndex;
    const FixtureDef& record;

    b2Vec2 metres(double x, double y) const {
        return b2Vec2(static_cast<float>(x / scale), static_cast<float>(y / scale));
    }

    b2FixtureDef fixtureDef(const b2Shape* shape) const {
        b2FixtureDef def;
        def.shape = shape;
        def.density = static_cast<float>(record.density);
        def.friction = static_cast<float>(record.friction);
        def.restitution = static_cast<float>(record.bounce);
        def.isSensor = record.isSensor;
        def.filter.categoryBits = record.filter.categoryBits;
        def.filter.maskBits = record.filter.maskBits;
        def.filter.groupIndex = record.filter.groupIndex;
        // Contact events report this number. An edge chain gives it to each of its edges, so
        // listeners see the index of the record in BodyDef and not that of a Box2D fixture.
        def.userData.pointer = static_cast<std::uintptr_t>(recordIndex);
        return def;
    }

    // Answers a reason when the shape cannot be made.
    const char* build(const BoxShape& box) const {
        // The negated form refuses NaN as well as zero and negative sizes.
        if (!(box.halfWidth > 0) || !(box.halfHeight > 0)) {
            return "a box needs positive half sizes";
        }
        b2PolygonShape shape;
        // SetAsBox takes half sizes too, so they are only scaled: a halfWidth of 15 at 30 units
        // per metre becomes 0.5 m, a box 1 m wide.
        shape.SetAsBox(static_cast<float>(box.halfWidth / scale), static_cast<float>(box.halfHeight / scale),
                       metres(box.offsetX, box.offsetY), toRadians(box.angle));
        const b2FixtureDef def = fixtureDef(&shape);
        body->CreateFixture(&def);
        return nullptr;
    }
    const char* build(const CircleShape& circle) const {
        if (!(circle.radius > 0)) {
            return "a circle needs a positive radius";
        }
        b2CircleShape shape;
        shape.m_radius = static_cast<float>(circle.radius / scale);
        shape.m_p = metres(circle.offsetX, circle.offsetY);
        const b2FixtureDef def = fixtureDef(&shape);
        body->CreateFixture(&def);
        return nullptr;
    }
    const char* build(const PolygonShape& polygon) const {
        // Box2D keeps polygon vertices in a fixed array of b2_maxPolygonVertices, so a longer list
        // must not reach Set.
        if (polygon.points.size() < 3 || polygon.points.size() > b2_maxPolygonVertices) {
            return "a polygon needs 3 to 8 points";
        }
        std::vector<b2Vec2> points;
        points.reserve(polygon.points.size());
        for (const PhysicsPoint& p : polygon.points) {
            points.push_back(metres(p.x, p.y));
        }
        // Box2D cannot build a polygon whose points lie on a line or nearly coincide. The sum is
        // twice the area, so with a linearSlop of 0.005 m the limit of 0.0001 refuses areas below
        // 0.00005 square metres.
        if (std::abs(doubleArea(points)) < 4.0 * b2_linearSlop * b2_linearSlop) {
            return "the polygon has no area";
        }
        b2PolygonShape shape;
        // Set builds the convex hull of the points, so their winding does not matter, and a
        // concave outline loses its dents.
        shape.Set(points.data(), static_cast<int32>(points.size()));
        const b2FixtureDef def = fixtureDef(&shape);
        body->CreateFixture(&def);
        return nullptr;
    }
    const char* build(const EdgeChainShape& chain) const {
        if (chain.points.size() < 2) {
            return "an edge chain needs at least 2 points";
        }
        const size_t count = chain.points.size();
        // Four points give 3 edges, or 4 as a loop, the last one running from point 3 back to
        // point 0. A loop of two points would lay the same edge twice, so it is treated as open.
        const size_t edges = chain.loop && count > 2 ? count : count - 1;
        int made = 0;
        for (size_t i = 0; i < edges; ++i) {
            const b2Vec2 from = metres(chain.points[i].x, chain.points[i].y);
            const b2Vec2 to = metres(chain.points[(i + 1) % count].x, chain.points[(i + 1) % count].y);
            // Points closer than linearSlop would make an edge too short to collide sensibly. It
            // is skipped, and the chain is refused only if no edge is left.
            if (b2DistanceSquared(from, to) < b2_linearSlop * b2_linearSlop) {
                continue;
            }
            b2EdgeShape shape;
            // Two-sided edges stop bodies from either side, so the direction in which the points
            // are listed does not matter.
            shape.SetTwoSided(from, to);
            const b2FixtureDef def = fixtureDef(&shape);
            body->CreateFixture(&def);
            ++made;
        }
        return made > 0 ? nullptr : "the edge chain has no length";
    }
};

}  // namespace

namespace {

// Hands back an empty set unless isSet holds, so slot.values.isSet() alone decides between direct
// access and the accessor later on.
PhysicsValueSlots inPlaceValues(PhysicsTransformTarget& target) {
    const PhysicsValueSlots values = target.physicsValueSlots();
    return values.isSet() ? values : PhysicsValueSlots{};
}

}  // namespace

// Passes the target as its own lifetime. With no owned accessor, createBodyWithTarget reads
// through def.target itself.
BodyHandle PhysicsWorld::createBody(const BodyDef& def) { return createBodyWithTarget(def, def.target, nullptr); }

BodyHandle PhysicsWorld::createBodyWithTarget(const BodyDef& def, std::weak_ptr<void> lifetime,
                                              std::unique_ptr<PhysicsTransformTarget> ownedAccessor) {
    if (refusedWhenLocked("createBody")) {
        return {};
    }
    if (def.fixtures.empty()) {
        warn("createBody: a body needs at least one fixture");
        return {};
    }
    const double scale = params_.unitsPerMetre;
    // Holds the object for the whole call. The raw target pointer taken below depends on it, as
    // the temporary lock on def.target ends with its statement.
    const auto alive = lifetime.lock();
    // An expired or empty lifetime gives a body without a target, placed at def.x and def.y. An
    // owned accessor takes precedence over def.target.
    PhysicsTransformTarget* target = !alive ? nullptr : ownedAccessor ? ownedAccessor.get() : def.target.lock().get();
    // A live target decides where the body starts; the position in def is then ignored.
    const double x = target ? target->physicsX() : def.x;
    const double y = target ? target->physicsY() : def.y;
    const double rotation = target ? target->physicsRotation() : def.rotation;

    b2BodyDef bodyDef;
    bodyDef.type = toBox2d(def.type);
    bodyDef.position.Set(static_cast<float>(x / scale), static_cast<float>(y / scale));
    bodyDef.angle = toRadians(rotation);
    bodyDef.awake = def.awake;
    bodyDef.enabled = def.active;
    bodyDef.fixedRotation = def.fixedRotation;
    bodyDef.bullet = def.bullet;
    bodyDef.allowSleep = def.allowSleep;
    bodyDef.linearDamping = static_cast<float>(def.linearDamping);
    bodyDef.angularDamping = static_cast<float>(def.angularDamping);
    bodyDef.gravityScale = static_cast<float>(def.gravityScale);
    b2Body* body = world_->CreateBody(&bodyDef);

    for (size_t i = 0; i < def.fixtures.size(); ++i) {
        const FixtureBuilder builder{scale, body, static_cast<int>(i), def.fixtures[i]};
        const char* problem = std::visit([&](const auto& shape) { return builder.build(shape); }, def.fixtures[i].shape);
        if (problem != nullptr) {
            warn("createBody: fixture {}: {}", i, problem);
            // No slot has been taken yet, so removing the Box2D body undoes everything, including
            // the fixtures already made.
            world_->DestroyBody(body);
            return {};
        }
    }
    // Has to wait until the last fixture is attached, since the mass is spread over all of them.
    keepDynamicBodyMass(*body);

    std::uint32_t index;
    // The slot freed last is reused first. Its generation was raised when the old body went, so
    // handles to that body do not reach the new one.
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
    }
    BodySlot& slot = bodies_[index];
    slot.body = body;
    slot.lifetime = target != nullptr ? std::move(lifetime) : std::weak_ptr<void>();
    slot.accessor = target;
    slot.ownedAccessor = std::move(ownedAccessor);
    slot.hasTarget = target != nullptr;
    slot.values = target != nullptr ? inPlaceValues(*target) : PhysicsValueSlots{};
    // Gives the object one copy after the first step, even for a body created asleep.
    slot.syncAfterStep = true;
    if (slot.hasTarget) trackTarget(index);
    slot.enabled = def.active;
    // Starting from the object's own values means the first pull sees no move. Without this it
    // would place the body a second time.
    slot.writtenX = x;
    slot.writtenY = y;
    slot.writtenRotation = rotation;
    slot.fixtureRecords = static_cast<int>(def.fixtures.size());
    slot.userData = def.userData;
    slot.destroyPending = false;
    // The way back from a Box2D body to its slot, read by handleOf in the contact callbacks.
    body->GetUserData().pointer = index;
    ++liveBodies_;
    return BodyHandle{index, slot.generation};
}

bool PhysicsWorld::destroyBody(BodyHandle handle) {
    // bodyAt also turns away bodies already waiting to be destroyed, so a second call returns
    // false and an index enters pendingDestroys_ once.
    if (bodyAt(handle) == nullptr) {
        return false;
    }
    if (world_->IsLocked()) {
        // During a step the body has to stay in Box2D. The flag makes its handle dead for callers
        // at once, and destroyPendingBodies removes the body when the step is over.
        bodies_[handle.index].destroyPending = true;
        pendingDestroys_.push_back(handle.index);
        return true;
    }
    destroyBodyNow(handle.index);
    return true;
}

void PhysicsWorld::destroyPendingBodies() {
    for (std::uint32_t index : pendingDestroys_) {
        if (bodies_[index].body != nullptr) {
            destroyBodyNow(index);
        }
    }
    pendingDestroys_.clear();
}

// Needs an unlocked world and a slot that holds a body; the callers check both.
void PhysicsWorld::destroyBodyNow(std::uint32_t index) {
    BodySlot& slot = bodies_[index];
    b2Body* body = slot.body;
    // Box2D ends the body's contacts (queued as "ended" events while the
    // handle is still current) and says goodbye to its joints.
    world_->DestroyBody(body);
    // A listener may destroy the very body whose list is being called. While depth is above 0 the
    // entries are only marked, because callListeners is walking them by index; it compacts the
    // list when it finishes. Listeners of a new body in this slot are appended behind the marked
    // ones.
    auto dropListeners = [this](auto& list) {
        for (auto& entry : list.entries) {
            if (!entry.removed) {
                listenerOwners_.erase(entry.id);
                entry.removed = true;
            }
        }
        if (list.depth == 0) {
            list.entries.clear();
        } else {
            list.dirty = true;
        }
    };
    dropListeners(slot.collision);
    dropListeners(slot.preCollision);
    slot.body = nullptr;
    slot.lifetime.reset();
    slot.accessor = nullptr;
    slot.ownedAccessor.reset();
    slot.hasTarget = false;
    targetsDropped_ = targetsDropped_ || slot.tracked;
    slot.values = {};
    slot.destroyPending = false;
    slot.userData = 0;
    // Raised after DestroyBody, so the ended events queued there carry the old generation.
    // deliverOne then finds this side dead and tells the other body.
    ++slot.generation;
    // The counter skips 0 when it wraps, so a reused slot does not get that generation.
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    freeBodies_.push_back(index);
    --liveBodies_;
}

// The gate for nearly every call that takes a BodyHandle. It answers null for an unset handle, an
// index out of range, an outdated generation and a body awaiting destruction, which is why setters
// on a dead handle do nothing.
b2Body* PhysicsWorld::bodyAt(BodyHandle handle) const {
    if (!handle.isSet() || handle.index >= bodies_.size()) {
        return nullptr;
    }
    const BodySlot& slot = bodies_[handle.index];
    if (slot.generation != handle.generation || slot.destroyPending) {
        return nullptr;
    }
    return slot.body;
}

// Gives the current handle even for a body awaiting destruction, so its last events can still name
// it.
BodyHandle PhysicsWorld::handleOf(b2Body* body) const {
    const auto index = static_cast<std::uint32_t>(body->GetUserData().pointer);
    if (index >= bodies_.size()) {
        return {};
    }
    return BodyHandle{index, bodies_[index].generation};
}

// The lock is held until attachTarget returns, which keeps the raw pointer valid there. An empty
// or expired target detaches the present one, and the body lives on without an object.
void PhysicsWorld::setTarget(BodyHandle handle, std::weak_ptr<PhysicsTransformTarget> target) {
    const auto locked = target.lock();
    attachTarget(handle, locked, locked.get(), nullptr);
}

void PhysicsWorld::attachTarget(BodyHandle handle, std::weak_ptr<void> lifetime, PhysicsTransformTarget* accessor,
                                std::unique_ptr<PhysicsTransformTarget> ownedAccessor) {
    if (bodyAt(handle) == nullptr) {
        return;
    }
    BodySlot& slot = bodies_[handle.index];
    const bool alive = accessor != nullptr && !lifetime.expired();
    slot.lifetime = alive ? std::move(lifetime) : std::weak_ptr<void>();
    slot.accessor = alive ? accessor : nullptr;
    // Replacing the accessor destroys the one owned before, so slot.accessor has to be switched
    // first.
    slot.ownedAccessor = alive ? std::move(ownedAccessor) : nullptr;
    slot.hasTarget = alive;
    slot.values = alive ? inPlaceValues(*accessor) : PhysicsValueSlots{};
    slot.syncAfterStep = true;
    if (alive) trackTarget(handle.index);
    targetsDropped_ = targetsDropped_ || (!alive && slot.tracked);
    if (alive) {
        // The target jumps to its body at once.
        slot.writtenX = std::nan("");
        // With writtenX at NaN, which equals nothing, writeTarget cannot take its early return and
        // writes all three values.
        writeTarget(slot);
    }
}

std::uintptr_t PhysicsWorld::userData(BodyHandle handle) const {
    // A dead handle reads as 0, which is also what a live body stored with 0 returns.
    return bodyAt(handle) != nullptr ? bodies_[handle.index].userData : 0;
}

void PhysicsWorld::setUserData(BodyHandle handle, std::uintptr_t value) {
    if (bodyAt(handle) != nullptr) {
        bodies_[handle.index].userData = value;
    }
}

BodyType PhysicsWorld::bodyType(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    // A dead handle reads as Static, so this answer does not show that the body exists.
    return body != nullptr ? fromBox2d(body->GetType()) : BodyType::Static;
}

void PhysicsWorld::setBodyType(BodyHandle handle, BodyType type) {
    if (b2Body* body = bodyAt(handle); body != nullptr && !refusedWhenLocked("setBodyType")) {
        body->SetType(toBox2d(type));
        // SetType recomputes the mass from the fixtures, so a body that becomes dynamic with
        // density 0 needs its kilogram again.
        keepDynamicBodyMass(*body);
    }
}

PhysicsPoint PhysicsWorld::position(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    if (body == nullptr) {
        return {};
    }
    const b2Vec2 p = body->GetPosition();
    return {p.x * params_.unitsPerMetre, p.y * params_.unitsPerMetre};
}

double PhysicsWorld::rotation(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr ? body->GetAngle() * kDegreesPerRadian : 0.0;
}

void PhysicsWorld::setTransform(BodyHandle handle, double x, double y, double rotationDegrees) {
    b2Body* body = bodyAt(handle);
    if (body == nullptr || refusedWhenLocked("setTransform")) {
        return;
    }
    const double scale = params_.unitsPerMetre;
    // Refused while locked because Box2D cannot move a body in the middle of a step.
    body->SetTransform(b2Vec2(static_cast<float>(x / scale), static_cast<float>(y / scale)), toRadians(rotationDegrees));
    body->SetAwake(true);
    // The target gets the values asked for, not their single-precision copy.
    BodySlot& slot = bodies_[handle.index];
    slot.writtenX = x;
    slot.writtenY = y;
    slot.writtenRotation = rotationDegrees;
    slot.syncAfterStep = true;
    // Locking keeps the object alive while its setter runs. A body without a target has an empty
    // lifetime and skips the call.
    if (const auto alive = slot.lifetime.lock(); alive && slot.hasTarget) {
        slot.accessor->setPhysicsTransform(x, y, rotationDegrees);
    }
}

void PhysicsWorld::setPosition(BodyHandle handle, double x, double y) {
    // The rotation passes through Box2D's single-precision angle, so the object may get back a
    // value slightly off the one it last set. On a dead handle setTransform returns without
    // effect.
    setTransform(handle, x, y, rotation(handle));
}

void PhysicsWorld::setRotation(BodyHandle handle, double rotationDegrees) {
    const PhysicsPoint p = position(handle);
    setTransform(handle, p.x, p.y, rotationDegrees);
}

PhysicsPoint PhysicsWorld::linearVelocity(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    if (body == nullptr) {
        return {};
    }
    const b2Vec2 v = body->GetLinearVelocity();
    return {v.x * params_.unitsPerMetre, v.y * params_.unitsPerMetre};
}

// Takes content units per second: 300 at 30 units per metre is 10 m/s. A velocity other than zero
// wakes the body, while setting zero leaves a sleeping one asleep.
void PhysicsWorld::setLinearVelocity(BodyHandle handle, double vx, double vy) {
    if (b2Body* body = bodyAt(handle)) {
        const double scale = params_.unitsPerMetre;
        body->SetLinearVelocity(b2Vec2(static_cast<float>(vx / scale), static_cast<float>(vy / scale)));
    }
}

double PhysicsWorld::angularVelocity(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr ? body->GetAngularVelocity() * kDegreesPerRadian : 0.0;
}

void PhysicsWorld::setAngularVelocity(BodyHandle handle, double degreesPerSecond) {
    // A body with fixed rotation never turns, whatever it is told.
    if (b2Body* body = bodyAt(handle); body != nullptr && !body->IsFixedRotation()) {
        body->SetAngularVelocity(toRadians(degreesPerSecond));
    }
}

// Forces are in newtons and are not scaled; the push is at the centre of mass and wakes the body.
// It acts during the next step, so a lasting push has to be repeated for each step.
void PhysicsWorld::applyForce(BodyHandle handle, double fx, double fy) {
    if (b2Body* body = bodyAt(handle)) {
        body->ApplyForceToCenter(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)), true);
    }
}

void PhysicsWorld::applyForce(BodyHandle handle, double fx, double fy, double atX, double atY) {
    if (b2Body* body = bodyAt(handle)) {
        const double scale = params_.unitsPerMetre;
        // The force stays in newtons, but its point of attack is a world position in content units
        // and is converted. Away from the centre of mass it also turns the body.
        body->ApplyForce(b2Vec2(static_cast<float>(fx), static_cast<float>(fy)),
                         b2Vec2(static_cast<float>(atX / scale), static_cast<float>(atY / scale)), true);
    }
}

void PhysicsWorld::applyTorque(BodyHandle handle, double torque) {
    if (b2Body* body = bodyAt(handle)) {
        body->ApplyTorque(static_cast<float>(torque), true);
    }
}

// Changes the velocity at once, in newton seconds. An impulse of 10 on a body of 2 kg adds 5 m/s,
// which reads as 150 units per second at a scale of 30.
void PhysicsWorld::applyLinearImpulse(BodyHandle handle, double ix, double iy) {
    if (b2Body* body = bodyAt(handle)) {
        body->ApplyLinearImpulseToCenter(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)), true);
    }
}

void PhysicsWorld::applyLinearImpulse(BodyHandle handle, double ix, double iy, double atX, double atY) {
    if (b2Body* body = bodyAt(handle)) {
        const double scale = params_.unitsPerMetre;
        // As with forces, only the point is converted; the impulse itself is passed on as given.
        body->ApplyLinearImpulse(b2Vec2(static_cast<float>(ix), static_cast<float>(iy)),
                                 b2Vec2(static_cast<float>(atX / scale), static_cast<float>(atY / scale)), true);
    }
}

double PhysicsWorld::mass(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr ? body->GetMass() : 0.0;
}

bool PhysicsWorld::isAwake(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr && body->IsAwake();
}

void PhysicsWorld::setAwake(BodyHandle handle, bool awake) {
    if (b2Body* body = bodyAt(handle)) {
        // Putting a body to sleep this way also clears its velocities and pending forces, so
        // waking it later does not resume its motion.
        body->SetAwake(awake);
    }
}

bool PhysicsWorld::isActive(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr && body->IsEnabled();
}

void PhysicsWorld::setActive(BodyHandle handle, bool active) {
    if (b2Body* body = bodyAt(handle); body != nullptr && !refusedWhenLocked("setActive")) {
        BodySlot& slot = bodies_[handle.index];
        // pullTargets and pushTargets read this flag, so a disabled body and its object do not
        // follow each other.
        slot.enabled = active;
        // Where its object went meanwhile, before it takes part again.
        if (active && slot.hasTarget && !slot.lifetime.expired()) pullTarget(slot);
        // Enabling comes after the pull, so contacts are looked for at the new place and not the
        // old one. Disabling ends the body's contacts, and those events wait for the next
        // delivery.
        body->SetEnabled(active);
    }
}

double PhysicsWorld::linearDamping(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr ? body->GetLinearDamping() : 0.0;
}

void PhysicsWorld::setLinearDamping(BodyHandle handle, double damping) {
    if (b2Body* body = bodyAt(handle)) {
        body->SetLinearDamping(static_cast<float>(damping));
    }
}

double PhysicsWorld::angularDamping(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr ? body->GetAngularDamping() : 0.0;
}

void PhysicsWorld::setAngularDamping(BodyHandle handle, double damping) {
    if (b2Body* body = bodyAt(handle)) {
        body->SetAngularDamping(static_cast<float>(damping));
    }
}

double PhysicsWorld::gravityScale(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr ? body->GetGravityScale() : 0.0;
}

void PhysicsWorld::setGravityScale(BodyHandle handle, double scale) {
    if (b2Body* body = bodyAt(handle)) {
        body->SetGravityScale(static_cast<float>(scale));
        // A sleeping body would ignore the new scale until something else woke it.
        body->SetAwake(true);
    }
}

bool PhysicsWorld::isFixedRotation(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr && body->IsFixedRotation();
}

void PhysicsWorld::setFixedRotation(BodyHandle handle, bool fixed) {
    if (b2Body* body = bodyAt(handle)) {
        body->SetFixedRotation(fixed);
        // SetFixedRotation recomputes the mass, which would leave a body with density 0 massless
        // again.
        keepDynamicBodyMass(*body);
    }
}

bool PhysicsWorld::isBullet(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    return body != nullptr && body->IsBullet();
}

void PhysicsWorld::setBullet(BodyHandle handle, bool bullet) {
    if (b2Body* body = bodyAt(handle)) {
        body->SetBullet(bullet);
    }
}

bool PhysicsWorld::isSensor(BodyHandle handle) const {
    b2Body* body = bodyAt(handle);
    if (body == nullptr) {
        return false;
    }
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        // One solid fixture is enough for the body to count as solid.
        if (!fixture->IsSensor()) {
            return false;
        }
    }
    return true;
}

void PhysicsWorld::setSensor(BodyHandle handle, bool sensor) {
    if (b2Body* body = bodyAt(handle)) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            // Applies to all fixtures alike, so a body that mixes sensors and solid shapes loses
            // that mixture.
            fixture->SetSensor(sensor);
        }
    }
}

int PhysicsWorld::fixtureCount(BodyHandle handle) const {
    // Counts the records of the BodyDef, not Box2D's fixtures: an open chain of 5 points is 1
    // record but up to 4 fixtures.
    return bodyAt(handle) != nullptr ? bodies_[handle.index].fixtureRecords : 0;
}

// --- joints ---

JointHandle PhysicsWorld::registerJoint(b2Joint* joint, JointKind kind) {
    // Joints use slots and generations as bodies do. The joint must not be null; the create
    // methods check the lock first because CreateJoint answers null in a locked world.
    std::uint32_t index;
    if (!freeJoints_.empty()) {
        index = freeJoints_.back();
        freeJoints_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(joints_.size());
        joints_.emplace_back();
    }
    JointSlot& slot = joints_[index];
    slot.joint = joint;
    slot.kind = kind;
    joint->GetUserData().pointer = index;
    ++liveJoints_;
    return JointHandle{index, slot.generation};
}

void PhysicsWorld::forgetJoint(b2Joint* joint) {
    const auto index = static_cast<std::uint32_t>(joint->GetUserData().pointer);
    // Frees the slot only while it still holds this very joint, so a stray call cannot release a
    // slot twice or take it from another joint.
    if (index >= joints_.size() || joints_[index].joint != joint) {
        return;
    }
    JointSlot& slot = joints_[index];
    slot.joint = nullptr;
    ++slot.generation;
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    freeJoints_.push_back(index);
    --liveJoints_;
}

b2Joint* PhysicsWorld::jointAt(JointHandle handle) const {
    if (!handle.isSet() || handle.index >= joints_.size() || joints_[handle.index].generation != handle.generation) {
        return nullptr;
    }
    return joints_[handle.index].joint;
}

JointHandle PhysicsWorld::createPivotJoint(const PivotJointDef& def) {
    b2Body* a = bodyAt(def.bodyA);
    b2Body* b = bodyAt(def.bodyB);
    // Box2D does not accept a joint between a body and itself, so equal handles are refused along
    // with dead ones.
    if (a == nullptr || b == nullptr || a == b) {
        warn("createPivotJoint needs two different live bodies");
        return {};
    }
    if (refusedWhenLocked("createPivotJoint")) {
        return {};
    }
    const double scale = params_.unitsPerMetre;
    b2RevoluteJointDef jointDef;
    // The anchor is a point in the world. Initialize stores it relative to both bodies and takes
    // their present angles as zero, so the bodies must be in place before the joint is made.
    jointDef.Initialize(a, b, b2Vec2(static_cast<float>(def.anchorX / scale), static_cast<float>(def.anchorY / scale)));
    jointDef.enableLimit = def.enableLimit;
    // Box2D needs the lower limit first. Limits given as 45 and -45 degrees are sorted into -45 to
    // 45.
    jointDef.lowerAngle = toRadians(std::min(def.lowerAngle, def.upperAngle));
    jointDef.upperAngle = toRadians(std::max(def.lowerAngle, def.upperAngle));
    jointDef.enableMotor = def.enableMotor;
    jointDef.motorSpeed = toRadians(def.motorSpeed);
    jointDef.maxMotorTorque = static_cast<float>(def.maxMotorTorque);
    jointDef.collideConnected = def.collideConnected;
    return registerJoint(world_->CreateJoint(&jointDef), JointKind::Pivot);
}

JointHandle PhysicsWorld::createWeldJoint(const WeldJointDef& def) {
    b2Body* a = bodyAt(def.bodyA);
    b2Body* b = bodyAt(def.bodyB);
    if (a == nullptr || b == nullptr || a == b) {
        warn("createWeldJoint needs two different live bodies");
        return {};
    }
    if (refusedWhenLocked("createWeldJoint")) {
        return {};
    }
    const double scale = params_.unitsPerMetre;
    b2WeldJointDef jointDef;
    jointDef.Initialize(a, b, b2Vec2(static_cast<float>(def.anchorX / scale), static_cast<float>(def.anchorY / scale)));
    // Without a frequency the stiffness stays 0, which Box2D treats as a rigid weld. Otherwise the
    // weld bends like a spring tuned to the bodies' rotational inertia.
    if (def.frequency > 0) {
        b2AngularStiffness(jointDef.stiffness, jointDef.damping, static_cast<float>(def.frequency),
                           static_cast<float>(def.dampingRatio), a, b);
    }
    jointDef.collideConnected = def.collideConnected;
    return registerJoint(world_->CreateJoint(&jointDef), JointKind::Weld);
}

JointHandle PhysicsWorld::createDistanceJoint(const DistanceJointDef& def) {
    b2Body* a = bodyAt(def.bodyA);
    b2Body* b = bodyAt(def.bodyB);
    if (a == nullptr || b == nullptr || a == b) {
        warn("createDistanceJoint needs two different live bodies");
        return {};
    }
    if (refusedWhenLocked("createDistanceJoint")) {
        return {};
    }
    const double scale = params_.unitsPerMetre;
    b2DistanceJointDef jointDef;
    // Sets the rest length to the present distance between the anchors, which stands unless
    // def.length replaces it.
    jointDef.Initialize(a, b, b2Vec2(static_cast<float>(def.anchorAX / scale), static_cast<float>(def.anchorAY / scale)),
                        b2Vec2(static_cast<float>(def.anchorBX / scale), static_cast<float>(def.anchorBY / scale)));
    if (def.length) {
        // Keeps the length at linearSlop or more, since a joint of length 0 has no direction to
        // act in.
        jointDef.length = static_cast<float>(std::max(*def.length / scale, static_cast<double>(b2_linearSlop)));
    }
    jointDef.collideConnected = def.collideConnected;
    // Has to follow the choice of length, which becomes both limits of a rod.
    setDistanceSpringOf(jointDef, def.frequency, def.dampingRatio, a, b);
    return registerJoint(world_->CreateJoint(&jointDef), JointKind::Distance);
}

JointHandle PhysicsWorld::createTouchJoint(const TouchJointDef& def) {
    b2Body* body = bodyAt(def.body);
    if (body == nullptr) {
        warn("createTouchJoint needs a live body");
        return {};
    }
    if (refusedWhenLocked("createTouchJoint")) {
        return {};
    }
    const double scale = params_.unitsPerMetre;
    b2MouseJointDef jointDef;
    jointDef.bodyA = ground_;
    jointDef.bodyB = body;
    // Box2D takes the first target as the grip point on the body, so the body is held at the spot
    // where the touch began and does not jump to it.
    jointDef.target.Set(static_cast<float>(def.targetX / scale), static_cast<float>(def.targetY / scale));
    // At least 9.8, so a world with little or no gravity still gets a usable default force.
    const double g = std::max(static_cast<double>(world_->GetGravity().Length()), 9.8);
    // The default grows with weight: 5 kg at gravity 10 gives 1000 * 5 * 10 = 50000 N. Bodies
    // under 1 kg count as 1 kg, so 0.5 kg without gravity gets 9800 N.
    jointDef.maxForce = static_cast<float>(def.maxForce.value_or(1000.0 * std::max(body->GetMass(), 1.0f) * g));
    b2LinearStiffness(jointDef.stiffness, jointDef.damping, static_cast<float>(def.frequency),
                      static_cast<float>(def.dampingRatio), ground_, body);
    body->SetAwake(true);
    return registerJoint(world_->CreateJoint(&jointDef), JointKind::Touch);
}

bool PhysicsWorld::destroyJoint(JointHandle handle) {
    b2Joint* joint = jointAt(handle);
    if (joint == nullptr || refusedWhenLocked("destroyJoint")) {
        return false;
    }
    // DestroyJoint does not say goodbye for joints destroyed explicitly.
    forgetJoint(joint);
    // The slot is released before this because forgetJoint reads the joint's user data, which is
    // gone once the joint is destroyed.
    world_->DestroyJoint(joint);
    return true;
}

std::optional<JointKind> PhysicsWorld::jointKind(JointHandle handle) const {
    if (jointAt(handle) == nullptr) {
        return std::nullopt;
    }
    return joints_[handle.index].kind;
}

void PhysicsWorld::setTouchTarget(JointHandle handle, double x, double y) {
    b2Joint* joint = jointAt(handle);
    // The kind stored at creation is what makes the cast below valid; a handle to another kind of
    // joint is ignored.
    if (joint != nullptr && joints_[handle.index].kind == JointKind::Touch) {
        const double scale = params_.unitsPerMetre;
        static_cast<b2MouseJoint*>(joint)->SetTarget(b2Vec2(static_cast<float>(x / scale), static_cast<float>(y / scale)));
    }
}

void PhysicsWorld::setPivotLimits(JointHandle handle, bool enabled, double lowerDegrees, double upperDegrees) {
    b2Joint* joint = jointAt(handle);
    if (joint != nullptr && joints_[handle.index].kind == JointKind::Pivot) {
        auto* pivot = static_cast<b2RevoluteJoint*>(joint);
        // Sorted as in createPivotJoint, so the caller may give the limits in either order.
        pivot->SetLimits(toRadians(std::min(lowerDegrees, upperDegrees)), toRadians(std::max(lowerDegrees, upperDegrees)));
        pivot->EnableLimit(enabled);
    }
}

void PhysicsWorld::setPivotMotor(JointHandle handle, bool enabled, double speedDegreesPerSecond, double maxTorque) {
    b2Joint* joint = jointAt(handle);
    if (joint != nullptr && joints_[handle.index].kind == JointKind::Pivot) {
        auto* pivot = static_cast<b2RevoluteJoint*>(joint);
        pivot->SetMotorSpeed(toRadians(speedDegreesPerSecond));
        pivot->SetMaxMotorTorque(static_cast<float>(maxTorque));
        pivot->EnableMotor(enabled);
    }
}

// Measured from the relative angle the bodies had when the joint was made. A result of 0 can also
// mean a dead handle or another kind of joint.
double PhysicsWorld::pivotAngle(JointHandle handle) const {
    b2Joint* joint = jointAt(handle);
    if (joint == nullptr || joints_[handle.index].kind != JointKind::Pivot) {
        return 0;
    }
    return static_cast<b2RevoluteJoint*>(joint)->GetJointAngle() * kDegreesPerRadian;
}

void PhysicsWorld::setDistanceSpring(JointHandle handle, double frequency, double dampingRatio) {
    b2Joint* joint = jointAt(handle);
    if (joint == nullptr || joints_[handle.index].kind != JointKind::Distance) {
        return;
    }
    auto* distance = static_cast<b2DistanceJoint*>(joint);
    // Serves as scratch space, so the rule for rods and springs stays in setDistanceSpringOf. The
    // joint keeps its rest length, and the stiffness is worked out from the present masses.
    b2DistanceJointDef settings;
    settings.length = distance->GetLength();
    setDistanceSpringOf(settings, frequency, dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    distance->SetMinLength(settings.minLength);
    distance->SetMaxLength(settings.maxLength);
    distance->SetStiffness(settings.stiffness);
    distance->SetDamping(settings.damping);
}

double PhysicsWorld::distanceLength(JointHandle handle) const {
    b2Joint* joint = jointAt(handle);
    if (joint == nullptr || joints_[handle.index].kind != JointKind::Distance) {
        return 0;
    }
    // This is the rest length, not the present distance between the anchors; a stretched spring
    // still reports its rest length.
    return static_cast<b2DistanceJoint*>(joint)->GetLength() * params_.unitsPerMetre;
}

PhysicsPoint PhysicsWorld::reactionForce(JointHandle handle) const {
    b2Joint* joint = jointAt(handle);
    if (joint == nullptr) {
        return {};
    }
    // Box2D stores impulses, and dividing by the step length gives newtons: an impulse of 2 over a
    // step of 1/60 s is 2 * 60 = 120 N. The value belongs to the last step taken.
    const b2Vec2 force = joint->GetReactionForce(static_cast<float>(lastInverseStep_));
    return {force.x, force.y};
}

// --- contacts ---

void PhysicsWorld::queueContact(ContactPhase phase, b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    if (bodyA == ground_ || bodyB == ground_) {
        return;
    }
    // Copies handles and record indexes instead of pointers, because the contact, its fixtures or
    // a whole body may be gone when the event is delivered.
    pendingContacts_.push_back(QueuedContact{phase, handleOf(bodyA), handleOf(bodyB),
                                             static_cast<int>(fixtureA->GetUserData().pointer),
                                             static_cast<int>(fixtureB->GetUserData().pointer)});
}

void PhysicsWorld::deliverContacts() {
    // Destroying a body in a listener ends its contacts; those events are
    // delivered in a further round, not inside the running one.
    for (int round = 0; round < kMaxDeliveryRounds && !pendingContacts_.empty(); ++round) {
        // Swapping leaves pendingContacts_ empty for events raised by the listeners, so the list
        // being walked does not grow. Both vectors keep their memory for later steps.
        deliveringContacts_.swap(pendingContacts_);
        for (size_t i = 0; i < deliveringContacts_.size(); ++i) {
            deliverOne(deliveringContacts_[i]);
        }
        deliveringContacts_.clear();
    }
}

void PhysicsWorld::deliverOne(const QueuedContact& contact) {
    // Asked anew before each body's listeners, since those called earlier may have destroyed the
    // other body.
    auto alive = [this](BodyHandle handle) { return bodyAt(handle) != nullptr; };
    const bool began = contact.phase == ContactPhase::Began;
    // A contact that began is news only while both bodies exist; one that
    // ended still matters to the body that remains.
    if (began ? !(alive(contact.a) && alive(contact.b)) : !(alive(contact.a) || alive(contact.b))) {
        return;
    }
    if (alive(contact.a)) {
        // Each body's listeners see their own body first. For the second body the handles and the
        // fixture indexes are swapped together.
        callListeners(bodies_[contact.a.index].collision,
                      CollisionEvent{contact.phase, contact.a, contact.b, contact.fixtureA, contact.fixtureB});
    }
    if (alive(contact.b)) {
        callListeners(bodies_[contact.b.index].collision,
                      CollisionEvent{contact.phase, contact.b, contact.a, contact.fixtureB, contact.fixtureA});
    }
    // Global listeners hear of the contact once, in Box2D's order, even if a body listener has
    // just destroyed one of the two.
    callListeners(globalCollision_,
                  CollisionEvent{contact.phase, contact.a, contact.b, contact.fixtureA, contact.fixtureB});
}

// Runs inside the step, before a touching contact is solved, and again in each step it lasts.
// Sensors do not come here, as Box2D does not solve them.
void PhysicsWorld::preSolve(b2Contact* contact) {
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    if (bodyA == ground_ || bodyB == ground_) {
        return;
    }
    const BodyHandle a = handleOf(bodyA);
    const BodyHandle b = handleOf(bodyB);
    // These references hold through the listener calls: createBody is refused while the world is
    // locked, so bodies_ does not grow under them.
    BodySlot& slotA = bodies_[a.index];
    BodySlot& slotB = bodies_[b.index];
    if (slotA.destroyPending || slotB.destroyPending) {
        contact->SetEnabled(false);  // a body destroyed during this step touches nothing more
        return;
    }
    // Most of the cost is avoided here when nobody listens, which matters because this runs for
    // each solid contact in each step.
    if (slotA.preCollision.entries.empty() && slotB.preCollision.entries.empty() &&
        globalPreCollision_.entries.empty()) {
        return;
    }
    const int indexA = static_cast<int>(fixtureA->GetUserData().pointer);
    const int indexB = static_cast<int>(fixtureB->GetUserData().pointer);
    Box2dContact wrapped(contact);
    // All three lists share one wrapper, so a listener called later sees through isEnabled what an
    // earlier one decided, and the last setEnabled counts.
    callListeners(slotA.preCollision, PreCollisionEvent{a, b, indexA, indexB, wrapped});
    callListeners(slotB.preCollision, PreCollisionEvent{b, a, indexB, indexA, wrapped});
    callListeners(globalPreCollision_, PreCollisionEvent{a, b, indexA, indexB, wrapped});
}

// --- listeners ---

template <typename Fn>
ListenerId PhysicsWorld::addListener(ListenerList<Fn>& list, Fn fn, ListenerOwner owner) {
    // One counter serves all lists, so an id names a listener without saying where it is kept;
    // listenerOwners_ supplies that for removeListener.
    const ListenerId id = nextListenerId_++;
    list.entries.push_back(ListenerEntry<Fn>{id, std::move(fn), false});
    listenerOwners_.emplace(id, owner);
    return id;
}

template <typename Fn, typename Event>
void PhysicsWorld::callListeners(ListenerList<Fn>& list, const Event& event) {
    // Depth counts the deliveries running on this list. While it is above 0, removals only mark
    // entries and leave the indexes alone.
    ++list.depth;
    // Listeners added during delivery wait for the next event; indexes stay
    // valid while the vector grows.
    const size_t count = list.entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (list.entries[i].removed) {
            continue;
        }
        // The function is moved out before the call because a listener may add others, and a
        // growing vector would move the function while it runs. It is put back by index, since a
        // reference might no longer hold.
        Fn fn = std::move(list.entries[i].fn);
        fn(event);
        list.entries[i].fn = std::move(fn);
    }
    --list.depth;
    if (list.depth == 0 && list.dirty) {
        compact(list);
    }
}

template <typename Fn>
void PhysicsWorld::compact(ListenerList<Fn>& list) {
    // Erasing shifts the later entries, so this may run only when no delivery is walking the list.
    std::erase_if(list.entries, [](const ListenerEntry<Fn>& entry) { return entry.removed; });
    list.dirty = false;
}

ListenerId PhysicsWorld::addCollisionListener(BodyHandle body, CollisionListener listener) {
    if (bodyAt(body) == nullptr) {
        // 0 tells the caller that the body is dead and nothing was added.
        return 0;
    }
    return addListener(bodies_[body.index].collision, std::move(listener), ListenerOwner{body.index, body.generation, false});
}

ListenerId PhysicsWorld::addGlobalCollisionListener(CollisionListener listener) {
    // kGlobalOwner stands in place of a slot index and sends removeListener to the global lists.
    return addListener(globalCollision_, std::move(listener), ListenerOwner{kGlobalOwner, 0, false});
}

ListenerId PhysicsWorld::addPreCollisionListener(BodyHandle body, PreCollisionListener listener) {
    if (bodyAt(body) == nullptr) {
        return 0;
    }
    return addListener(bodies_[body.index].preCollision, std::move(listener), ListenerOwner{body.index, body.generation, true});
}

ListenerId PhysicsWorld::addGlobalPreCollisionListener(PreCollisionListener listener) {
    return addListener(globalPreCollision_, std::move(listener), ListenerOwner{kGlobalOwner, 0, true});
}

// Works from inside a listener too, even for the one that is running: its entry is marked and
// erased when the delivery ends. A second removal finds no owner and returns false.
bool PhysicsWorld::removeListener(ListenerId id) {
    auto found = listenerOwners_.find(id);
    if (found == listenerOwners_.end()) {
        return false;
    }
    const ListenerOwner owner = found->second;
    listenerOwners_.erase(found);
    auto mark = [id](auto& list) {
        for (auto& entry : list.entries) {
            if (entry.id == id && !entry.removed) {
                entry.removed = true;
                list.dirty = true;
                if (list.depth == 0) {
                    compact(list);
                }
                // Returns at once because compact may have erased entries, after which the loop's
                // position in the vector is no longer valid.
                return true;
            }
        }
        return false;
    };
    if (owner.bodyIndex == kGlobalOwner) {
        return owner.preCollision ? mark(globalPreCollision_) : mark(globalCollision_);
    }
    // The slot still belongs to the body the listener was added to: destroyBodyNow takes the ids
    // of a destroyed body out of listenerOwners_, so they do not get this far.
    BodySlot& slot = bodies_[owner.bodyIndex];
    return owner.preCollision ? mark(slot.preCollision) : mark(slot.collision);
}

}  // namespace platform
