// WPHtmlInterstitial: the downloaded-page interstitial (see the header).
#include "vlplinthlibrary/ads/WPHtmlInterstitial.h"

#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLSafeCall.h"

namespace vl {

using nlohmann::json;

// Downloads one web page to a temporary file and has the native side show that file. init stores
// the address and hooks the close event, prepareInterstitial starts the transfer, onDownloaded
// records the result in prepared_ and answers the waiting caller, and displayInterstitial sends
// the file's path over the bridge. pages_ keeps one shared object per network name.
WPHtmlPageInterstitial::WPHtmlPageInterstitial(Context& context, std::string networkName)
    : context_(context), bridge_(context) {
    name = std::move(networkName);
}

std::string WPHtmlPageInterstitial::pageFile() const {
    return context_.files().pathFor(name + ".html", platform::Directory::Temporary).string();
}

bool WPHtmlPageInterstitial::init(const json& info, std::string_view, const ads::AdCallbacks& callbacks) {
    // Settings without a text url leave the earlier address in place.
    if (info.is_object() && info.contains("url") && info["url"].is_string()) targetUrl_ = info["url"].get<std::string>();
    if (auto close = callbacks.interstitial.close) {
        auto& events = context_.runtime().events();
        // The flag is shared by the copies of the handler, so a second close event for the same
        // init finds it set and does nothing.
        auto fired = std::make_shared<bool>(false);
        Context* context = &context_;
        closeListeners_.emplace_back(events, events.addListener("WP8-ClosedWebView-" + name,
                                                                [context, fired, close](const platform::Event&) {
                                                                    if (*fired) return;
                                                                    *fired = true;
                                                                    safeCall(*context, close);
                                                                }));
    }
    return true;
}

void WPHtmlPageInterstitial::prepareInterstitial(const std::string&, ads::AdAnswer answer) {
    // After one successful download no further request is made.
    if (prepared_) {
        if (answer) answer(true, prepared_);
        return;
    }
    waiting_ = std::move(answer);
    platform::HttpClient* http = context_.http();
    const std::string file = pageFile();
    if (http == nullptr || file.empty()) {
        // Without a client or a file path the failure is answered before this call returns.
        onDownloaded(false);
        return;
    }
    // The page is shown in a web view: like every web ad it comes only from
    // an authenticated server (https) or this machine's own loopback.
    if (!ads::isTrustedLocation(targetUrl_)) {
        ads::printLine(context_, "VLAds :: Error :: interstitial pages must be fetched over https, refused: " + targetUrl_);
        onDownloaded(false);
        return;
    }
    platform::HttpRequest request;
    request.url = targetUrl_;
    request.downloadTo = file;
    request.maxBodyBytes = platform::kMaxDocumentBodyBytes;
    // The object must be owned by a shared_ptr, as getInstance arranges; otherwise this pointer is
    // empty and the download's answer is dropped.
    std::weak_ptr<ads::NetworkModule> self = weak_from_this();
    http->request(std::move(request), [this, self](const platform::HttpResponse& response) {
        if (self.expired()) return;
        std::error_code error;
        // file_size reports failure as a huge number, so the size test alone would pass a missing
        // file; the error code has to be checked after it.
        const bool transferred = !response.isError && response.file &&
                                 std::filesystem::file_size(*response.file, error) > 0 && !error;
        onDownloaded(transferred);
    });
}

void WPHtmlPageInterstitial::onDownloaded(bool success) {
    if (success) prepared_ = std::make_shared<ads::AdObject>();
    if (!waiting_) return;
    // Called through a copy, because after a failure the callback may prepare again and so replace
    // waiting_ while it runs.
    ads::AdAnswer answer = waiting_;
    ads::AdObjectPtr record = success ? prepared_ : nullptr;
    safeCall(context_, [&] { answer(success, record); });
}

// The prepared page stays: later preparations answer at once, and the
// page file on disk is shown again.
void WPHtmlPageInterstitial::displayInterstitial(const ads::AdObjectPtr&, const std::string&) {
    bridge_.send("WPShowWebView", {{"file", pageFile()}, {"moduleId", name}, {"targetUrl", targetUrl_}});
}

std::shared_ptr<WPHtmlPageInterstitial> WPHtmlInterstitial::getInstance(const std::string& id) {
    auto& page = pages_[id];
    if (!page) page = std::make_shared<WPHtmlPageInterstitial>(context_, id);
    return page;
}

}  // namespace vl
