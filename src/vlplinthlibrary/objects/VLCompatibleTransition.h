// VLCompatibleTransition: starts one tween for an owner that carries either
// the platform-backed tween controls (VLTransition, which every game object
// has) or the controls of the library's own tween engine. The standard
// contents use it for their open and close animations, with the ids
// "alphaTransition" and "scaleTransition" and the curve "outBack".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/objects/VLTransition.h"

namespace vl {

class VLTransitionControls;
class VLTransitionImproved;
class VLTweenTarget;

// The tween as both engines understand it. Properties by name: "x", "y",
// "width", "height", "xScale", "yScale", "alpha", "rotation".
struct VLCompatibleTweenParams {
    std::vector<std::pair<std::string, double>> values;
    double time = 500;
    double delay = 0;
    // A curve name; on the platform path it is replaced by the platform's
    // curve of that name (`curve`, null when the platform knows no such name).
    std::string transition;
    platform::easing::Curve curve = nullptr;
    std::function<void()> onComplete;
};

namespace VLCompatibleTransition {

// Through the platform-backed controls (`transitionTo`).
void performTransition(VLTransition& owner, std::shared_ptr<platform::PropertyTarget> object,
                       VLCompatibleTweenParams& params, std::optional<TransitionId> id = std::nullopt);
// Through the own engine's controls (`startTransition`); only text ids name a tween.
void performTransition(VLTransitionControls& owner, VLTransitionImproved& engine,
                       std::shared_ptr<VLTweenTarget> object, VLCompatibleTweenParams& params,
                       std::optional<std::string> id = std::nullopt);

}  // namespace VLCompatibleTransition

}  // namespace vl
