// ObjectEvents: the listeners of named events registered on one display
// object, kept per event name in two lists: plain functions and listener
// objects. Listeners may be added or removed while an event is delivered:
// the delivery works on the lists as they were when it began.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// A function listener; its identity is the shared pointer, so it can be
// looked up and removed again. Answers whether it handled the event.
using ObjectEventFunction = std::function<bool(const nlohmann::json& event)>;
using ObjectEventFunctionPtr = std::shared_ptr<const ObjectEventFunction>;

inline ObjectEventFunctionPtr makeObjectEventFunction(ObjectEventFunction function) {
    return std::make_shared<const ObjectEventFunction>(std::move(function));
}

// A listener object: gets every event it is registered for, with its name.
class ObjectEventListener {
public:
    virtual ~ObjectEventListener() = default;
    virtual bool handleObjectEvent(const std::string& name, const nlohmann::json& event) = 0;
};
using ObjectEventListenerPtr = std::shared_ptr<ObjectEventListener>;

class ObjectEvents {
public:
    // Adding a listener already registered for that name changes nothing.
    void add(const std::string& name, const ObjectEventFunctionPtr& function);
    void add(const std::string& name, const ObjectEventListenerPtr& object);
    bool remove(std::string_view name, const ObjectEventFunctionPtr& function);
    bool remove(std::string_view name, const ObjectEventListenerPtr& object);

    // Delivers to the functions, then to the objects, in the order they were
    // added; true when one of them answered true.
    bool dispatch(const std::string& name, const nlohmann::json& event) const;

    const std::vector<ObjectEventFunctionPtr>& functions(std::string_view name) const;
    const std::vector<ObjectEventListenerPtr>& objects(std::string_view name) const;

private:
    struct Lists {
        std::vector<ObjectEventFunctionPtr> functions;
        std::vector<ObjectEventListenerPtr> objects;
    };
    const Lists* find(std::string_view name) const;

    std::map<std::string, Lists, std::less<>> byName_;
};

}  // namespace platform
