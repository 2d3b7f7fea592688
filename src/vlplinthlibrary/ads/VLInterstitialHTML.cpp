// VLInterstitialHTML: an HTML page as an interstitial (see the header).
#include "vlplinthlibrary/ads/VLInterstitialHTML.h"

#include <fmt/format.h>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Url.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/controls/VLUI.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl::ads {

using nlohmann::json;

std::string formEncode(const std::string& value) {
    std::string out;
    for (char c : value) {
        // A plain char may be negative for bytes above 127. As an unsigned byte each gives exactly
        // two hex digits, so a UTF-8 "é" becomes "%C3%A9". For comparison, "a b" followed by a
        // line feed becomes "a+b%0D%0A".
        auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "%0D%0A";
        } else if (c == ' ') {
            out += '+';
        } else if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
            out += c;
        } else {
            out += fmt::format("%{:02X}", byte);
        }
    }
    return out;
}

VLInterstitialHTML::~VLInterstitialHTML() {
    *alive_ = false;
    // end() lets go of the backdrop, so one is left here only if the page was still showing.
    // Neither didClick_ nor didClose_ runs in that case.
    if (backdrop_) backdrop_->removeSelf();
}

// Takes over the request and the two callbacks, replacing those of an earlier call. A URL that is
// missing or not a string becomes empty, and any request type other than exactly "POST" is sent as
// GET.
void VLInterstitialHTML::init(const json& networkParams, std::function<void()> didClick,
                              std::function<void()> didClose) {
    requestUrl_ = networkParams.is_object() && networkParams.contains("requestUrl") && networkParams["requestUrl"].is_string()
                      ? networkParams["requestUrl"].get<std::string>()
                      : std::string();
    post_ = networkParams.is_object() && networkParams.value("requestType", json("GET")) == json("POST");
    params_.clear();
    if (networkParams.is_object() && networkParams.contains("requestParams") && networkParams["requestParams"].is_object()) {
        for (const auto& [name, value] : networkParams["requestParams"].items()) {
            // Values that are not strings are sent as their JSON text, so the number 5 becomes "5"
            // and true becomes "true".
            params_[name] = value.is_string() ? value.get<std::string>() : platform::encodeJson(value);
        }
    }
    didClick_ = std::move(didClick);
    didClose_ = std::move(didClose);
}

// Pairs come out sorted by name because params_ is a map, and each one ends with "&", the last
// included: b = "x y" and a = "1" give "a=1&b=x+y&".
std::string VLInterstitialHTML::encodedParams() const {
    std::string text;
    for (const auto& [name, value] : params_) text += (post_ ? formEncode(name) : name) + "=" + formEncode(value) + "&";
    return text;
}

std::string VLInterstitialHTML::requestAddress() const { return post_ ? requestUrl_ : requestUrl_ + "?" + encodedParams(); }

std::string VLInterstitialHTML::requestBody() const { return post_ ? encodedParams() : std::string(); }

// Calls `done` with false when there is no HTTP client, the location is refused, the request fails
// or the body is empty. The first two happen before fetch returns, the others when the response
// arrives.
void VLInterstitialHTML::fetch(std::function<void(bool, const std::string&)> done) {
    platform::HttpClient* http = context_.http();
    if (http == nullptr || !isTrustedLocation(requestUrl_)) {
        if (http != nullptr) printLine(context_, "VLAds :: Error :: HTML interstitial pages must be fetched over https");
        done(false, {});
        return;
    }
    platform::HttpRequest request;
    request.method = post_ ? "POST" : "GET";
    request.url = requestAddress();
    request.maxBodyBytes = platform::kMaxDocumentBodyBytes;
    if (post_) {
        request.headers["Content-Type"] = "application/x-www-form-urlencoded";
        request.headers["Accept"] = "text/html";
        request.body = requestBody();
    }
    std::weak_ptr<bool> alive = alive_;
    http->request(std::move(request), [alive, done = std::move(done)](const platform::HttpResponse& response) {
        // The handlers passed in use this object without a check of their own, so a response that
        // comes after its destruction must stop here.
        if (alive.expired()) return;
        done(!response.isError && !response.body.empty(), response.body);
    });
}

// Fetches the page ahead of time into the one page file, whatever the screen. The latest attempt
// decides cached_, so a failed one clears an earlier success.
void VLInterstitialHTML::cacheScreen(const std::string&) {
    fetch([this](bool ok, const std::string& body) {
        cached_ = ok && context_.files().write(kPageFile, body, platform::Directory::Temporary);
    });
}

// A cached page is shown at once, and again on later calls, since showing does not clear cached_.
// Otherwise the page is fetched first, and a failed fetch or write reports false and shows
// nothing. On success the callback, which may be empty, runs before the page goes up.
void VLInterstitialHTML::showInterstitial(const std::string&, std::function<void(bool)> loadedAdCallback) {
    if (cached_) {
        if (loadedAdCallback) loadedAdCallback(true);
        display();
        return;
    }
    fetch([this, loadedAdCallback](bool ok, const std::string& body) {
        if (!ok || !context_.files().write(kPageFile, body, platform::Directory::Temporary)) {
            if (loadedAdCallback) loadedAdCallback(false);
            return;
        }
        if (loadedAdCallback) loadedAdCallback(true);
        display();
    });
}

// Jumps inside the page are allowed, so the page's own address followed by "#top" passes, while
// the same address followed by "?x=1" does not.
bool VLInterstitialHTML::allowsInPopup(const std::string& url) const {
    auto page = context_.files().pathFor(kPageFile, platform::Directory::Temporary);
    const std::string own = "file://" + page.string();
    return url == own || url.rfind(own + "#", 0) == 0;
}

// The return value tells the popup whether to load the address itself. A refused address also ends
// the page shortly afterwards.
bool VLInterstitialHTML::onPopupRequest(const json& event) {
    const std::string url = event.is_object() && event.contains("url") && event["url"].is_string()
                                ? event["url"].get<std::string>()
                                : std::string();
    if (allowsInPopup(url)) return true;
    // Any other address is followed outside, as a click; a local file other
    // than the page stays closed to it.
    const bool localFile = url.rfind("file:", 0) == 0;
    std::weak_ptr<bool> alive = alive_;
    // Delayed because end() cancels the popup, which should not happen while the popup is still
    // waiting for this answer.
    afterMs(context_, 10, [this, alive, url, localFile] {
        if (alive.expired()) return;
        end(!localFile);
        if (localFile) return;
        if (auto* ui = context_.find<platform::NativeUi>()) ui->openURL(url);
    });
    return false;
}

void VLInterstitialHTML::display() {
    showing_ = true;
    const double inset = 22;
    // Used as they stand when there is no Display; the popup can then still open, but without
    // backdrop or close button.
    double left = 0, top = 0, width = 480, height = 320;
    if (auto* screen = context_.find<platform::Display>()) {
        const auto& scaling = screen->scaling();
        left = scaling.screenOriginX();
        top = scaling.screenOriginY();
        width = scaling.actualContentWidth();
        height = scaling.actualContentHeight();
        backdrop_ = screen->newGroup(screen->topLayer().get());
        auto shade = screen->newRect(backdrop_.get(), left + width / 2, top + height / 2, width, height);
        shade->setFillColor(platform::Color{0, 0, 0, 0.6});
        // Reports every touch on the shade as handled, so it does not reach what lies underneath.
        shade->addTouchListener([](const platform::TouchEvent&) { return true; });
        // The button is 44 wide and high and placed by its centre, so an offset of 22 sets it
        // flush in the top right corner.
        addCloseButton(left + width - 22, top + 22);
    }
    if (auto* ui = context_.find<platform::NativeUi>()) {
        platform::WebPopupOptions options;
        options.baseDirectory = platform::Directory::Temporary;
        std::weak_ptr<bool> alive = alive_;
        // Once this object is gone the answer is false, and the popup loads nothing further.
        options.urlRequest = [this, alive](const json& event) { return !alive.expired() && onPopupRequest(event); };
        // On a 480 by 320 area starting at 0, the popup lies at 22, 22 and measures 436 by 276.
        ui->showWebPopup({left + inset, top + inset, width - 2 * inset, height - 2 * inset}, kPageFile, options);
    }
}

// Needs backdrop_ to exist already, since the button is inserted into it and is removed along with
// it.
void VLInterstitialHTML::addCloseButton(double x, double y) {
    const auto* root = context_.find<VLConfigRoot>();
    const std::string image = (root != nullptr ? root->configVL : ConfigVL{}).libAssetsFolder + kCloseImage;
    VLUIButtonParams params;
    params.defaultSrc = VLUIImageSource{nullptr, image, 44, 44};
    params.overSrc = VLUIImageSource{nullptr, image, 44, 44};
    params.emboss = true;
    params.id = kCloseButtonId;
    params.x = x;
    params.y = y;
    std::weak_ptr<bool> alive = alive_;
    params.onRelease = [this, alive](const platform::TouchEvent&) {
        // Ended after the touch: ending removes this very button.
        afterMs(context_, 0, [this, alive] {
            if (!alive.expired()) end(false);
        });
        return true;
    };
    closeButton_ = context_.get<VLUI>().newButton(std::move(params));
    backdrop_->insert(closeButton_);
}

// The single way a shown page finishes. It runs either didClick_ or didClose_, never both.
void VLInterstitialHTML::end(bool asClick) {
    if (!showing_) return;
    // Cleared before anything else, so a second call, even from inside one of the callbacks, does
    // nothing. The backdrop and popup are also gone before the callbacks run, which lets a
    // callback show the next page.
    showing_ = false;
    if (backdrop_) backdrop_->removeSelf();
    backdrop_.reset();
    if (auto* ui = context_.find<platform::NativeUi>()) ui->cancelWebPopup();
    if (asClick && didClick_) didClick_();
    if (!asClick && didClose_) didClose_();
}

}  // namespace vl::ads
