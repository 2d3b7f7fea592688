// NativeUi: the phone's native views and system switches on the desktop:
// the activity indicator, opening an address in the desktop's browser, web
// views and the web popup (drawn by the window as a panel with the address
// and a close button), the mail, share, rate and store pop-ups (none on the
// desktop), the status bar, the idle timer and vibration (no-ops here).
// Every call is recorded; Scripted mode answers what a test set.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/native/NativeMode.h"

namespace platform {

class Runtime;

// True for an absolute http or https address without blanks or control
// characters: the only addresses handed to the desktop's browser.
bool isWebAddress(std::string_view url);
// Starts `program` with `arguments` as its argument vector (no shell is
// involved, so nothing in an argument is interpreted) and reaps it on a
// background thread. Answers false with `error` set when it cannot start.
bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string* error = nullptr);
// Hands a web address to the desktop's opener (xdg-open by default).
bool openWithDesktopBrowser(const std::string& url, const std::string& opener = "xdg-open");

using UrlOpener = std::function<bool(const std::string& url)>;
// Shows, in the window, a web address that no browser could be started for,
// so that the player sees what the game meant to open.
using UnopenedAddressPresenter = std::function<void(const std::string& url)>;
// A listener of web loads; for the web popup its answer says whether the
// load goes on (false closes the popup). Events: {"name": "urlRequest",
// "url", "type", and "errorCode"/"errorMessage" on a failed load}.
using UrlRequestListener = std::function<bool(const nlohmann::json& event)>;
using PopupListener = std::function<void(const nlohmann::json& event)>;
// A site the desktop answers itself because this machine cannot reach it (a
// stand-in for an outside service): the HTML of the page at `url`, or nothing
// when the site has no such page.
using LocalSite = std::function<std::optional<std::string>(const std::string& url)>;
using ActivityIndicatorFunction = std::function<void(bool visible)>;
// Shows what a share pop-up ("social", "activity") would share, on a desktop
// without a share sheet; `done` (may be empty) hears the pop-up's event
// {"name": "popup", "type", "action"} when the player closes it.
using ShareSheetPresenter =
    std::function<void(const std::string& popup, const nlohmann::json& options, PopupListener done)>;

// A native view's place over the display, in content units.
struct ViewBounds {
    double x = 0, y = 0, width = 0, height = 0;
};

class NativeUi;

// A native web view placed over the display; the desktop draws a panel with
// the address it was asked to load.
class WebView {
public:
    std::uint64_t id() const { return id_; }
    const ViewBounds& bounds() const { return bounds_; }
    const std::string& url() const { return url_; }
    bool isOpen() const { return open_; }
    void setListener(UrlRequestListener listener) { listener_ = std::move(listener); }
    // Asks the view to load an address; the listener hears the request on a
    // later frame.
    void request(const std::string& url);
    // Removes the view (the panel's close button, or the caller).
    void close();
    // What the page did (the desktop panel, or a test): a load failed with a
    // code (-999: cancelled by the view itself). The listener hears it now.
    void reportLoadError(int errorCode, const std::string& message);
    // The page a local site serves for `url` (see NativeUi::serveLocally).
    std::optional<std::string> localPage(const std::string& url) const;

private:
    friend class NativeUi;
    WebView(NativeUi& owner, std::uint64_t id, ViewBounds bounds) : owner_(&owner), id_(id), bounds_(bounds) {}

    NativeUi* owner_;
    std::uint64_t id_;
    ViewBounds bounds_;
    std::string url_;
    bool open_ = true;
    UrlRequestListener listener_;
};

struct WebPopupOptions {
    // A local file relative to this directory, or, when unset, a web address.
    std::optional<Directory> baseDirectory{};
    bool hasBackground = true;
    UrlRequestListener urlRequest{};
};

struct WebPopupState {
    ViewBounds bounds;
    std::string url;  // the address shown (file:// for a local page)
};

struct NativeUiParams {
    NativeMode mode = NativeMode::Desktop;
    // Desktop and Headless: how web addresses are opened (default: the
    // desktop's opener). Scripted mode records and answers scriptedOpenAnswer.
    UrlOpener opener{};
    bool scriptedOpenAnswer = true;
};

class NativeUi {
public:
    NativeUi(Runtime& runtime, const Files& files, NativeUiParams params = {});
    NativeUi(const NativeUi&) = delete;
    NativeUi& operator=(const NativeUi&) = delete;
    ~NativeUi();

    // --- activity indicator ---
    // Shows or hides the indicator through the installed function.
    void setActivityIndicator(bool visible);
    // The platform's own indicator, whatever is installed.
    void setBuiltinActivityIndicator(bool visible);
    ActivityIndicatorFunction activityIndicatorFunction();
    // Installs a replacement (the library's); an empty function restores the built-in one.
    void replaceActivityIndicatorFunction(ActivityIndicatorFunction function);
    bool activityIndicatorVisible() const { return activityIndicator_; }
    // Told when the platform's own indicator appears or goes (the window's drawer).
    void setActivityIndicatorListener(std::function<void(bool visible)> listener) {
        activityIndicatorListener_ = std::move(listener);
    }

    // --- addresses ---
    // Opens an http or https address outside the game, or a link into an
    // installed app's scheme; other schemes answer false. A web address the
    // opener cannot hand to a browser goes to the presenter, if any.
    bool openURL(const std::string& url);
    void setUrlOpener(UrlOpener opener) { params_.opener = std::move(opener); }
    void setUnopenedAddressPresenter(UnopenedAddressPresenter presenter) { unopenedAddress_ = std::move(presenter); }
    // Other apps on this device, by their URL scheme (none on a desktop
    // unless a test or the simulator adds them).
    void installApp(const std::string& scheme) { installedSchemes_.insert(scheme); }
    bool hasAppInstalled(const std::string& scheme) const { return installedSchemes_.count(scheme) > 0; }

    // --- web views and the web popup ---
    // Web views load addresses on `host` (any case) from `site` instead of the network.
    void serveLocally(const std::string& host, LocalSite site);
    std::optional<std::string> localPage(const std::string& url) const;
    std::shared_ptr<WebView> newWebView(ViewBounds bounds);
    // Open web views, for the window's drawer.
    std::vector<std::shared_ptr<WebView>> webViews() const;
    // Shows the one web popup (replacing an open one); `location` is a web
    // address, or a file name in options.baseDirectory. The listener is asked
    // before the first load and before every later one.
    void showWebPopup(ViewBounds bounds, const std::string& location, WebPopupOptions options = {});
    bool cancelWebPopup();
    const std::optional<WebPopupState>& webPopup() const { return webPopup_; }
    // The page in the popup asks to load `url` (a tapped link; the desktop
    // panel or a test): the listener decides; false closes the popup.
    void webPopupNavigate(const std::string& url);

    // --- mail, share, rate and store pop-ups ---
    // "mail", "sms", "social", "activity", "rateApp", "appStore": none exist on
    // the desktop, except the share sheets ("social", "activity") once a
    // presenter names what they would share; Scripted mode answers true
    // unless set otherwise.
    bool canShowPopup(std::string_view name) const;
    // Answers whether it was shown. A shown scripted pop-up hands its scripted
    // result (if any) to the listener on a later frame.
    bool showPopup(std::string_view name, const nlohmann::json& options = nlohmann::json::object(),
                   PopupListener listener = {});
    void setShareSheetPresenter(ShareSheetPresenter presenter) { shareSheet_ = std::move(presenter); }
    void scriptPopupAvailable(std::string name, bool available) { popupAvailable_[std::move(name)] = available; }
    void scriptPopupResult(std::string name, nlohmann::json event) { popupResults_[std::move(name)] = std::move(event); }

    // --- system switches (no-ops on the desktop; kept and recorded) ---
    void setStatusBar(std::string mode);  // "hidden", "default", "translucent", "dark"
    const std::string& statusBar() const { return statusBar_; }
    void setIdleTimer(bool enabled);
    bool idleTimerEnabled() const { return idleTimer_; }
    void vibrate();
    int vibrationCount() const { return vibrations_; }

    const std::vector<NativeCall>& calls() const { return calls_; }
    NativeMode mode() const { return params_.mode; }

private:
    friend class WebView;
    void record(std::string name, nlohmann::json args);
    void post(std::function<void()> task);
    void webViewRequested(WebView& view, const std::string& url);
    void webViewClosed(WebView& view);
    void askPopupListener(const std::string& url);

    Runtime& runtime_;
    const Files& files_;
    NativeUiParams params_;
    CallLog calls_;
    bool activityIndicator_ = false;
    std::function<void(bool)> activityIndicatorListener_;
    ActivityIndicatorFunction installedIndicator_;
    std::vector<std::shared_ptr<WebView>> webViews_;
    std::set<std::string> installedSchemes_;
    std::uint64_t nextWebViewId_ = 1;
    std::optional<WebPopupState> webPopup_;
    UrlRequestListener webPopupListener_;
    std::uint64_t webPopupGeneration_ = 0;
    std::map<std::string, bool, std::less<>> popupAvailable_;
    std::map<std::string, nlohmann::json, std::less<>> popupResults_;
    ShareSheetPresenter shareSheet_;
    UnopenedAddressPresenter unopenedAddress_;
    std::map<std::string, LocalSite, std::less<>> localSites_;
    std::string statusBar_ = "default";
    bool idleTimer_ = true;
    int vibrations_ = 0;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
