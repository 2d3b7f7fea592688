/*
 * Takes elapsed time from the steady clock, which changes to the system time do not disturb, dates
 * from the system clock, and a thread's own work from its CPU clock.
 */
#include "platform/Clock.h"

#include <ctime>

namespace platform {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::nowMs() const {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

double RealClock::wallSeconds() const {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

// A fixed, ordinary date keeps virtual runs reproducible: 2026-01-05 12:00 UTC.
VirtualClock::VirtualClock() : wallBase_(1767614400.0) {}

double threadCpuMs() {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    // For example, 2 s and 500,000 ns give 2000 + 0.5 = 2000.5 ms.
    return static_cast<double>(spent.tv_sec) * 1000.0 + static_cast<double>(spent.tv_nsec) / 1e6;
}

}  // namespace platform
