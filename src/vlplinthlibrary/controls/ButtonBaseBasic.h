// ButtonBaseBasic: the tinted button kind's look. One contents object (made
// by the caller's `contents` function, something that takes a fill tint) is
// tinted and scaled while pressed (0.75 grey, 0.9 by default) and set back
// when released (white, 1); both are absolute values, and no look is applied
// at construction. onEvent calls the onEvent of the object it is called for
// (a multi-state button's, when this is one of its states, else its own) and
// answers true. It adds no touch handling: ButtonBasic does.
#pragma once

#include <functional>
#include <memory>

#include "vlplinthlibrary/controls/VLButton.h"

namespace vl {

struct ButtonBasicLook {
    platform::Color color;
    double xScale = 1, yScale = 1;
};

struct ButtonBasicConfig {
    std::function<std::shared_ptr<platform::DisplayObject>(VLButtonGroup& button)> contents;  // required
    ButtonBasicLook pressedParams{{0.75f, 0.75f, 0.75f, 1}, 0.9, 0.9};
    ButtonBasicLook releasedParams{{1, 1, 1, 1}, 1, 1};
    VLButtonHook onPress, onRelease;
    VLButtonEventHook onEvent;
    std::optional<double> width, height;  // default: the contents' size
};

class ButtonBaseBasic : public VLButtonGroup {
public:
    static std::shared_ptr<ButtonBaseBasic> create(ButtonBasicConfig config);
    const std::shared_ptr<platform::DisplayObject>& contents() const { return contents_; }

private:
    ButtonBasicConfig kind_;
    std::shared_ptr<platform::DisplayObject> contents_;
};

}  // namespace vl
