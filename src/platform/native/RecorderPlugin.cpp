// RecorderPlugin: a recording, scriptable stand-in for a native plug-in.
#include "platform/native/RecorderPlugin.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace platform {

RecorderPlugin::RecorderPlugin(std::string name, Runtime* runtime)
    : name_(std::move(name)), runtime_(runtime), alive_(std::make_shared<bool>(true)) {}

RecorderPlugin::~RecorderPlugin() = default;

nlohmann::json RecorderPlugin::call(std::string_view function, nlohmann::json args) {
    calls_.push_back({std::string(function), args});

    nlohmann::json result;
    if (auto once = onceAnswers_.find(function); once != onceAnswers_.end() && !once->second.empty()) {
        result = std::move(once->second.front());
        once->second.pop_front();
    } else if (auto standing = answers_.find(function); standing != answers_.end()) {
        result = standing->second;
    } else if (auto handler = handlers_.find(function); handler != handlers_.end()) {
        result = handler->second(args);
    }

    auto [first, last] = triggers_.equal_range(function);
    std::vector<Trigger> fired;
    for (auto it = first; it != last; ++it) fired.push_back(it->second);
    for (Trigger& trigger : fired) {
        if (runtime_) {
            std::weak_ptr<bool> alive = alive_;
            runtime_->post([this, alive, trigger] {
                if (alive.lock()) fire(trigger.callbackName, trigger.event);
            });
        } else {
            fire(trigger.callbackName, trigger.event);
        }
    }
    return result;
}

void RecorderPlugin::answer(std::string function, nlohmann::json result) { answers_[std::move(function)] = std::move(result); }

void RecorderPlugin::answerOnce(std::string function, nlohmann::json result) {
    onceAnswers_[std::move(function)].push_back(std::move(result));
}

void RecorderPlugin::handle(std::string function, std::function<nlohmann::json(const nlohmann::json&)> handler) {
    handlers_[std::move(function)] = std::move(handler);
}

void RecorderPlugin::setCallback(std::string callbackName, PluginCallback callback) {
    callbacks_[std::move(callbackName)] = std::move(callback);
}

bool RecorderPlugin::hasCallback(std::string_view callbackName) const {
    auto found = callbacks_.find(callbackName);
    return found != callbacks_.end() && found->second;
}

bool RecorderPlugin::fire(std::string_view callbackName, const nlohmann::json& event) {
    auto found = callbacks_.find(callbackName);
    if (found == callbacks_.end() || !found->second) return false;
    PluginCallback callback = found->second;  // it may replace itself
    callback(event);
    return true;
}

void RecorderPlugin::fireOnCall(std::string function, std::string callbackName, nlohmann::json event) {
    triggers_.emplace(std::move(function), Trigger{std::move(callbackName), std::move(event)});
}

size_t RecorderPlugin::callCount(std::string_view function) const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [function](const NativeCall& call) { return call.name == function; }));
}

nlohmann::json RecorderPlugin::lastArgs(std::string_view function) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->name == function) return it->args;
    }
    return nullptr;
}

nlohmann::json RecorderPlugin::log() const {
    nlohmann::json list = nlohmann::json::array();
    for (const NativeCall& call : calls_) list.push_back({{"function", call.name}, {"args", call.args}});
    return list;
}

}  // namespace platform
