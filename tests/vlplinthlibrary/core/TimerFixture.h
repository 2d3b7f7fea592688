// TimerFixture: a library context over a virtual-clock runtime, with the
// timer modules and a callback that records when it fired, for the timers'
// tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLPausableTimer.h"
#include "vlplinthlibrary/core/VLTimer.h"

namespace timertest {

// One frame of slack: timers fire on the first frame at or after their due time.
inline constexpr double kFrame = platform::Runtime::kFrameMs + 1e-6;

struct TimerFixture : ::testing::Test {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    vl::VLTimer& timers = context.get<vl::VLTimer>();
    vl::VLPausableTimer& pausable = context.get<vl::VLPausableTimer>();
    std::vector<double> firedAt;

    vl::TimerCallback recordTime() {
        return [this](const vl::TimerFiring& firing) { firedAt.push_back(firing.timeMs); };
    }
};

}  // namespace timertest
