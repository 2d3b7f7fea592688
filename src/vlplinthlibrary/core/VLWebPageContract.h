// VLWebPageContract: the full-screen web page as a facet of the module
// loader, for services below the standard contents that show a page (the
// more-games page). The contents offer it with their web view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vl::contract {

struct WebPageRequest {
    std::string title;
    nlohmann::json stylesheet;  // its `text` section holds `Title`
    std::optional<std::string> link;  // the address loaded first (required, may be empty)
    // Asked for every load request that is not a network error; true loads it.
    std::function<bool(const nlohmann::json& event)> urlRequest;
    // Called once when the page has closed and left the display.
    std::function<void()> onClose;
};

// One open page; dropping the handle leaves the page open.
struct WebPage {
    virtual ~WebPage() = default;
    // Closes the page (its onClose runs); harmless once closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

struct WebPages {
    virtual ~WebPages() = default;
    // Shows and starts the page; throws vl::Error without a link or title style.
    virtual std::shared_ptr<WebPage> openWebPage(WebPageRequest request) = 0;
};

}  // namespace vl::contract
