// VLWPWrappers: the bridge protocol to the native side of the second phone
// platform. Every bridge operation is a named runtime event on the global
// dispatcher; the native listener runs inside the dispatch and its answer is
// the dispatch's result, so answers are synchronous. Callbacks from the
// native side are runtime events the bridge listens for. A bridge never
// queues, retries or times out an event: callers keep their own time-outs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

class VLWPWrappers {
public:
    using Callback = std::function<void(const nlohmann::json& event)>;

    explicit VLWPWrappers(Context& context);

    // Dispatches {name, fields...} and answers the native side's answer, or
    // null when nothing handles the event.
    nlohmann::json send(std::string_view name, const nlohmann::json& fields = nlohmann::json::object()) const;
    // Hands every event of `name` to `callback` for as long as this bridge
    // lives (the rest of the run for the library's bridges). Registering
    // again adds a further listener; both are called.
    void listen(const std::string& name, Callback callback);
    // The native side's listener answer: `answer` is what the dispatch
    // returns to the native side.
    void answer(const std::string& name, std::function<nlohmann::json(const nlohmann::json& event)> callback);

    Context& context() const { return context_; }

private:
    Context& context_;
    std::vector<platform::ScopedListener> listeners_;
};

}  // namespace vl
