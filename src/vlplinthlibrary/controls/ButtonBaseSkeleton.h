// ButtonBaseSkeleton: the skeleton button kind's look, played by the
// skeletal-animation runtime (reached by name as VLSkeleton; this game ships
// none, so until one is registered the button is an empty group with its
// configuration). Its looks play the animations "pressing" and "releasing"
// once, each followed by a looping "pressed" or "released" (unless
// dontLoopPressed / dontLoopReleased); the caller's own graphics hooks stay.
// The button is a game object with the skeleton as its child game object,
// and shows its released look when started. The caller gives the action
// hooks in the touch layer's names. ButtonSkeleton adds the touch layer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vlplinthlibrary/controls/VLButton.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

class Context;
class VLSkeletonObject;

// An animation state of the runtime: its animations and the hook run when one of them starts.
struct VLSkeletonAnimationState {
    std::vector<std::string> animations;
    std::function<void(VLSkeletonObject& skeleton, const std::string& animation)> onStart;
};

// The runtime's configuration; the skeleton button completes it from its defaults.
struct VLSkeletonConfig {
    std::map<std::string, VLSkeletonAnimationState> animationStates;
    std::vector<std::string> zIndex;  // drawing order of the animation states
    std::map<std::string, double> mixes;
    std::function<void(VLSkeletonObject& skeleton)> onGameObjectStart;
    std::map<std::string, std::string> extra;  // the runtime's own fields
};

// What the skeleton button needs of one skeleton of the runtime.
class VLSkeletonObject {
public:
    virtual ~VLSkeletonObject() = default;
    virtual std::shared_ptr<platform::Group> group() = 0;
    virtual std::shared_ptr<VLGameObject> gameObject() = 0;
    virtual double authoredWidth() const = 0;
    virtual double authoredHeight() const = 0;
    virtual void setAnimationByName(const std::string& name, bool loop) = 0;
    virtual void addAnimationByName(const std::string& name, bool loop) = 0;
};

// The runtime's `new`: the value (facet) of the module VLSkeleton.
struct VLSkeletonRuntime {
    virtual ~VLSkeletonRuntime() = default;
    virtual std::shared_ptr<VLSkeletonObject> newSkeleton(const VLSkeletonConfig& config) = 0;
};

struct ButtonSkeletonConfig {
    VLSkeletonConfig skeleton;  // completed from defaultSkeletonConfig where keys are missing
    VLGameObjectCallbacks gameObjectCallbacks;
    VLGameObjectNotifications gameObjectNotifications;
    VLButtonGraphics graphics;  // own hooks stay
    VLButtonAction action;      // in the touch layer's names
    bool dontLoopPressed = false, dontLoopReleased = false;
    std::optional<double> width, height;  // default: a quarter of the authored size
};

class ButtonBaseSkeleton : public VLButtonGroup {
public:
    static std::shared_ptr<ButtonBaseSkeleton> create(Context& context, ButtonSkeletonConfig config);
    // `button` receives the released look when the skeleton starts.
    static VLSkeletonConfig defaultSkeletonConfig(std::weak_ptr<ButtonBaseSkeleton> button = {});

    const std::shared_ptr<VLSkeletonObject>& skeleton() const { return skeleton_; }

private:
    void fillLooks(const ButtonSkeletonConfig& config);

    std::shared_ptr<VLSkeletonObject> skeleton_;
};

}  // namespace vl
