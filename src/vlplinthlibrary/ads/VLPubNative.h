// VLPubNative: the PubNative adapter ("pubnative"), the network of native
// ads. It asks the PubNative API client for one ad with the parameters
// configured for the screen that wants it, hands that ad to the native-ad
// manager, and later turns it into a display object showing the ad's icon at
// the screen's icon size. The client is always there: its endpoint comes from
// the configuration module "VLPubNativeConfig" (`url`, https or this
// machine's loopback); without one every request answers "no ad".
//
// networkParams: `app_token` (text, required) and `screens` {screen name ->
// {`icon_size` {`width`, `height`} in content units, `parameters` {request
// parameter -> value}}}.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/ads/NetworkModule.h"

namespace platform {
class Image;
}  // namespace platform

namespace platform::vendors {
class PubNativeAd;
class PubNativeClient;
class PubNativeRequest;
}  // namespace platform::vendors

namespace vl {
class Context;
}

namespace vl::ads {

// A prepared native ad: `screen`, `data["image"]` (the icon's file name in
// the caches directory) and the client's ad.
struct VLPubNativeObject : AdObject {
    std::shared_ptr<platform::vendors::PubNativeAd> ad;
};

// What createNative answers: a group holding the ad's icon; open() opens
// the ad's target outside the app.
class VLPubNativeView : public platform::Group {
public:
    explicit VLPubNativeView(std::shared_ptr<platform::vendors::PubNativeAd> ad) : ad_(std::move(ad)) {}
    const std::shared_ptr<platform::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<platform::Image> image) { image_ = std::move(image); }
    bool open() const;

private:
    std::shared_ptr<platform::vendors::PubNativeAd> ad_;
    std::shared_ptr<platform::Image> image_;
};

class VLPubNative : public NetworkModule {
public:
    static constexpr const char* kConfigName = "VLPubNativeConfig";
    static constexpr const char* kDefaultBannerSize = "1200x627";

    explicit VLPubNative(Context& context);
    ~VLPubNative() override;

    // Callbacks are ignored. Throws when `app_token` is not a text.
    bool init(const nlohmann::json& networkParams, std::string_view kind, const AdCallbacks& callbacks) override;
    void prepareNative(const std::string& screen, AdAnswer answer) override;
    std::shared_ptr<platform::DisplayObject> createNative(const AdObjectPtr& object, const std::string& screen,
                                                          const nlohmann::json& params) override;

    bool isInitialized() const { return initialized_; }
    const platform::vendors::PubNativeClient& client() const { return *client_; }

private:
    // The screen's configuration; an empty record when it is not configured.
    nlohmann::json screenConfiguration(const std::string& screen) const;
    // The request's fixed parameters: the app, the bundle, one ad, the device.
    void addAppParameters(platform::vendors::PubNativeRequest& request);
    void answerLater(AdAnswer answer);
    void answer(const AdAnswer& answer, bool success, const AdObjectPtr& object);

    Context& context_;
    std::shared_ptr<platform::vendors::PubNativeClient> client_;
    nlohmann::json config_ = nlohmann::json::object();
    bool initialized_ = false;
};

}  // namespace vl::ads
