// ObjectEvents: per-name listener lists with snapshot delivery.
#include "platform/display/ObjectEvents.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// Keeps listeners by event name and delivers events to them. Adding and removing go through two
// templates that compare shared pointers, so one function wrapped twice counts as two listeners.
// Adding creates the entry for a name, while the lookups never do. Delivery runs on a copy of the
// lists.
template <class T>
void addOnce(std::vector<T>& list, const T& listener) {
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

// At most one entry can match, as addOnce() lets no duplicate in; erase keeps the others in
// delivery order.
template <class T>
bool removeFrom(std::vector<T>& list, const T& listener) {
    auto found = std::find(list.begin(), list.end(), listener);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

void ObjectEvents::add(const std::string& name, const ObjectEventFunctionPtr& function) {
    addOnce(byName_[name].functions, function);
}

void ObjectEvents::add(const std::string& name, const ObjectEventListenerPtr& object) {
    addOnce(byName_[name].objects, object);
}

// An unknown name answers false before the end iterator could be dereferenced.
bool ObjectEvents::remove(std::string_view name, const ObjectEventFunctionPtr& function) {
    auto lists = byName_.find(name);
    return lists != byName_.end() && removeFrom(lists->second.functions, function);
}

bool ObjectEvents::remove(std::string_view name, const ObjectEventListenerPtr& object) {
    auto lists = byName_.find(name);
    return lists != byName_.end() && removeFrom(lists->second.objects, object);
}

bool ObjectEvents::dispatch(const std::string& name, const nlohmann::json& event) const {
    const Lists* lists = find(name);
    if (lists == nullptr) return false;
    // The copied pointers also keep a listener alive that removes itself while running. One
    // removed midway still gets this event; one added waits for the next.
    const Lists snapshot = *lists;  // listeners may change the lists meanwhile
    bool handled = false;
    // The call stands left of || so that it runs even when an earlier listener has handled the
    // event.
    for (const auto& function : snapshot.functions) handled = (*function)(event) || handled;
    for (const auto& object : snapshot.objects) handled = object->handleObjectEvent(name, event) || handled;
    return handled;
}

// This refers to the live list, so adding or removing listeners while iterating over it can
// invalidate the iteration.
const std::vector<ObjectEventFunctionPtr>& ObjectEvents::functions(std::string_view name) const {
    static const std::vector<ObjectEventFunctionPtr> kNone;
    const Lists* lists = find(name);
    return lists ? lists->functions : kNone;
}

const std::vector<ObjectEventListenerPtr>& ObjectEvents::objects(std::string_view name) const {
    static const std::vector<ObjectEventListenerPtr> kNone;
    const Lists* lists = find(name);
    return lists ? lists->objects : kNone;
}

const ObjectEvents::Lists* ObjectEvents::find(std::string_view name) const {
    auto lists = byName_.find(name);
    return lists == byName_.end() ? nullptr : &lists->second;
}

}  // namespace platform
