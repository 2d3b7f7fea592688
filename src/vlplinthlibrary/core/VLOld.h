// VLOld: the platform functions that the library replaced, kept unchanged
// (the field `old` of the global table `VL`): the display's own values, the
// web pop-up's show and cancel, and the activity indicator. Replacing modules
// store the original here before putting theirs in place.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

struct WebPopupRequest {
    double x = 0, y = 0, width = 0, height = 0;
    std::string url;
};

struct VLOld {
    explicit VLOld(Context&) {}

    // The platform display (not the proxy): its own content size and origin.
    std::function<DisplayValues()> display;
    std::function<void(const WebPopupRequest&)> showWebPopup;
    std::function<void()> cancelWebPopup;
    std::function<void(bool)> setActivityIndicator;
};

}  // namespace vl
