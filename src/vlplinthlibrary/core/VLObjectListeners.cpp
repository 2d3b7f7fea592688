// VLObjectListeners: queries over a display object's event listener lists.
#include "vlplinthlibrary/core/VLObjectListeners.h"

#include <algorithm>

namespace vl {

namespace {

// Answers which listeners an event name has on a display object by reading three separate lists
// afresh on each call: event functions, listener objects and listener ids. The queries only read
// the object and keep no state between calls.
template <class T>
bool listHolds(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool hasListenerForEvent(const platform::DisplayObject& object, std::string_view name) {
    return !object.events().functions(name).empty() || !object.events().objects(name).empty() ||
           !object.listenerIds(name).empty();
}

bool isListenerOnObject(const platform::DisplayObject& object, std::string_view name, const ObjectListener& listener) {
    if (const auto* function = std::get_if<platform::ObjectEventFunctionPtr>(&listener)) {
        return listHolds(object.events().functions(name), *function);
    }
    if (const auto* id = std::get_if<platform::ListenerId>(&listener)) return listHolds(object.listenerIds(name), *id);
    // With functions and ids handled above, std::get expects a listener object here. A further
    // alternative added to ObjectListener needs its own branch before this line, or std::get
    // throws std::bad_variant_access.
    return listHolds(object.events().objects(name), std::get<platform::ObjectEventListenerPtr>(listener));
}

std::vector<ObjectListener> getListenersForEvent(const platform::DisplayObject& object, std::string_view name) {
    std::vector<ObjectListener> listeners;
    for (const auto& function : object.events().functions(name)) listeners.emplace_back(function);
    for (platform::ListenerId id : object.listenerIds(name)) listeners.emplace_back(id);
    for (const auto& listener : object.events().objects(name)) listeners.emplace_back(listener);
    return listeners;
}

}  // namespace vl
