// VLInterstitialHTML: an advertisement page fetched from an ad server (GET,
// or POST with a form body) and shown full-screen in the web popup over a
// backdrop with a close button (VLUI's image button). Only the page's own
// file loads inside the popup; any other address but a local file counts as
// a click and opens outside the application. VLInterstitialModule is the empty form of the same older
// interstitial interface.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
class Group;
}

namespace vl {
class Context;
class VLUIButton;
}

namespace vl::ads {

// The form encoding of one value: line feeds become CR LF, every byte other
// than an ASCII letter, digit or space becomes %XX, then spaces become "+".
std::string formEncode(const std::string& value);

class VLInterstitialHTML {
public:
    static constexpr const char* kPageFile = "interstitialHTML.html";
    static constexpr const char* kCloseImage = "VLClose_button.png";
    static constexpr const char* kCloseButtonId = "closeBtn";

    explicit VLInterstitialHTML(Context& context) : context_(context) {}
    ~VLInterstitialHTML();
    VLInterstitialHTML(const VLInterstitialHTML&) = delete;
    VLInterstitialHTML& operator=(const VLInterstitialHTML&) = delete;

    void init(const nlohmann::json& networkParams, std::function<void()> didClick, std::function<void()> didClose);
    void showInterstitial(const std::string& screen, std::function<void(bool loaded)> loadedAdCallback);
    void cacheScreen(const std::string& screen);
    void interstitialEnabled(bool) {}

    bool isShowing() const { return showing_; }
    bool cached() const { return cached_; }
    // What a fetch sends: the address and, for POST, the body.
    std::string requestAddress() const;
    std::string requestBody() const;
    // Whether the popup may load `url` (only the page file itself).
    bool allowsInPopup(const std::string& url) const;
    // Ends the shown page as a close (what releasing the close button does).
    void closeButton() { end(false); }
    VLUIButton* closeButtonView() const { return closeButton_.get(); }

private:
    void fetch(std::function<void(bool ok, const std::string& body)> done);
    void display();
    void addCloseButton(double x, double y);
    bool onPopupRequest(const nlohmann::json& event);
    void end(bool asClick);
    std::string encodedParams() const;

    Context& context_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string requestUrl_;
    bool post_ = false;
    std::map<std::string, std::string> params_;
    bool cached_ = false;
    bool showing_ = false;
    std::function<void()> didClick_;
    std::function<void()> didClose_;
    std::shared_ptr<platform::Group> backdrop_;
    std::shared_ptr<VLUIButton> closeButton_;
};

class VLInterstitialModule {
public:
    void init(const nlohmann::json&, std::function<void()>, std::function<void()>) {}
    void showInterstitial(const std::string&, std::function<void(bool)>) {}
    void adsEnabled(bool) {}
    void cacheScreen(const std::string&) {}
};

}  // namespace vl::ads
