// VLShare: shares a message, a link and an image through what the device
// offers: the system share sheet on iOS 7 and later, the social pop-up on
// Android (on the desktop a panel naming what would be shared), the second
// phone platform's share bridge, and elsewhere a post on the social network
// through VLFB with an alert telling how it went. The work starts on the next
// timer tick, so the caller returns at once.
#pragma once

#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Timers.h"

namespace vl {

class Context;

// The second phone platform's native share sheet ("VLWPWrappers.WPShareWrapper").
struct ShareBridge {
    virtual ~ShareBridge() = default;
    virtual void share(const std::string& platformName, const nlohmann::json& params) = 0;
};

class VLShare {
public:
    static constexpr const char* kConfigName = "VLShareConfig";
    static constexpr const char* kDefaultLink = "https://www.velmogames.com";

    explicit VLShare(Context& context);
    ~VLShare();
    VLShare(const VLShare&) = delete;
    VLShare& operator=(const VLShare&) = delete;

    // `params`: {"requestParams": {message, messageOptions, image {filename,
    // baseDir}, url or link, caption, appName, serviceName, hashtags}}. The
    // share runs on the next frame, after localisation; a request without a
    // text message and without an image record, or with an image record
    // lacking its fields, then stops with its assertion, reported as an
    // unhandled error, and shares nothing.
    void share(const nlohmann::json& params);

private:
    void shareNow(nlohmann::json request);
    void postOnSocialNetwork(const nlohmann::json& request);
    void showResult(const nlohmann::json& event);

    Context& context_;
    std::set<platform::TimerId> timers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vl
