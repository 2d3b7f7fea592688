// VLTextInputSupport: shared pieces of the text box and the text fields.
#include "vlplinthlibrary/presentation/VLTextInputSupport.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"

namespace vl {

// Helpers that place a native input, route touches and fetch platform services from the context.
// Bounds are in content coordinates and describe the moment of the call, so an input does not
// follow an object that moves later: a centre of (160, 100) with size 100 x 24 gives left 110 and
// top 88. The two require functions throw instead of returning null, so callers use the reference
// unchecked.
platform::ViewBounds centredViewBounds(const platform::DisplayObject& origin, double width, double height) {
    const platform::Point centre = origin.localToContent(0, 0);
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

void passTouchesTo(platform::DisplayObject& drawing, const std::weak_ptr<platform::DisplayObject>& target) {
    drawing.addTouchListener([target](const platform::TouchEvent& event) {
        // The target is held weakly, so a drawing does not keep it alive. A touch is consumed even
        // when the target is gone.
        if (auto area = target.lock()) area->dispatchTouch(event);
        return true;
    });
}

std::string cutToBytes(const std::string& text, size_t maxBytes) {
    return text.size() > maxBytes ? text.substr(0, maxBytes) : text;
}

bool editsByTouch(Context& context) {
    const auto* device = context.find<VLDevices>();
    // A context without device information counts as editable by touch.
    return device == nullptr || !device->winphone;
}

platform::Display& requireDisplay(Context& context, const char* module) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) throw Error(std::string(module) + " : new - a display is required");
    return *display;
}

platform::TextInput& requireTextInput(Context& context, const char* module) {
    auto* input = context.find<platform::TextInput>();
    if (input == nullptr) throw Error(std::string(module) + " : new - the platform's text input is required");
    return *input;
}

}  // namespace vl
