// VLPubNative: the PubNative adapter (see the header).
#include "vlplinthlibrary/ads/VLPubNative.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/display/Display.h"
#include "platform/display/Image.h"
#include "platform/display/Renderer.h"
#include "platform/native/NativeUi.h"
#include "platform/vendors/PubNativeClient.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/ads/NetworkLoader.h"
#include "vlplinthlibrary/core/VLBuildSettingsInfo.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLNativeInfo.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl::ads {

using nlohmann::json;

namespace {

// Connects the PubNative client to the native-ad interface: init stores the parameters,
// prepareNative requests one ad for a screen and answers with an object holding it, and
// createNative later turns that object into a view of its icon. Both steps need the screen's
// icon_size; without it the first answers failure and the second returns null. Failures known
// before anything is sent are answered from a zero-delay timer, so callers get them only after
// prepareNative has returned. Every answer goes through answer(), which accepts an empty callback
// and runs the others inside safeCall.
const std::string kLogPrefix = "VLAds :: VLPubNative :: ";

// The request value of a configured parameter: texts as they are, numbers
// and flags as their text; anything else has no value (and is not sent).
std::optional<std::string> parameterValue(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number()) {
        const double number = value.get<double>();
        // Whole numbers lose their decimal form, so 2.0 becomes "2" while 2.5 stays "2.5". The
        // bound is tested before the cast and keeps it within the range of long long.
        if (number == std::floor(number) && std::fabs(number) < 1e15) return fmt::format("{}", static_cast<long long>(number));
        return fmt::format("{}", number);
    }
    return std::nullopt;
}

// The icon's configured {width, height}, when both are numbers.
std::optional<std::pair<double, double>> iconSize(const json& screen) {
    auto size = screen.find("icon_size");
    if (size == screen.end() || !size->is_object()) return std::nullopt;
    auto width = size->find("width");
    auto height = size->find("height");
    if (width == size->end() || height == size->end() || !width->is_number() || !height->is_number()) return std::nullopt;
    return std::make_pair(width->get<double>(), height->get<double>());
}

// The endpoint of the configuration, when it is one the client may ask.
std::string configuredEndpoint(Context& context) {
    const json config = configurationModule(context, VLPubNative::kConfigName);
    const std::string url = textField(config, "url");
    // An empty url is returned without a warning, since leaving it out is a valid setup; only a
    // refused address is logged.
    if (url.empty() || isTrustedLocation(url)) return url;
    printLine(context, kLogPrefix + "Warning :: the ad server must be an https address; no ads are requested");
    return {};
}

}  // namespace

// A view made without an ad answers false, as does an ad that could not be opened.
bool VLPubNativeView::open() const { return ad_ && ad_->open(); }

VLPubNative::VLPubNative(Context& context) : context_(context) {
    platform::vendors::PubNativeClientParams params;
    params.endpoint = configuredEndpoint(context);
    params.http = context.http();
    // The opener looks the native UI up when an ad is opened; none: nothing opens.
    params.openUrl = [&context](const std::string& url) {
        auto* ui = context.find<platform::NativeUi>();
        return ui != nullptr && ui->openURL(url);
    };
    // The client keeps openUrl, which refers to the context, so the context has to outlive the
    // client.
    client_ = platform::vendors::PubNativeClient::create(context.runtime(), context.files(), std::move(params));
}

VLPubNative::~VLPubNative() = default;

bool VLPubNative::init(const json& networkParams, std::string_view, const AdCallbacks&) {
    // A repeated init succeeds but keeps the first parameters; the new ones are not looked at.
    if (initialized_) return true;
    json config = networkParams.is_object() ? networkParams : json::object();
    // Missing or malformed screens become an empty object, so later lookups find no screen instead
    // of failing on the type.
    if (!config.contains("screens") || !config["screens"].is_object()) config["screens"] = json::object();
    if (!config.contains("app_token") || !config["app_token"].is_string()) throw Error("PubNative: app_token missing");
    // Stored only after the checks: when the token is missing, the throw leaves the adapter
    // uninitialised and a later init can still succeed.
    config_ = std::move(config);
    initialized_ = true;
    return true;
}

json VLPubNative::screenConfiguration(const std::string& screen) const {
    // Relies on init having put screens in place, because the const operator[] must not be given a
    // missing key.
    const json& screens = config_["screens"];
    auto found = screens.find(screen);
    return found != screens.end() && found->is_object() ? *found : json::object();
}

void VLPubNative::addAppParameters(platform::vendors::PubNativeRequest& request) {
    request.setParameter("app_token", config_["app_token"].get<std::string>());
    // find only looks the module up, so it is loaded first; if it is still not there, bundle_id is
    // set without a value.
    context_.get<VLModuleRegistry>().load(libPathOf(context_) + "VLBuildSettingsInfo");
    const auto* build = context_.find<VLBuildSettingsInfo>();
    request.setParameter("bundle_id", build ? build->bundleId : std::nullopt);
    // One is enough, as prepareNative uses just the first ad of the answer.
    request.setParameter("ad_count", "1");
    const auto* device = context_.find<platform::DeviceInfo>();
    if (device != nullptr && device->isAndroid)
        request.setParameter("android_advertiser_id", context_.get<VLNativeInfo>().getAdvertisingId());
}

void VLPubNative::prepareNative(const std::string& screen, AdAnswer answer) {
    if (!initialized_) {
        answerLater(std::move(answer));
        return;
    }
    platform::vendors::PubNativeRequest request = client_->newRequest();
    addAppParameters(request);
    const json screenConfig = screenConfiguration(screen);
    const auto icon = iconSize(screenConfig);
    // Nothing has been sent at this point; the request that was built is simply dropped.
    if (!icon) {
        answerLater(std::move(answer));
        return;
    }
    const json parameters = screenConfig.value("parameters", json::object());
    if (parameters.is_object()) {
        for (const auto& [name, value] : parameters.items()) request.setParameter(name, parameterValue(value));
    }
    // The default applies when the key is absent, not when its value is unusable: a banner_size of
    // null counts as configured and is set without a value.
    if (!parameters.is_object() || !parameters.contains("banner_size")) request.setParameter("banner_size", kDefaultBannerSize);
    // Twice the shown size, so the icon stays sharp on high-density screens.
    request.setParameter("icon_size", fmt::format("{}x{}", std::lround(icon->first * 2), std::lround(icon->second * 2)));

    // Needs the adapter to be owned by a shared_ptr; otherwise the weak pointer is empty and every
    // answer would be dropped as if the adapter were gone.
    std::weak_ptr<NetworkModule> self = weak_from_this();
    client_->send(request, [this, self, screen, answer = std::move(answer)](
                               const std::optional<std::string>& error, const std::vector<platform::vendors::PubNativeAdPtr>& ads) {
        // The client may answer after the adapter has been destroyed; the caller then hears
        // nothing.
        if (self.expired()) return;
        if (error) printLine(context_, kLogPrefix + "request failed: " + *error);
        if (error || ads.empty()) {
            // The captured callback hides the method of the same name, hence this->.
            this->answer(answer, false, nullptr);
            return;
        }
        auto object = std::make_shared<VLPubNativeObject>();
        // With the screen set, VLNativeAd caches the ad for this screen alone, which matters
        // because the icon was requested in this screen's size.
        object->screen = screen;
        object->data["image"] = ads.front()->iconFile();
        object->ad = ads.front();
        this->answer(answer, true, object);
    });
}

void VLPubNative::answerLater(AdAnswer answer) {
    std::weak_ptr<NetworkModule> self = weak_from_this();
    afterMs(context_, 0, [this, self, answer = std::move(answer)] {
        if (!self.expired()) this->answer(answer, false, nullptr);
    });
}

void VLPubNative::answer(const AdAnswer& answer, bool success, const AdObjectPtr& object) {
    if (answer) safeCall(context_, [&] { answer(success, object); });
}

std::shared_ptr<platform::DisplayObject> VLPubNative::createNative(const AdObjectPtr& object, const std::string& screen,
                                                                   const json&) {
    // Gives null for an empty object as well as for one prepared by another network, and both end
    // in the warning below.
    auto native = std::dynamic_pointer_cast<VLPubNativeObject>(object);
    const auto icon = iconSize(screenConfiguration(screen));
    if (!native || !native->ad || !icon) {
        printLine(context_, kLogPrefix + "Warning :: no native ad to show for " + screen);
        return nullptr;
    }
    auto view = std::make_shared<VLPubNativeView>(native->ad);
    // The file name came from the client, which keeps it inside the caches directory.
    const std::string file = context_.files().pathFor(native->ad->iconFile(), platform::Directory::Caches).string();
    auto* display = context_.find<platform::Display>();
    // With a display the bitmap comes through its resources; without one the file is opened
    // directly.
    auto bitmap = display != nullptr ? display->resources().bitmap(file) : platform::Bitmap::open(file);
    // Drawn at the configured size, half of what was requested: an icon_size of 50 by 50 is
    // fetched as "100x100" and shown as 50 by 50.
    auto image = platform::Image::create(std::move(bitmap), icon->first, icon->second);
    image->setPosition(0, 0);
    view->insert(image);
    view->setImage(image);
    // Reported once the view holds its icon, so the early return above counts no impression.
    native->ad->reportImpression();
    view->setAnchorChildren(true);
    return view;
}

}  // namespace vl::ads
