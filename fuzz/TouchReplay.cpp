// Fuzzes the touch script reader of --replay: any bytes give touches in
// frame order within the frame limit, or a refusal whose message is short
// and holds only printable ASCII.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "pondvault/TouchReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pv::TouchReplay replay = pv::TouchReplay::parse(std::string(fuzzsupport::bytesOf(data, size)));
    if (!replay.error.empty()) {
        if (!replay.touches.empty() || replay.error.size() > 200) std::abort();
        for (const char c : replay.error) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) std::abort();
        }
        return 0;
    }
    if (replay.touches.empty()) std::abort();
    long previous = 0;
    for (const auto& touch : replay.touches) {
        if (touch.frame < previous || touch.frame > pv::TouchReplay::kMaxFrame) std::abort();
        previous = touch.frame;
    }
    return 0;
}
