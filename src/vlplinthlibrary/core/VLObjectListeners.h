// VLObjectListeners: looks at the listeners of named events registered on a
// display object: its function listeners (named-event functions and the
// touch, tap and finalize listeners, which the display keeps apart and
// names by their ids) and its listener objects.
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vl {

// A listener as registered: a function, a listener object, or the id of a
// touch, tap or finalize listener.
using ObjectListener =
    std::variant<platform::ObjectEventFunctionPtr, platform::ObjectEventListenerPtr, platform::ListenerId>;

// True when at least one listener of any kind is registered for `name`.
bool hasListenerForEvent(const platform::DisplayObject& object, std::string_view name);
// A function or an id is looked for among the function listeners, an object
// among the listener objects.
bool isListenerOnObject(const platform::DisplayObject& object, std::string_view name, const ObjectListener& listener);
// A new list: the function listeners of `name` (named-event functions, then
// the ids of touch, tap or finalize listeners), then its listener objects.
std::vector<ObjectListener> getListenersForEvent(const platform::DisplayObject& object, std::string_view name);

}  // namespace vl
