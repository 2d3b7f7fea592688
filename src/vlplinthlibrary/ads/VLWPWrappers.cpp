// VLWPWrappers: sending bridge events and keeping the bridge's listeners.
#include "vlplinthlibrary/ads/VLWPWrappers.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Turns bridge operations into runtime events and back. Outgoing calls dispatch a record and
// return the listeners' answer, while incoming registrations are kept in listeners_, with listen()
// built on answer().
VLWPWrappers::VLWPWrappers(Context& context) : context_(context) {}

nlohmann::json VLWPWrappers::send(std::string_view name, const nlohmann::json& fields) const {
    nlohmann::json record = fields.is_object() ? fields : nlohmann::json::object();
    // Written last, so a "name" among the caller's fields is overwritten.
    record["name"] = std::string(name);
    return context_.runtime().events().dispatch(name, record);
}

void VLWPWrappers::listen(const std::string& name, Callback callback) {
    // Returning null marks the event as heard but not answered.
    answer(name, [callback = std::move(callback)](const nlohmann::json& event) {
        if (callback) callback(event);
        return nlohmann::json();
    });
}

void VLWPWrappers::answer(const std::string& name, std::function<nlohmann::json(const nlohmann::json& event)> callback) {
    auto& events = context_.runtime().events();
    listeners_.emplace_back(events, events.addListener(name, [callback = std::move(callback)](const platform::Event& event) {
        nlohmann::json result = callback(event.data);
        // A null result leaves the event's answer untouched, so a listener that only listens does
        // not erase one set by another.
        if (!result.is_null()) event.answer = std::move(result);
    }));
}

}  // namespace vl
