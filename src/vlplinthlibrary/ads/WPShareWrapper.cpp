// WPShareWrapper: building the share event.
#include "vlplinthlibrary/ads/WPShareWrapper.h"

namespace vl {

// Builds one share event from the options and sends it, copying message and url when present and
// ignoring the bridge's answer.
void WPShareWrapper::share(const std::string&, const nlohmann::json& options) const {
    const nlohmann::json none;
    const nlohmann::json& image = options.is_object() && options.contains("image") ? options["image"] : none;
    nlohmann::json fields = nlohmann::json::object();
    if (options.is_object()) {
        if (options.contains("message")) fields["message"] = options["message"];
        if (options.contains("url")) fields["url"] = options["url"];
    }
    // Unlike message and url, this field is sent in any case, empty without an image.
    fields["filename"] = image.is_object() && image.contains("filename") ? image["filename"] : nlohmann::json("");
    bridge_.send("WP8-VLShare", fields);
}

}  // namespace vl
