// VLInternet: a one-time probe of network reachability, with the actions that
// wait for its answer (`executeIfInternet`), and the simulator's placeholder
// for the platform's web pop-up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLOld.h"

namespace platform {
class Rect;
}

namespace vl {

class Context;

// An HTTP GET: calls back on the event thread with (isError, body).
using HttpGet = std::function<void(const std::string& url, std::function<void(bool isError, const std::string& body)>)>;

// Without a transport every request answers an error on the next frame.
HttpGet offlineHttpGet(Context& context);

// A transport installed in the context in place of its HTTP client (tests).
struct VLHttpTransport {
    HttpGet get;
};

// The transport of this family: VLHttpTransport when installed, else the
// context's HTTP client, else offline.
HttpGet contextHttpGet(Context& context);

class VLInternet {
public:
    static constexpr const char* kDefaultProbeUrl = "https://www.example.com/";

    explicit VLInternet(Context& context);

    // The module's load: stores the platform's web pop-up functions in VLOld,
    // puts the replacement in place and sends the probe.
    void install(HttpGet get, std::string probeUrl = kDefaultProbeUrl);

    // Runs `yes` (answers true) or `no` (answers false) when the answer is
    // known; otherwise queues both and answers nothing.
    std::optional<bool> executeIfInternet(std::function<void()> yes, std::function<void()> no);
    // The global `internet`: absent until the probe answered.
    const std::optional<bool>& internet() const { return internet_; }

    // The platform's web pop-up as replaced: a placeholder on the simulator.
    void showWebPopup(const WebPopupRequest& request);
    void cancelWebPopup();
    const std::optional<WebPopupRequest>& placeholder() const { return placeholder_; }
    // The placeholder's rectangle on the display's top layer (none without a display).
    const std::shared_ptr<platform::Rect>& placeholderRect() const { return placeholderRect_; }

private:
    void answer(bool reachable);

    Context& context_;
    std::optional<bool> internet_;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> queue_;
    std::optional<WebPopupRequest> placeholder_;
    std::shared_ptr<platform::Rect> placeholderRect_;
    std::function<void(const WebPopupRequest&)> platformShow_;
    std::function<void()> platformCancel_;
};

}  // namespace vl
