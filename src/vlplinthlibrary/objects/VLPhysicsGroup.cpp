// VLPhysicsGroup: moving the group moves its children (see the header).
#include "vlplinthlibrary/objects/VLPhysicsGroup.h"

namespace vl {

void VLPhysicsGroup::setX(double value) {
    const double shift = value - virtualX_;
    for (const auto& child : children()) child->setX(child->x() + shift);
    virtualX_ = value;
}

void VLPhysicsGroup::setY(double value) {
    const double shift = value - virtualY_;
    for (const auto& child : children()) child->setY(child->y() + shift);
    virtualY_ = value;
}

platform::Matrix VLPhysicsGroup::childOffset() const {
    // localTransform() is built from the virtual x and y; this turns it into
    // the transform at the real position.
    const platform::Matrix used = platform::Matrix::compose(x(), y(), rotation(), xScale(), yScale());
    const platform::Matrix real = platform::Matrix::compose(realX(), realY(), rotation(), xScale(), yScale());
    return used.inverse() * real * Group::childOffset();
}

}  // namespace vl
