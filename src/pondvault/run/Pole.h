// Pole: the invisible rigid rod of the swing, laid from the mouth to the
// point where the tongue stuck and pivoted at both ends, so the mouth moves on
// a circle around the anchor point: the swing is a pendulum. The rod is 10
// wide and 10 longer than the distance between its ends (5 beyond each end),
// centred on their midpoint; its body has density 5 and meets nothing.
#pragma once

#include <memory>

#include "platform/display/Group.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {
class PhysicsWorld;
}
namespace vl {
class Context;
}

namespace pv {

struct PoleParams {
    double initialX = 0, initialY = 0;
    double finalX = 100, finalY = -100;
};

class Pole {
public:
    static std::shared_ptr<Pole> create(vl::Context& context, PoleParams params = {});
    ~Pole();

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    platform::BodyHandle body() const { return body_; }
    const PoleParams& ends() const { return params_; }
    double length() const { return length_; }  // of the rod: the distance between the ends plus 10

    // Pivots at the initial end, limited to 45 degrees either way.
    void attachInitialAnchorToObject(platform::BodyHandle object);
    // Pivots freely at the final end.
    void attachFinalAnchorToObject(platform::BodyHandle object);
    void detachInitialAnchorFromObject();
    void detachFinalAnchorFromObject();
    platform::JointHandle initialAnchorJoint() const { return initialAnchorJoint_; }
    platform::JointHandle finalAnchorJoint() const { return finalAnchorJoint_; }

private:
    Pole(platform::PhysicsWorld& world, PoleParams params) : world_(world), params_(params) {}

    platform::PhysicsWorld& world_;
    PoleParams params_;
    double length_ = 0;
    std::shared_ptr<platform::Group> group_;
    platform::BodyHandle body_;
    platform::JointHandle initialAnchorJoint_, finalAnchorJoint_;
};

// The rotation (degrees clockwise, 0 pointing up) of a line from one point to another.
double pointingRotation(double fromX, double fromY, double toX, double toY);

}  // namespace pv
