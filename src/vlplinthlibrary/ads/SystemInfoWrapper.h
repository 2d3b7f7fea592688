// SystemInfoWrapper: the second platform's device information over the
// bridge event "WP8-getAnonId".
#pragma once

#include <optional>
#include <string>

#include "vlplinthlibrary/ads/VLWPWrappers.h"

namespace vl {

class SystemInfoWrapper {
public:
    explicit SystemInfoWrapper(Context& context) : bridge_(context) {}
    // The device's anonymous id; nothing when the native side has none.
    std::optional<std::string> getAnonId() const {
        const nlohmann::json answer = bridge_.send("WP8-getAnonId");
        if (!answer.is_string()) return std::nullopt;
        return answer.get<std::string>();
    }

private:
    VLWPWrappers bridge_;
};

}  // namespace vl
