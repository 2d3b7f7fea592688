// Radar: a pointer circling the frog that points at one far-away object
// (a gem bug) with the object's picture inside. It grows and brightens as
// the object nears, and vanishes once the object is within `minDistance` or
// when nothing is loaded. A group with a dynamic sensor body so the run can
// pin it to the torso; its body weighs next to nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/physics/PhysicsTypes.h"

namespace vl {
class Context;
}

namespace pv {

struct RadarParams {
    double minDistance = 100, maxDistance = 1000;
    double minAlpha = 0, maxAlpha = 1;
    double minScale = 0, maxScale = 1;
    double radius = 100;
};

// The pointer's look for a distance: alpha and scale.
struct RadarLook {
    double alpha, scale;
};
RadarLook radarLook(const RadarParams& params, double distance);

class Radar {
public:
    static std::shared_ptr<Radar> create(vl::Context& context, RadarParams params = {});
    ~Radar();

    const std::shared_ptr<platform::Group>& group() const { return group_; }
    const std::shared_ptr<platform::Group>& imageGroup() const { return imageGroup_; }
    const std::shared_ptr<platform::Image>& objectImage() const { return objectImage_; }
    const std::shared_ptr<platform::DisplayObject>& object() const { return object_; }
    platform::BodyHandle body() const { return body_; }
    const RadarParams& params() const { return params_; }

    void loadObject(std::string_view objectType, std::shared_ptr<platform::DisplayObject> object);
    void unloadObject();
    void update();

private:
    Radar(vl::Context& context, RadarParams params);

    vl::Context& context_;
    RadarParams params_;
    std::shared_ptr<platform::Group> group_, imageGroup_;
    std::shared_ptr<platform::Image> objectImage_;
    std::shared_ptr<platform::DisplayObject> object_;
    platform::BodyHandle body_;
};

}  // namespace pv
