// WPShareWrapper: the second platform's share sheet over "WP8-VLShare".
#pragma once

#include <string>

#include "vlplinthlibrary/ads/VLWPWrappers.h"

namespace vl {

class WPShareWrapper {
public:
    explicit WPShareWrapper(Context& context) : bridge_(context) {}
    // `service` names the sharing service and is not sent; `options` holds
    // `message`, `url` and an optional `image` record with `filename`.
    void share(const std::string& service, const nlohmann::json& options) const;

private:
    VLWPWrappers bridge_;
};

}  // namespace vl
