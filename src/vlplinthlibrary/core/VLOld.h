// VLOld: the platform functions that the library replaced, kept unchanged
// (the field `old` of the global table `VL`): the display's own values, the
// web pop-up's show and cancel, the activity indicator and the tween
// facility's operations. Replacing modules store the original here before
// putting theirs in place.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

struct WebPopupRequest {
    double x = 0, y = 0, width = 0, height = 0;
    std::string url;
};

// A cross-dissolve's two tweens: the source fading out, the destination in.
struct DissolveTweens {
    platform::TweenHandle out, in;
};

using TweenStart = std::function<platform::TweenHandle(std::shared_ptr<platform::PropertyTarget>, platform::TweenParams)>;
using TweenDissolve = std::function<DissolveTweens(std::shared_ptr<platform::PropertyTarget> source,
                                                   std::shared_ptr<platform::PropertyTarget> destination,
                                                   double durationMs, double delayMs)>;

struct VLOld {
    explicit VLOld(Context&) {}

    // The platform display (not the proxy): its own content size and origin.
    std::function<DisplayValues()> display;
    std::function<void(const WebPopupRequest&)> showWebPopup;
    std::function<void()> cancelWebPopup;
    std::function<void(bool)> setActivityIndicator;
    // The tween facility's tween towards values, from values, cross-dissolve
    // and cancel, unrecorded.
    TweenStart transitionTo;
    TweenStart transitionFrom;
    TweenDissolve transitionDissolve;
    std::function<void(const platform::TweenHandle&)> transitionCancel;
};

}  // namespace vl
