// VLObjectListeners: looks at the listeners of named events registered on a
// display object (its function listeners and its listener objects).
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vl {

// A listener as registered: a function or a listener object.
using ObjectListener = std::variant<platform::ObjectEventFunctionPtr, platform::ObjectEventListenerPtr>;

// True when at least one listener of either kind is registered for `name`.
bool hasListenerForEvent(const platform::DisplayObject& object, std::string_view name);
// A function is looked for among the function listeners, an object among
// the listener objects.
bool isListenerOnObject(const platform::DisplayObject& object, std::string_view name, const ObjectListener& listener);
// A new list: the function listeners of `name`, then its listener objects.
std::vector<ObjectListener> getListenersForEvent(const platform::DisplayObject& object, std::string_view name);

}  // namespace vl
