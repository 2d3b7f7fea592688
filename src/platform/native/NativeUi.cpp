// NativeUi: desktop substitutes of the phone's native views and switches.
#include "platform/native/NativeUi.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/Runtime.h"
#include "platform/Url.h"

// Stands in for native views, popups and device switches: calls are recorded first, then answered
// from a test's script, by a desktop program or by an installed presenter. Web views hold a
// pointer back to the NativeUi that made them and pass their requests and closing to it. Listener
// events for page requests and scripted popup results go through post, which drops them once the
// NativeUi is gone. The single web popup carries a generation number that makes questions about an
// earlier popup void.
extern char** environ;

namespace platform {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    size_t hostStart = 0;
    if (startsWithIgnoringCase(url, "https://")) {
        hostStart = 8;
    } else if (startsWithIgnoringCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() == hostStart) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Compared as unsigned, since with a signed char the bytes of UTF-8 letters would be
        // negative and count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error) {
    // The array only points into the caller's strings, which outlive the spawn call, and must end
    // with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // The call returns its error number instead of setting errno, hence strerror(status). Success
    // means that the program started; its exit status is not reported.
    const int status = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (status != 0) {
        if (error) *error = "cannot start " + program + ": " + std::strerror(status);
        return false;
    }
    // The opener exits on its own; reaping it off the event thread keeps the
    // frame from waiting and leaves no zombie behind.
    std::thread([child] {
        int childStatus = 0;
        // A signal can interrupt the wait, and stopping then would leave the child unreaped.
        while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool openWithDesktopBrowser(const std::string& url, const std::string& opener) {
    if (!isWebAddress(url)) return false;
    std::string error;
    if (!spawnDetached(opener, {url}, &error)) {
        std::fprintf(stderr, "WARNING : openURL : %s\n", error.c_str());
        return false;
    }
    return true;
}

// --- WebView ---

void WebView::request(const std::string& url) {
    // After closing, requests are ignored, and owner_ may no longer exist.
    if (!open_) return;
    url_ = url;
    owner_->webViewRequested(*this, url);
}

void WebView::close() {
    if (!open_) return;
    open_ = false;
    // Must stay the last step: the owner drops its shared pointer here, and if that was the last
    // one this view is destroyed. With open_ already false, a second close does nothing.
    owner_->webViewClosed(*this);
}

void WebView::reportLoadError(int errorCode, const std::string& message) {
    if (!open_ || !listener_) return;
    listener_({{"name", "urlRequest"}, {"url", url_}, {"type", "other"}, {"errorCode", errorCode},
               {"errorMessage", message}});
}

std::optional<std::string> WebView::localPage(const std::string& url) const { return owner_->localPage(url); }

// --- NativeUi ---

NativeUi::NativeUi(Runtime& runtime, const Files& files, NativeUiParams params)
    : runtime_(runtime), files_(files), params_(std::move(params)), alive_(std::make_shared<bool>(true)) {
    if (!params_.opener) params_.opener = [](const std::string& url) { return openWithDesktopBrowser(url); };
}

NativeUi::~NativeUi() {
    // Callers may hold views longer than this object lives; marking them closed makes their
    // request and close return before using owner_.
    for (auto& view : webViews_) view->open_ = false;
}

void NativeUi::record(std::string name, nlohmann::json args) { calls_.push_back({std::move(name), std::move(args)}); }

void NativeUi::post(std::function<void()> task) {
    // The token dies with this object, so a task that captured `this` is skipped instead of
    // running on a destroyed NativeUi.
    std::weak_ptr<bool> alive = alive_;
    runtime_.post([alive, task = std::move(task)] {
        if (alive.lock()) task();
    });
}

void NativeUi::setActivityIndicator(bool visible) {
    record("setActivityIndicator", {{"visible", visible}});
    if (installedIndicator_) {
        installedIndicator_(visible);
    } else {
        setBuiltinActivityIndicator(visible);
    }
}

void NativeUi::setBuiltinActivityIndicator(bool visible) {
    if (activityIndicator_ == visible) return;
    activityIndicator_ = visible;
    if (activityIndicatorListener_) activityIndicatorListener_(visible);
}

ActivityIndicatorFunction NativeUi::activityIndicatorFunction() {
    if (installedIndicator_) return installedIndicator_;
    // Leads to the built-in indicator directly, not through setActivityIndicator: a replacement
    // that calls the function it replaced would otherwise call itself without end.
    return [this](bool visible) { setBuiltinActivityIndicator(visible); };
}

void NativeUi::replaceActivityIndicatorFunction(ActivityIndicatorFunction function) {
    installedIndicator_ = std::move(function);
}

bool NativeUi::openURL(const std::string& url) {
    record("openURL", {{"url", url}});
    if (const size_t end = url.find("://"); end != std::string::npos && hasAppInstalled(url.substr(0, end))) return true;
    if (!isWebAddress(url)) return false;
    if (params_.mode == NativeMode::Scripted) return params_.scriptedOpenAnswer;
    if (params_.opener && params_.opener(url)) return true;
    // Showing the panel does not count as opening, so the answer is still false.
    if (unopenedAddress_) unopenedAddress_(url);
    return false;
}

std::shared_ptr<WebView> NativeUi::newWebView(ViewBounds bounds) {
    record("newWebView", {{"x", bounds.x}, {"y", bounds.y}, {"width", bounds.width}, {"height", bounds.height}});
    std::shared_ptr<WebView> view(new WebView(*this, nextWebViewId_++, bounds));
    // This share keeps the view alive until it is closed, even if the caller drops its own.
    webViews_.push_back(view);
    return view;
}

std::vector<std::shared_ptr<WebView>> NativeUi::webViews() const { return webViews_; }

void NativeUi::serveLocally(const std::string& host, LocalSite site) {
    std::string key = host;
    // Keys are kept in lower case, so "Example" and "example" are one site and the later
    // registration replaces the earlier.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    localSites_[key] = std::move(site);
}

std::optional<std::string> NativeUi::localPage(const std::string& url) const {
    const std::optional<Url> address = parseUrl(url);
    if (!address || (address->scheme != "http" && address->scheme != "https")) return std::nullopt;
    const auto site = localSites_.find(address->host);
    if (site == localSites_.end() || !site->second) return std::nullopt;
    return site->second(url);
}

void NativeUi::webViewRequested(WebView& view, const std::string& url) {
    record("webViewRequest", {{"id", view.id()}, {"url", url}});
    // The task holds the view weakly and checks it again when it runs: a view closed in between
    // gets no event, and the listener called is the one set by then.
    std::weak_ptr<WebView> weak;
    for (auto& held : webViews_) {
        if (held.get() == &view) weak = held;
    }
    post([weak, url] {
        auto view = weak.lock();
        if (view && view->isOpen() && view->listener_)
            view->listener_({{"name", "urlRequest"}, {"url", url}, {"type", "other"}});
    });
}

void NativeUi::webViewClosed(WebView& view) {
    record("removeWebView", {{"id", view.id()}});
    std::erase_if(webViews_, [&view](const std::shared_ptr<WebView>& held) { return held.get() == &view; });
}

void NativeUi::showWebPopup(ViewBounds bounds, const std::string& location, WebPopupOptions options) {
    std::string url = location;
    if (options.baseDirectory) url = "file://" + files_.pathFor(location, *options.baseDirectory).string();
    record("showWebPopup", {{"url", url}, {"hasBackground", options.hasBackground}});
    webPopup_ = WebPopupState{bounds, url};
    webPopupListener_ = std::move(options.urlRequest);
    // If two popups are shown before the tasks run, as generations 1 and 2, the first task finds 2
    // and asks nothing.
    const std::uint64_t generation = ++webPopupGeneration_;
    post([this, generation, url] {
        if (generation == webPopupGeneration_ && webPopup_) askPopupListener(url);
    });
}

bool NativeUi::cancelWebPopup() {
    record("cancelWebPopup", nlohmann::json::object());
    if (!webPopup_) return false;
    webPopup_.reset();
    webPopupListener_ = nullptr;
    // Makes a question still waiting, or one whose listener is running now, void.
    ++webPopupGeneration_;
    return true;
}

void NativeUi::webPopupNavigate(const std::string& url) {
    if (!webPopup_) return;
    askPopupListener(url);
}

void NativeUi::askPopupListener(const std::string& url) {
    const std::uint64_t generation = webPopupGeneration_;
    bool goOn = true;
    if (webPopupListener_) {
        // The copy keeps the function alive while it runs, since cancelling clears
        // webPopupListener_.
        UrlRequestListener listener = webPopupListener_;  // it may cancel the popup
        goOn = listener({{"name", "urlRequest"}, {"url", url}, {"type", "link"}});
    }
    // The listener may have cancelled the popup or shown another; its answer then concerns a popup
    // that is gone and must not change the present one.
    if (generation != webPopupGeneration_ || !webPopup_) return;
    // True moves the popup to the address, false closes it. Without a listener every address is
    // accepted.
    if (goOn) {
        webPopup_->url = url;
    } else {
        webPopup_.reset();
        webPopupListener_ = nullptr;
        ++webPopupGeneration_;
    }
}

namespace {
bool isShareSheet(std::string_view name) { return name == "social" || name == "activity"; }
}  // namespace

bool NativeUi::canShowPopup(std::string_view name) const {
    if (params_.mode != NativeMode::Scripted) return isShareSheet(name) && shareSheet_ != nullptr;
    auto found = popupAvailable_.find(name);
    // In Scripted mode a name the test said nothing about counts as available.
    return found == popupAvailable_.end() || found->second;
}

bool NativeUi::showPopup(std::string_view name, const nlohmann::json& options, PopupListener listener) {
    record("showPopup", {{"name", name}, {"options", options}});
    // Refused popups have been recorded too, and their listener is not called.
    if (!canShowPopup(name)) return false;
    if (params_.mode != NativeMode::Scripted) {
        shareSheet_(std::string(name), options, std::move(listener));
        return true;
    }
    // Without a prepared result the popup still counts as shown, but its listener hears nothing.
    // The event is copied, so later changes to popupResults_ do not alter it.
    auto result = popupResults_.find(name);
    if (listener && result != popupResults_.end()) {
        post([listener = std::move(listener), event = result->second] { listener(event); });
    }
    return true;
}

void NativeUi::setStatusBar(std::string mode) {
    // Recorded before the move below, which leaves `mode` without a dependable value.
    record("setStatusBar", {{"mode", mode}});
    statusBar_ = std::move(mode);
}

void NativeUi::setIdleTimer(bool enabled) {
    record("setIdleTimer", {{"enabled", enabled}});
    idleTimer_ = enabled;
}

void NativeUi::vibrate() {
    record("vibrate", nlohmann::json::object());
    ++vibrations_;
}

}  // namespace platform
