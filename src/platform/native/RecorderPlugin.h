// RecorderPlugin: the fake native plug-in of tests. It records every call
// with its arguments as a json record, answers results given in advance, and
// fires scripted callbacks (the listeners a plug-in keeps, such as the one
// handed to its init) either when the test says so or when a given function
// is called. Tests of analytics, ads and social plug-ins register it in the
// PluginRegistry under the plug-in's name; a fake with a typed interface
// derives from both that interface and RecorderPlugin and forwards each
// member to call().
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Plugins.h"
#include "platform/native/NativeMode.h"

namespace platform {

class Runtime;

using PluginCallback = std::function<void(const nlohmann::json& event)>;

class RecorderPlugin : public Plugin {
public:
    // With a runtime, callbacks fired by a call arrive on a later frame (as a
    // real plug-in's would); without one they run at once, after the call
    // is recorded.
    explicit RecorderPlugin(std::string name, Runtime* runtime = nullptr);
    ~RecorderPlugin() override;

    std::string name() const override { return name_; }

    // Records the call and answers: the next one-time answer of `function`,
    // else its standing answer, else its handler's, else null.
    nlohmann::json call(std::string_view function, nlohmann::json args = nlohmann::json::array());

    // --- scripting ---
    void answer(std::string function, nlohmann::json result);      // every call
    void answerOnce(std::string function, nlohmann::json result);  // the next call only
    void handle(std::string function, std::function<nlohmann::json(const nlohmann::json& args)> handler);
    // Keeps a callback the code under test handed over (e.g. init's listener).
    void setCallback(std::string callbackName, PluginCallback callback);
    bool hasCallback(std::string_view callbackName) const;
    // Fires a kept callback now; false when none is kept under that name.
    bool fire(std::string_view callbackName, const nlohmann::json& event);
    // Whenever `function` is called, fire `callbackName` with `event`.
    void fireOnCall(std::string function, std::string callbackName, nlohmann::json event);

    // --- inspection ---
    const std::vector<NativeCall>& calls() const { return calls_; }
    size_t callCount(std::string_view function) const;
    // Arguments of the latest call of `function`, or null.
    nlohmann::json lastArgs(std::string_view function) const;
    // {"function", "args"} of every call, in order, for one equality check.
    nlohmann::json log() const;
    void clearCalls() { calls_.clear(); }

private:
    struct Trigger {
        std::string callbackName;
        nlohmann::json event;
    };

    std::string name_;
    Runtime* runtime_;
    std::vector<NativeCall> calls_;
    std::map<std::string, nlohmann::json, std::less<>> answers_;
    std::map<std::string, std::deque<nlohmann::json>, std::less<>> onceAnswers_;
    std::map<std::string, std::function<nlohmann::json(const nlohmann::json&)>, std::less<>> handlers_;
    std::map<std::string, PluginCallback, std::less<>> callbacks_;
    std::multimap<std::string, Trigger, std::less<>> triggers_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
