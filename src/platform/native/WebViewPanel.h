// WebViewPanel: what a native web view looks like on the desktop. There is
// no browser engine here: the panel covers the view's bounds on the
// display's top layer and shows the address, then the page's title and its
// text (tags, scripts and styles left out), fetched over HTTP, or from the
// stand-in of a site this machine cannot reach (NativeUi::serveLocally). A failed
// fetch is reported to the view's listener as a load error, as a phone's
// web view would. The panel goes when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Display;
class Group;
class HttpClient;
class Text;
class WebView;

// The error code a failed load reports (the phones' "cannot connect").
inline constexpr int kWebViewNetworkError = -1009;

struct PageSummary {
    std::string title;
    std::string text;
};
// The title and the readable text of an HTML page; `maxText` bytes at most.
PageSummary summarizePage(std::string_view html, std::size_t maxText = 1500);

class WebViewPanel {
public:
    // `http` may be null: the panel then shows the address only.
    WebViewPanel(Display& display, HttpClient* http, std::shared_ptr<WebView> view);
    ~WebViewPanel();
    WebViewPanel(const WebViewPanel&) = delete;
    WebViewPanel& operator=(const WebViewPanel&) = delete;

    // Asks the view to load `url` and fetches the page for the panel.
    void load(const std::string& url);
    const PageSummary& page() const { return page_; }
    const std::shared_ptr<Group>& group() const { return group_; }

private:
    void show(const PageSummary& page);

    HttpClient* http_;
    std::shared_ptr<WebView> view_;
    std::shared_ptr<Group> group_;
    std::shared_ptr<Text> address_, title_, text_;
    std::uint64_t pending_ = 0;
    PageSummary page_;
    std::shared_ptr<bool> alive_;
};

}  // namespace platform
