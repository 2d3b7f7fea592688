// VLPhysicsGroup: a display group whose position is virtual. Assigning x (or
// y) shifts every direct child by the change instead of moving the group, so
// children carrying physics bodies, which live in world coordinates, stay in
// step with what is drawn. Reading x or y gives the value last assigned (0
// before the first assignment); the group's drawn position never changes
// through them (realX / realY are the drawn position). A child that is itself
// a physics group passes the shift on to its own children.
#pragma once

#include <memory>

#include "platform/display/Group.h"

namespace vl {

class VLPhysicsGroup : public platform::Group {
public:
    static std::shared_ptr<VLPhysicsGroup> newGroup() { return std::make_shared<VLPhysicsGroup>(); }

    double x() const override { return virtualX_; }
    void setX(double value) override;
    double y() const override { return virtualY_; }
    void setY(double value) override;

    double realX() const { return platform::DisplayObject::x(); }
    double realY() const { return platform::DisplayObject::y(); }
    void setRealPosition(double x, double y) { platform::DisplayObject::setX(x), platform::DisplayObject::setY(y); }

    // Undoes the virtual position in the drawn transform, so the group is
    // drawn (and hit) at its real position.
    platform::Matrix childOffset() const override;
    bool offsetsChildren() const override { return true; }
    // x and y shift the children: never written directly.
    double* valueSlot(platform::Property property) override {
        if (property == platform::Property::X || property == platform::Property::Y) return nullptr;
        return platform::Group::valueSlot(property);
    }

private:
    double virtualX_ = 0, virtualY_ = 0;
};

}  // namespace vl
