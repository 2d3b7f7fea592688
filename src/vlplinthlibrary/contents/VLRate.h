// VLRate: takes the player to the store's rating page. `rate()` answers
// whether the page was really shown; it shows nothing when rating is not
// possible (no "rateApp" pop-up on this device, and not a debug build).
// On the second phone platform the rate bridge "VLWPWrappers.RateWrapper"
// answers instead.
#pragma once

namespace vl {

class Context;

class VLRate {
public:
    static constexpr const char* kRateBridgeModule = "VLWPWrappers.RateWrapper";

    explicit VLRate(Context& context) : context_(context) {}

    bool canRate() const;
    bool rate();

private:
    Context& context_;
};

}  // namespace vl
