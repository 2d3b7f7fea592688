// VLButtonCollection: a control made of buttons of its own (state buttons,
// radio buttons, tab views, directional pads) lists them, so that letting go
// of the control (depressButton) lets go of each of them.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vl {

class VLButtonCollection {
public:
    virtual ~VLButtonCollection() = default;
    // The buttons in their order; none where the control made none.
    virtual std::vector<std::shared_ptr<platform::DisplayObject>> buttonObjects() const = 0;
};

// The collection's buttons, whatever type it holds them as.
template <class Buttons>
std::vector<std::shared_ptr<platform::DisplayObject>> buttonObjectsOf(const Buttons& buttons) {
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    for (const auto& button : buttons) {
        if constexpr (requires { button.second; }) {
            if (button.second) objects.push_back(button.second);
        } else {
            if (button) objects.push_back(button);
        }
    }
    return objects;
}

}  // namespace vl
