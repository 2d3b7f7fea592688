// VLDisplayTweenTarget: lets the library's tween engine drive a display
// object (position, size, scale, alpha, rotation and, for groups, the mask)
// and, when given, the linear velocity of its physics body. An object that
// was removed from its parent counts as gone, which ends its tweens.
#pragma once

#include <memory>

#include "platform/physics/PhysicsTypes.h"
#include "vlplinthlibrary/objects/VLTweenTarget.h"

namespace platform {
class DisplayObject;
class PhysicsWorld;
}  // namespace platform

namespace vl {

class VLDisplayTweenTarget : public VLTweenTarget {
public:
    explicit VLDisplayTweenTarget(std::shared_ptr<platform::DisplayObject> object,
                                  platform::PhysicsWorld* world = nullptr, platform::BodyHandle body = {});
    static std::shared_ptr<VLDisplayTweenTarget> of(std::shared_ptr<platform::DisplayObject> object) {
        return std::make_shared<VLDisplayTweenTarget>(std::move(object));
    }

    bool exists() const override;
    std::optional<double> read(TweenProperty property) const override;
    void write(TweenProperty property, double value) override;
    void translate(double dx, double dy) override;
    void rotate(double degrees) override;
    const platform::DisplayObject* displayObject() const override { return object_.get(); }
    double* valueSlot(TweenProperty property) override;
    double* unitSlot(TweenProperty property) override;

    const std::shared_ptr<platform::DisplayObject>& object() const { return object_; }

private:
    std::shared_ptr<platform::DisplayObject> object_;
    platform::PhysicsWorld* world_;
    platform::BodyHandle body_;
};

}  // namespace vl
