// RateWrapper: the second platform's rating page, over the bridge event
// "WP8-rateApp" (the rate service uses it on that platform in place of the
// store redirector).
#pragma once

#include "vlplinthlibrary/ads/VLWPWrappers.h"
#include "vlplinthlibrary/core/VLRateBridge.h"

namespace vl {

class RateWrapper : public contract::RateBridge {
public:
    explicit RateWrapper(Context& context) : bridge_(context) {}
    // True when the native side answered that it opened the page.
    bool rate() override { return bridge_.send("WP8-rateApp") == true; }

private:
    VLWPWrappers bridge_;
};

}  // namespace vl
