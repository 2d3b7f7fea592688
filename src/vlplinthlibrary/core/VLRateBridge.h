// VLRateBridge: what the rating redirect asks of the second phone platform's
// rate bridge, a module of the adapters: `rate()` gives the native side's answer.
#pragma once

namespace vl::contract {

struct RateBridge {
    virtual ~RateBridge() = default;
    virtual bool rate() = 0;
};

}  // namespace vl::contract
