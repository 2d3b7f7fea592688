// VLTwitter: the tweet pop-up or the web tweet page.
#include "vlplinthlibrary/social/VLTwitter.h"

#include "platform/Url.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDevices.h"

namespace vl {

using json = nlohmann::json;

namespace {

std::string textOf(const json& record, const char* key) {
    return record.is_object() && record.contains(key) && record[key].is_string() ? record[key].get<std::string>()
                                                                                 : std::string();
}

std::string joinedTags(const json& record) {
    std::string tags;
    if (!record.is_object() || !record.contains("hashtags") || !record["hashtags"].is_array()) return tags;
    for (const auto& tag : record["hashtags"]) {
        if (tag.is_string()) tags += (tags.empty() ? "" : ",") + tag.get<std::string>();
    }
    return tags;
}

}  // namespace

std::string VLTwitter::escape(const std::string& text) { return platform::urlEscapeWordCharacters(text); }

bool VLTwitter::canTraceTweet() const {
    const auto* devices = context_.find<VLDevices>();
    return devices != nullptr && devices->ios;
}

std::string VLTwitter::tweetLink(const json& requestParams) const {
    const json config = configurationModule(context_, kConfigName);
    const std::string host = config.is_object() ? config.value("tweetHost", std::string(kDefaultWebHost)) : kDefaultWebHost;
    std::string query;
    auto add = [&query](const std::string& name, const std::string& value) {
        if (value.empty()) return;
        query += (query.empty() ? "" : "&") + name + "=" + escape(value);
    };
    add("text", textOf(requestParams, "message"));
    add("url", textOf(requestParams, "url"));
    add("hashtags", joinedTags(requestParams));
    return host + "/intent/tweet" + (query.empty() ? "" : "?" + query);
}

bool VLTwitter::tweet(const json& requestParams, Callback callback) {
    context_.get<VLAnalytics>().sendSocialHit(std::string("Twitter"), std::string("VL-Post Tweet"));
    auto* ui = context_.find<platform::NativeUi>();
    if (ui == nullptr) return false;
    if (canTraceTweet()) {
        json options = {{"service", "twitter"}, {"message", textOf(requestParams, "message")},
                        {"url", textOf(requestParams, "url")}};
        if (requestParams.is_object() && requestParams.contains("hashtags")) options["hashtags"] = requestParams["hashtags"];
        return ui->showPopup("social", options, [callback](const json& event) {
            if (callback) callback({{"isError", event.value("action", std::string()) != "sent"}, {"traceable", true}});
        });
    }
    const bool opened = ui->openURL(tweetLink(requestParams));
    if (callback) callback({{"traceable", false}});
    return opened;
}

}  // namespace vl
