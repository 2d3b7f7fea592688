#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

#include "platform/display/DisplayObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace vl {

VLDisplayTweenTarget::VLDisplayTweenTarget(std::shared_ptr<platform::DisplayObject> object,
                                           platform::PhysicsWorld* world, platform::BodyHandle body)
    : object_(std::move(object)), world_(world), body_(body) {}

bool VLDisplayTweenTarget::exists() const { return object_ && object_->parent() != nullptr; }

std::optional<double> VLDisplayTweenTarget::read(TweenProperty property) const {
    if (property == TweenProperty::Vx || property == TweenProperty::Vy) {
        if (world_ == nullptr || !world_->isValid(body_)) return std::nullopt;
        const platform::PhysicsPoint velocity = world_->linearVelocity(body_);
        return property == TweenProperty::Vx ? velocity.x : velocity.y;
    }
    if (property == TweenProperty::TargetX || property == TweenProperty::TargetY) return std::nullopt;
    // The other names are the display object's own property names.
    return object_->getProperty(tweenPropertyName(property));
}

void VLDisplayTweenTarget::write(TweenProperty property, double value) {
    if (property == TweenProperty::Vx || property == TweenProperty::Vy) {
        if (world_ == nullptr || !world_->isValid(body_)) return;
        platform::PhysicsPoint velocity = world_->linearVelocity(body_);
        (property == TweenProperty::Vx ? velocity.x : velocity.y) = value;
        world_->setLinearVelocity(body_, velocity.x, velocity.y);
        return;
    }
    object_->setProperty(tweenPropertyName(property), value);
}

void VLDisplayTweenTarget::translate(double dx, double dy) { object_->translate(dx, dy); }

void VLDisplayTweenTarget::rotate(double degrees) { object_->rotate(degrees); }

}  // namespace vl
