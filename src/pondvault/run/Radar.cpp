// Radar: aiming and sizing the pointer.
#include "pondvault/run/Radar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/RunServices.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace pv {

namespace {

// Turns a group around its own centre so that a picture held `radius` away from it points at a
// tracked object. loadObject() picks the picture by collectible type and unloadObject() drops it;
// both end in update(), which sets rotation, alpha and scale from the current positions. Nothing
// here calls update() as things move, so the owner has to keep calling it.
struct Picture {
    std::string_view collectibleType;
    const char* frame;
    double scale;
};
constexpr Picture kPictures[] = {
    {kCollectibleType1, "bubble01", 1},   {kCollectibleType2, "farty01", 1},    {kCollectibleType3, "fireflyA00", 1},
    {kCollectibleType4, "fireflyB00", 1}, {kCollectibleType5, "fireflyC00", 1}, {kCollectibleType6, "gembug00", 0.85},
    {kCollectibleType7, "magnet01", 1},
};

}  // namespace

// With the default parameters a distance of 550 gives f = 1 - 450/900 = 0.5, so alpha and scale
// are both 0.5. At maxDistance or beyond, f is 0 and both take their minimum.
RadarLook radarLook(const RadarParams& p, double distance) {
    distance = std::min(p.maxDistance, distance);
    // This also guards the division below: if maxDistance is not above minDistance, the clamped
    // distance always ends here.
    if (distance <= p.minDistance) return {0, 1};
    const double f = 1 - (distance - p.minDistance) / (p.maxDistance - p.minDistance);
    return {p.minAlpha + f * (p.maxAlpha - p.minAlpha), p.minScale + f * (p.maxScale - p.minScale)};
}

Radar::Radar(vl::Context& context, RadarParams params)
    : context_(context), params_(params), group_(platform::Group::create()), imageGroup_(platform::Group::create()) {}

std::shared_ptr<Radar> Radar::create(vl::Context& context, RadarParams params) {
    std::shared_ptr<Radar> radar(new Radar(context, params));
    radar->imageGroup_->insert(context.get<RunSheets>().newFrameImage("Game-sheet", "radar"));
    // The offset puts the pointer straight above the centre at rotation 0; turning the outer group
    // then carries it round the circle.
    radar->imageGroup_->setPosition(0, -params.radius);
    radar->group_->insert(radar->imageGroup_);
    platform::BodyDef def;
    def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{params.radius}, .density = 0,
                                         .friction = 0, .bounce = 0, .isSensor = true,
                                         .filter = kRadarCollisionFilter}};
    radar->body_ = runPhysics(context).createBodyOn(radar->group_, def);
    return radar;
}

Radar::~Radar() {
    // The world is looked up again because it may already have left the context; then there is no
    // body to destroy here.
    if (auto* world = context_.find<platform::PhysicsWorld>()) world->destroyBody(body_);
    group_->removeSelf();
}

// The object is held by shared pointer until unloaded. A type without an entry in kPictures is
// still tracked, but the pointer then shows no picture inside.
void Radar::loadObject(std::string_view objectType, std::shared_ptr<platform::DisplayObject> object) {
    unloadObject();
    object_ = std::move(object);
    for (const Picture& picture : kPictures) {
        if (picture.collectibleType != objectType) continue;
        objectImage_ = context_.get<RunSheets>().newFrameImage("Collectibles-sheet", picture.frame);
        objectImage_->setPosition(0, 10);
        objectImage_->setScale(picture.scale, picture.scale);
        imageGroup_->insert(objectImage_);
    }
    update();
}

void Radar::unloadObject() {
    object_.reset();
    if (objectImage_) objectImage_->removeSelf();
    objectImage_.reset();
    update();
}

void Radar::update() {
    if (!object_) {
        imageGroup_->setAlpha(0);
        imageGroup_->setScale(1, 1);
        group_->setRotation(0);
        return;
    }
    // Both points are taken in content coordinates, since the two objects may sit in different
    // groups.
    const platform::Point objectAt = object_->localToContent(0, 0);
    const platform::Point radarAt = group_->localToContent(0, 0);
    const double dx = radarAt.x - objectAt.x, dy = radarAt.y - objectAt.y;
    // The vector runs from the object to the radar, hence the -90. An object directly to the right
    // has dx < 0 and dy = 0, so 180 - 90 = 90, a quarter turn clockwise from the top.
    group_->setRotation(std::atan2(dy, dx) * 180 / std::numbers::pi - 90);
    const RadarLook look = radarLook(params_, std::hypot(dx, dy));
    imageGroup_->setAlpha(look.alpha);
    imageGroup_->setScale(look.scale, look.scale);
}

}  // namespace pv
