// WebViewPanel: the desktop's drawing of a native web view (see the header).
#include "platform/native/WebViewPanel.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/Http.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/native/NativeUi.h"

namespace platform {

namespace {

// Boils an HTML page down to a title and plain text, and shows both with the address as text
// objects over a web view's bounds. load() shows the address, blanks the old page and takes the
// new one from the view's local page or an HTTP request; both ways end in summarizePage() and
// show(). pending_ holds the id of the running request, 0 for none, for the next fetch or the
// destructor to cancel. The request's callback holds alive_ weakly and does nothing once the panel
// is gone.
constexpr double kPadding = 10;

// Changes byte for byte and keeps the length, so an offset found in the lowered copy fits the
// original; summarizePage() relies on that. The unsigned char matters because std::tolower is
// undefined for negative values.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The few entities a page's plain text needs; others stay as written.
std::string decodeEntities(const std::string& text) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    std::string out;
    // One pass from left to right, and replaced text is not looked at again: "&amp;lt;" becomes
    // "&lt;", not "<".
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, plain] : kEntities) {
                if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += plain;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// Runs of blanks become one blank; no blank at either end.
std::string collapseBlanks(const std::string& text) {
    std::string out;
    bool blank = false;
    for (unsigned char c : text) {
        if (std::isspace(c)) {
            // The blank is only noted here and written before the next visible character, so one
            // at the end never gets out, and one at the start is dropped because out is still
            // empty. " a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

PageSummary summarizePage(std::string_view html, std::size_t maxText) {
    const std::string lowered = lower(html);
    PageSummary page;
    if (auto open = lowered.find("<title"); open != std::string::npos) {
        const auto start = lowered.find('>', open);
        const auto end = start == std::string::npos ? start : lowered.find("</title", start);
        // For "<title>Hi</title>" start is 6 and end is 9, so 2 bytes from offset 7 are taken. A
        // title without its closing tag leaves page.title empty.
        if (end != std::string::npos) page.title = collapseBlanks(decodeEntities(std::string(html.substr(start + 1, end - start - 1))));
    }
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            text += html[i++];
            continue;
        }
        // Whatever a script, a style or the head holds is not page text.
        bool skipped = false;
        for (const char* element : {"script", "style", "head"}) {
            const std::string tag = std::string("<") + element;
            if (lowered.compare(i, tag.size(), tag) == 0) {
                const auto close = lowered.find(std::string("</") + element, i);
                const auto after = close == std::string::npos ? std::string::npos : lowered.find('>', close);
                // With no closing tag the rest of the page is skipped, which also ends the loop.
                i = after == std::string::npos ? html.size() : after + 1;
                skipped = true;
                break;
            }
        }
        if (skipped) continue;
        const auto close = html.find('>', i);
        i = close == std::string_view::npos ? html.size() : close + 1;
        // A tag leaves a blank behind so that its neighbours do not run together:
        // "<p>one</p><p>two</p>" reads "one two".
        text += ' ';
    }
    // Entities are decoded only after the tags are gone; the other way round "&lt;b&gt;" would
    // turn into a tag and vanish from the text.
    page.text = collapseBlanks(decodeEntities(text));
    if (page.text.size() > maxText) {
        // The text is longer than maxText, so this index is valid. If a three-byte character
        // starts at 1499 and maxText is 1500, the cut steps back to 1499 and drops the character
        // whole.
        std::size_t cut = maxText;
        while (cut > 0 && (static_cast<unsigned char>(page.text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        page.text = page.text.substr(0, cut) + "...";
    }
    return page;
}

WebViewPanel::WebViewPanel(Display& display, HttpClient* http, std::shared_ptr<WebView> view)
    : http_(http), view_(std::move(view)), alive_(std::make_shared<bool>(true)) {
    const ViewBounds& bounds = view_->bounds();
    group_ = display.newGroup(display.topLayer().get());
    // The rectangle is placed by its centre, hence the half sizes, while the texts below are
    // placed by their top left corner.
    auto page = display.newRect(group_.get(), bounds.x + bounds.width / 2, bounds.y + bounds.height / 2, bounds.width,
                                bounds.height);
    page->setFillColor({0.97f, 0.97f, 0.95f, 1});
    page->addTouchListener([](const TouchEvent&) { return true; });  // the page takes its own touches
    TextParams line;
    line.fontSize = 9;
    line.color = {0.35f, 0.35f, 0.4f, 1};
    line.width = bounds.width - 2 * kPadding;
    address_ = display.newText(group_.get(), line);
    TextParams title = line;
    title.fontSize = 16;
    title.color = {0.1f, 0.1f, 0.15f, 1};
    title_ = display.newText(group_.get(), title);
    TextParams text = line;
    text.fontSize = 11;
    text.color = {0.15f, 0.15f, 0.2f, 1};
    // The text starts 48 below the top edge, so taking off 60 leaves 12 free at the bottom: a
    // height of 200 gives 140. The maximum stops a view lower than 60 from giving a negative
    // height.
    text.height = std::max(0.0, bounds.height - 60);
    text_ = display.newText(group_.get(), text);
    for (const auto& item : {address_, title_, text_}) item->setAnchor(0, 0);
    address_->setPosition(bounds.x + kPadding, bounds.y + 6);
    title_->setPosition(bounds.x + kPadding, bounds.y + 22);
    text_->setPosition(bounds.x + kPadding, bounds.y + 48);
}

WebViewPanel::~WebViewPanel() {
    // The callback captures this, so a running request is cancelled before the members go.
    if (http_ != nullptr && pending_ != 0) http_->cancel(pending_);
    group_->removeSelf();
}

void WebViewPanel::load(const std::string& url) {
    view_->request(url);
    address_->setText(url);
    // Clears the old title and text at once, so they do not stand under the new address while the
    // fetch runs or after it fails.
    show({});
    if (std::optional<std::string> local = view_->localPage(url)) {
        show(summarizePage(*local));
        return;
    }
    // The view has already been asked for the address by now; only the panel's own fetch is left
    // out.
    if (http_ == nullptr || !isWebAddress(url)) return;
    // Must come before pending_ takes the new id, or the earlier request could no longer be
    // cancelled and its late answer would replace the newer page.
    if (pending_ != 0) http_->cancel(pending_);
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = 15;
    std::weak_ptr<bool> alive = alive_;
    pending_ = http_->request(std::move(request), [this, alive](const HttpResponse& response) {
        // Has to stay ahead of every use of a member: once the flag has expired, this points to a
        // destroyed panel.
        if (!alive.lock()) return;
        pending_ = 0;
        if (response.isError) {
            view_->reportLoadError(kWebViewNetworkError, response.error);
            return;
        }
        show(summarizePage(response.body));
    });
}

void WebViewPanel::show(const PageSummary& page) {
    page_ = page;
    title_->setText(page.title);
    text_->setText(page.text);
}

}  // namespace platform
