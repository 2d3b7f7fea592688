// DummyOmniata: a small HTTP client of the Omniata web API that takes the
// Omniata plug-in's place on the simulator in debug builds. Events go out as
// GET "/event" with every parameter in the query; the channel is read with
// GET "/channel". The addresses come from the configuration VLOmniataSimulatorConfig
// ({"eventBaseUrl", "channelBaseUrl"}); without them nothing is sent.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/analytics/VLNativeCalls.h"

namespace vl {

class Context;

struct DummyOmniataParams {
    // When absent, read from the configuration file.
    std::optional<std::string> eventBaseUrl;
    std::optional<std::string> channelBaseUrl;
};

class DummyOmniata : public VLNativeCalls {
public:
    static constexpr const char* kConfigName = "VLOmniataSimulatorConfig";

    DummyOmniata(Context& context, DummyOmniataParams params = {});
    ~DummyOmniata() override;

    // The seven operations by name: init, track, trackLoad, trackRevenue,
    // channel, setChannelCallback, enablePushNotifications.
    nlohmann::json call(std::string_view function, nlohmann::json args) override;
    // The channel handler is kept under any name (it is the only callback).
    void setCallback(std::string callbackName, Callback callback) override;

    void init(const std::string& apiKey, const std::string& userId, const std::string& org);
    void track(const std::string& eventName, const std::string& encodedParameters);
    void channel(const nlohmann::json& channelId);

    // The address without its api_key parameter, as printed.
    static std::string withoutApiKey(const std::string& url);

private:
    void print(const std::string& line) const;
    void answerChannel(const nlohmann::json& content);
    void get(const std::string& url, std::function<void(bool ok, const std::string& body)> done);

    Context& context_;
    DummyOmniataParams params_;
    std::optional<std::string> apiKey_;
    std::optional<std::string> userId_;
    std::optional<std::string> org_;
    Callback channelHandler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
