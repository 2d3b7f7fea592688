// Pole: the swing's rigid rod.
#include "pondvault/run/Pole.h"

#include <cmath>
#include <numbers>

#include "platform/display/Shapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"
#include "pondvault/run/RunServices.h"

namespace pv {

namespace {
// Builds an invisible rod between two points and hangs bodies on its ends with pivot joints.
// create() sizes, places and turns the group before putting the body on it, then the attach calls
// join other bodies at the two stored end points. The pole keeps a reference to the physics world,
// which must therefore outlive it.
constexpr double kWidth = 10;
constexpr double kOverhang = 10;  // the rod is this much longer than the distance between its ends
constexpr double kMouthTurnLimit = 45;
}  // namespace

// atan2 takes x first here, so the angle is measured from straight down and 180 minus it counts
// from straight up. From (0,0) to (100,-100) it is 180 - 135 = 45, up and to the right; coincident
// points give 180.
double pointingRotation(double fromX, double fromY, double toX, double toY) {
    return 180 - std::atan2(toX - fromX, toY - fromY) * 180 / std::numbers::pi;
}

std::shared_ptr<Pole> Pole::create(vl::Context& context, PoleParams params) {
    std::shared_ptr<Pole> pole(new Pole(runPhysics(context), params));
    const double dx = params.finalX - params.initialX, dy = params.finalY - params.initialY;
    // The default ends are hypot(100, -100) = 141.4 apart, so that rod is 151.4 long.
    pole->length_ = std::hypot(dx, dy) + kOverhang;
    pole->group_ = platform::Group::create();
    auto rod = platform::Rect::create(kWidth, pole->length_);
    rod->setVisible(false);
    pole->group_->insert(rod);
    pole->group_->setPosition((params.initialX + params.finalX) / 2, (params.initialY + params.finalY) / 2);
    pole->group_->setRotation(pointingRotation(params.initialX, params.initialY, params.finalX, params.finalY));
    platform::BodyDef def;
    def.fixtures = {platform::FixtureDef{.shape = platform::BoxShape{kWidth / 2, pole->length_ / 2},
                                         .density = 5,
                                         .friction = 0,
                                         .bounce = 0,
                                         .filter = kCollisionFilterPole}};
    pole->body_ = pole->world_.createBodyOn(pole->group_, def);
    return pole;
}

Pole::~Pole() {
    // The joints go first, while the body they hold still exists.
    detachInitialAnchorFromObject();
    detachFinalAnchorFromObject();
    world_.destroyBody(body_);
    if (group_) group_->removeSelf();
}

// The pivot sits at the end point given to create(), not where that end has swung since. Detach
// before attaching again: the handle is overwritten, and detaching reaches only the newest joint.
void Pole::attachInitialAnchorToObject(platform::BodyHandle object) {
    initialAnchorJoint_ = world_.createPivotJoint({.bodyA = body_, .bodyB = object, .anchorX = params_.initialX,
                                                   .anchorY = params_.initialY, .enableLimit = true,
                                                   .lowerAngle = -kMouthTurnLimit, .upperAngle = kMouthTurnLimit});
}

void Pole::attachFinalAnchorToObject(platform::BodyHandle object) {
    finalAnchorJoint_ =
        world_.createPivotJoint({.bodyA = body_, .bodyB = object, .anchorX = params_.finalX, .anchorY = params_.finalY});
}

void Pole::detachInitialAnchorFromObject() {
    if (!initialAnchorJoint_.isSet()) return;
    world_.destroyJoint(initialAnchorJoint_);
    // Clearing the handle makes a second detach, such as the destructor's, do nothing.
    initialAnchorJoint_ = {};
}

void Pole::detachFinalAnchorFromObject() {
    if (!finalAnchorJoint_.isSet()) return;
    world_.destroyJoint(finalAnchorJoint_);
    finalAnchorJoint_ = {};
}

}  // namespace pv
