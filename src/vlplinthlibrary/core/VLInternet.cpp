// VLInternet: reachability probe and the web pop-up replacement.
#include "vlplinthlibrary/core/VLInternet.h"

#include "platform/Http.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"

namespace vl {

HttpGet offlineHttpGet(Context& context) {
    Context* owner = &context;
    return [owner](const std::string&, std::function<void(bool, const std::string&)> callback) {
        owner->runtime().performWithDelay(0, [callback](const platform::TimerEvent&) { callback(true, ""); });
    };
}

HttpGet contextHttpGet(Context& context) {
    if (const auto* transport = context.find<VLHttpTransport>()) {
        // A transport installed with an empty function is passed over, and the HTTP client is
        // tried next.
        if (transport->get) return transport->get;
    }
    platform::HttpClient* client = context.http();
    if (client == nullptr) return offlineHttpGet(context);
    return [client](const std::string& url, std::function<void(bool, const std::string&)> callback) {
        platform::HttpRequest request;
        request.maxBodyBytes = platform::kMaxDocumentBodyBytes;
        request.url = url;
        client->request(std::move(request), [callback](const platform::HttpResponse& response) {
            callback(response.isError, response.body);
        });
    };
}

VLInternet::VLInternet(Context& context) : context_(context) {}

void VLInternet::install(HttpGet get, std::string probeUrl) {
    VLOld& old = context_.get<VLOld>();
    platformShow_ = old.showWebPopup;
    platformCancel_ = old.cancelWebPopup;
    // With no getter the offline one reports an error, so the probe ends as unreachable and queued
    // `no` actions run.
    if (!get) get = offlineHttpGet(context_);
    get(probeUrl, [this](bool isError, const std::string&) { answer(!isError); });
}

void VLInternet::answer(bool reachable) {
    // Set before the queue is drained, so an action that calls executeIfInternet() gets its answer
    // directly instead of adding to the queue being emptied.
    internet_ = reachable;
    // The last queued runs first; each entry leaves the queue before it runs.
    while (!queue_.empty()) {
        auto entry = std::move(queue_.back());
        queue_.pop_back();
        auto& action = reachable ? entry.first : entry.second;
        if (action) action();
    }
}

std::optional<bool> VLInternet::executeIfInternet(std::function<void()> yes, std::function<void()> no) {
    if (!internet_) {
        queue_.emplace_back(std::move(yes), std::move(no));
        return std::nullopt;
    }
    auto& action = *internet_ ? yes : no;
    if (action) action();
    return *internet_;
}

void VLInternet::showWebPopup(const WebPopupRequest& request) {
    const auto* device = context_.find<VLDevices>();
    if (device != nullptr && device->simulator) {
        // The request is recorded even without a display; cancelWebPopup() uses it to tell a
        // placeholder from a platform pop-up.
        placeholder_ = request;
        if (placeholderRect_) placeholderRect_->removeSelf();
        placeholderRect_.reset();
        if (auto* display = context_.find<platform::Display>()) {
            placeholderRect_ = platform::Rect::create(request.width, request.height);
            // With the anchor at 0, 0 the request's x and y place the rectangle's corner, not its
            // centre.
            placeholderRect_->setAnchor(0, 0);
            placeholderRect_->setPosition(request.x, request.y);
            display->topLayer()->insert(placeholderRect_);
        }
        return;
    }
    if (platformShow_) platformShow_(request);
}

void VLInternet::cancelWebPopup() {
    if (placeholder_) {
        placeholder_.reset();
        if (placeholderRect_) placeholderRect_->removeSelf();
        placeholderRect_.reset();
        return;
    }
    if (platformCancel_) platformCancel_();
}

}  // namespace vl
