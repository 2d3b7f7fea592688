// VLTextInputSupport: what the text box and the text fields share: where a
// native input goes on the screen, drawings that pass their touches on to
// the touch area, the display and text input of the context.
#pragma once

#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "platform/native/TextInput.h"

namespace vl {

class Context;

// A box `width` x `height` centred on the content position of `origin`'s origin.
platform::ViewBounds centredViewBounds(const platform::DisplayObject& origin, double width, double height);
// Touches on `drawing` are handed to `target` and consumed.
void passTouchesTo(platform::DisplayObject& drawing, const std::weak_ptr<platform::DisplayObject>& target);
// The first `maxBytes` bytes of `text`.
std::string cutToBytes(const std::string& text, size_t maxBytes);
// Texts are edited by touch on every platform but Windows Phone.
bool editsByTouch(Context& context);
platform::Display& requireDisplay(Context& context, const char* module);
platform::TextInput& requireTextInput(Context& context, const char* module);

}  // namespace vl
