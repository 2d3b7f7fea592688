// DummyVLParse: the cloud backend's stand-in when the build has no backend
// plug-in (module "VLPluginWrappers.DummyVLParse"). Every operation is a
// no-op or a failure: set-up calls do nothing, reads answer nothing, and
// everything that would reach the backend (saves, queries, push channels,
// cloud functions, log-ins) calls its error callback with an empty record
// 500 ms later, never during the call.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/Timers.h"
#include "vlplinthlibrary/social/VLParse.h"

namespace vl {

class Context;

class DummyVLParse : public ParsePlugin, public std::enable_shared_from_this<DummyVLParse> {
public:
    explicit DummyVLParse(Context& context) : context_(context) {}
    ~DummyVLParse() override;

    std::string name() const override { return "DummyVLParse"; }
    void init(const std::string&, const std::string&) override {}
    void enableLocalDatastore() override {}
    void enableAutomaticUser() override {}
    std::shared_ptr<ParseInstallation> getCurrentInstallation() override;
    void subscribe(const std::string& channel, ParseCallbacks callbacks) override;
    void runCloud(const std::string& name, const nlohmann::json& params, ParseCallbacks callbacks) override;
    nlohmann::json currentUser() override { return nullptr; }
    bool hasLogInWithFacebook() const override { return true; }
    void logInWithFacebook(const nlohmann::json& params, ParseCallbacks callbacks) override;
    bool isLinked(const nlohmann::json&) override { return false; }
    void unlink(const nlohmann::json& params, ParseCallbacks callbacks) override;
    void facebookLogIn(const nlohmann::json& params, ParseCallbacks callbacks) override;
    // A query whose every page fails.
    std::shared_ptr<ParseQuery> newQuery(const std::string& className);

    // Calls `error` with an empty record 500 ms from now.
    void failLater(ParseCallbacks callbacks);

private:
    Context& context_;
    std::set<platform::TimerId> timers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
