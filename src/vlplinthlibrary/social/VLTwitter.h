// VLTwitter: posts a tweet through the platform's Twitter pop-up on iOS
// (whose outcome is reported) and through the microblogging service's web
// tweet page elsewhere (opened in the browser; the outcome is unknown).
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

class VLTwitter {
public:
    using Callback = std::function<void(const nlohmann::json& result)>;
    static constexpr const char* kConfigName = "VLShareConfig";
    static constexpr const char* kDefaultWebHost = "https://twitter.com";

    explicit VLTwitter(Context& context) : context_(context) {}

    // `requestParams`: {message, url, hashtags}; `callback` receives
    // {"isError" (only where the outcome is known), "traceable"}. Answers
    // whether the pop-up or the page was opened.
    bool tweet(const nlohmann::json& requestParams, Callback callback = {});
    bool canTraceTweet() const;

    // Every byte but ASCII letters, digits and "_" as "%" and two lower-case hex digits.
    static std::string escape(const std::string& text);
    // The web tweet page for the request.
    std::string tweetLink(const nlohmann::json& requestParams) const;

private:
    Context& context_;
};

}  // namespace vl
