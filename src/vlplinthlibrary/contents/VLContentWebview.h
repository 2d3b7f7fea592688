// VLContentWebview: a web page full screen inside the game: a dark page, a
// header band with the title and a close button, and the platform's native
// web view below it. It closes on its close button, on the back key and by
// itself 1 ms after a network error (with an alert), then calls `onClose`
// once. It is no content of a stack: the caller builds it, starts it and,
// in `onClose`, removes it from the display.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace platform {
class WebView;
class WebViewPanel;
}  // namespace platform

namespace vl {

class Context;
class VLContentWebview;

struct VLContentWebviewConfig {
    std::string title;
    nlohmann::json stylesheet;  // required: its `text` section holds `Title`
    std::optional<std::string> link;  // required (may be empty): the address loaded first
    // Asked for every load request that is not a network error; its answer
    // is the view's answer to the platform. Default: true.
    std::function<bool(VLContentWebview& view, const nlohmann::json& event)> urlRequestListener;
    std::function<void(VLContentWebview& view)> onClose;
};

class VLContentWebview : public platform::Group {
public:
    static constexpr double kHeaderHeight = 44;
    static constexpr double kLockMargin = 4;
    static constexpr int kCancelledLoad = -999;  // a load the view cancelled itself

    // The view, hidden, on the display's top layer (over every scene and
    // content stack made before it); throws vl::Error without
    // `stylesheet` or `link`.
    static std::shared_ptr<VLContentWebview> create(Context& context, VLContentWebviewConfig config);
    VLContentWebview(Context& context, VLContentWebviewConfig config);
    ~VLContentWebview() override;

    VLGameObject& gameObject() { return *features_; }
    // Opens the page (the start hook).
    void start() { features_->start(); }
    // Closes the view; harmless once closed.
    void finish() { features_->stop(); }
    // The handler of the web view's load request events.
    bool urlRequest(const nlohmann::json& event);

    const VLContentWebviewConfig& config() const { return config_; }
    platform::Group& header() { return *header_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    const std::shared_ptr<platform::Group>& closeButton() const { return closeButton_; }

private:
    void build();
    void onStart();
    void onStop();

    Context& context_;
    VLContentWebviewConfig config_;
    std::shared_ptr<VLGameObject> features_;
    std::shared_ptr<platform::Group> header_, closeButton_;
    std::shared_ptr<platform::WebView> webView_;
    std::unique_ptr<platform::WebViewPanel> panel_;
    BackKeyListener finishClosure_;
    bool open_ = false;
};

}  // namespace vl
