// VLLegalLinks: the underlined privacy-policy and terms-of-service links a
// screen shows, and the addresses of the two pages. A link opens its page
// in a web view (VLContentWebview) when a touch ends on it, plays the given
// button sound and logs "vl_opened_pp" or "vl_opened_tos"; the opening and
// closing of the page are posted as {"VLLegalLinks", "webview", "open" |
// "close"}. The page addresses come from the settings of "VLLegalLinksConfig"
// (`termsOfServiceUrl`, `privacyPolicyUrl`: scheme and host), followed by
// "/?app=<escaped bundle id>&locale=<locale>". A context service.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"

namespace vl {

class Context;

struct VLLegalLinksParams {
    // With `breakLine`: "left" lines the privacy link's left edge up with the
    // joining word's, "right" its right edge with the terms link's.
    std::string alignPolicy = "left";
    bool breakLine = false;          // the privacy link on a line of its own, above
    std::optional<nlohmann::json> stylesheet;  // its text style `ExternalLink`
    std::string buttonSound;         // a sound file, played when a link is used

    static VLLegalLinksParams fromJson(const nlohmann::json& record);
};

class VLLegalLinks {
public:
    static constexpr const char* kConfigName = "VLLegalLinksConfig";
    static constexpr const char* kDefaultTermsUrl = "https://terms.velmogames.com";
    static constexpr const char* kDefaultPrivacyUrl = "https://privacy.velmogames.com";

    explicit VLLegalLinks(Context& context) : context_(context) {}

    std::string getTermsOfServiceUrl() const;
    std::string getPrivacyPolicyUrl() const;
    std::shared_ptr<platform::Group> newTermsOfService(VLLegalLinksParams params = {});
    std::shared_ptr<platform::Group> newPrivacyPolicy(VLLegalLinksParams params = {});
    // The joining word between the two links, the group's children anchored
    // together (an anchor of 1, 1 puts the whole row's bottom-right corner at
    // the group's position).
    std::shared_ptr<platform::Group> newPrivacyPolicyAndTermsOfService(VLLegalLinksParams params = {});
    // The page in a started web view; posts "open" after it started.
    void openPage(const std::string& title, const std::string& url);

private:
    std::string pageUrl(const char* key, const char* fallback) const;
    std::shared_ptr<platform::Group> newLink(const VLLegalLinksParams& params, const std::string& label,
                                             const std::string& url, const std::string& event);
    nlohmann::json linkStyle(const VLLegalLinksParams& params) const;

    Context& context_;
};

}  // namespace vl
