/*
 * Turns tween properties into reads and writes on a display object or on the velocity of its
 * physics body. read() and write() sort a property three ways: velocity goes to the body, the
 * joint target has no value here, and the rest go through a table to the object's own property.
 * The slot methods return the object's own pointers for table properties and null for the others.
 * The display paths dereference the object, so it must not be null there; exists() accepts null.
 */
#include "vlplinthlibrary/objects/VLDisplayTweenTarget.h"

#include <iterator>

#include "platform/display/DisplayObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace vl {

namespace {

// The display object's property of each tweenable one up to MaskRotation,
// in the order of TweenProperty (the rest are no display properties).
constexpr platform::Property kDisplayProperty[] = {
    platform::Property::X,          platform::Property::Y,          platform::Property::Width,
    platform::Property::Height,     platform::Property::XScale,     platform::Property::YScale,
    platform::Property::Alpha,      platform::Property::Rotation,   platform::Property::MaskX,
    platform::Property::MaskY,      platform::Property::MaskScaleX, platform::Property::MaskScaleY,
    platform::Property::MaskRotation,
};

// Valid just for properties inside the table: one beyond MaskRotation must be turned away by the
// calling method first, or the index runs past the array.
platform::Property displayProperty(TweenProperty property) { return kDisplayProperty[static_cast<size_t>(property)]; }

}  // namespace

// The world is a borrowed pointer and must outlive this target; the display object is kept alive
// by shared ownership.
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
    return object_->readProperty(displayProperty(property));
}

void VLDisplayTweenTarget::write(TweenProperty property, double value) {
    if (property == TweenProperty::Vx || property == TweenProperty::Vy) {
        if (world_ == nullptr || !world_->isValid(body_)) return;
        // The world takes both components at once, so the other one is read first: writing Vx = 10
        // to a velocity of (3, 5) gives (10, 5).
        platform::PhysicsPoint velocity = world_->linearVelocity(body_);
        (property == TweenProperty::Vx ? velocity.x : velocity.y) = value;
        world_->setLinearVelocity(body_, velocity.x, velocity.y);
        return;
    }
    if (property == TweenProperty::TargetX || property == TweenProperty::TargetY) return;
    object_->writeProperty(displayProperty(property), value);
}

double* VLDisplayTweenTarget::valueSlot(TweenProperty property) {
    if (static_cast<size_t>(property) >= std::size(kDisplayProperty)) return nullptr;  // velocity, joint target
    return object_->valueSlot(displayProperty(property));
}

double* VLDisplayTweenTarget::unitSlot(TweenProperty property) {
    if (static_cast<size_t>(property) >= std::size(kDisplayProperty)) return nullptr;
    return object_->unitValueSlot(displayProperty(property));
}

void VLDisplayTweenTarget::translate(double dx, double dy) { object_->translate(dx, dy); }

void VLDisplayTweenTarget::rotate(double degrees) { object_->rotate(degrees); }

}  // namespace vl
