// WPHtmlInterstitial: an interstitial network of the second platform made of
// one web page. An object per network name downloads the page named by its
// `url` setting to "<name>.html" in the temporary directory and asks the
// native side to show that file full screen ("WPShowWebView"); the native
// side reports the close with "WP8-ClosedWebView-<name>". The page comes
// over https only (plain http only from this machine's loopback): any other
// address prepares nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "vlplinthlibrary/ads/NetworkModule.h"
#include "vlplinthlibrary/ads/VLWPWrappers.h"

namespace vl {

class WPHtmlPageInterstitial : public ads::NetworkModule {
public:
    WPHtmlPageInterstitial(Context& context, std::string networkName);

    bool init(const nlohmann::json& info, std::string_view kind, const ads::AdCallbacks& callbacks) override;
    void prepareInterstitial(const std::string& screen, ads::AdAnswer answer) override;
    // Shows the page file; the prepared page stays, so later preparations answer at once.
    void displayInterstitial(const ads::AdObjectPtr& object, const std::string& screen) override;
    bool offersPreparedInterstitial() const override { return true; }
    ads::AdObjectPtr getPreparedInterstitial(const std::string&) override { return prepared_; }
    bool validateCache(const ads::AdObjectPtr&) override { return true; }

    const std::string& targetUrl() const { return targetUrl_; }
    std::string pageFile() const;

private:
    void onDownloaded(bool success);

    Context& context_;
    VLWPWrappers bridge_;
    std::string targetUrl_;
    ads::AdObjectPtr prepared_;
    ads::AdAnswer waiting_;
    // One close listener per init with interstitial callbacks; each runs once.
    std::vector<platform::ScopedListener> closeListeners_;
};

class WPHtmlInterstitial {
public:
    explicit WPHtmlInterstitial(Context& context) : context_(context) {}
    // The object of network `id`, made on first use and the same afterwards.
    std::shared_ptr<WPHtmlPageInterstitial> getInstance(const std::string& id);

private:
    Context& context_;
    std::map<std::string, std::shared_ptr<WPHtmlPageInterstitial>> pages_;
};

}  // namespace vl
