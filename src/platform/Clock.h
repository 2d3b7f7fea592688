// Clock: the time source of the runtime. The game uses the real clock; tests
// and --headless use the virtual one, which only moves when told to, so every
// timer, tween and run is deterministic. Nothing else reads the system clock.
#pragma once

#include <chrono>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since launch.
    virtual double nowMs() const = 0;
    // Seconds since the Unix epoch, with fractions.
    virtual double wallSeconds() const = 0;
    virtual bool isVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double nowMs() const override;
    double wallSeconds() const override;
    bool isVirtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Moves only through setMs(); the wall clock follows it from a base that
// tests may set (to simulate a restart the next day or a clock turned back).
class VirtualClock final : public Clock {
public:
    VirtualClock();
    double nowMs() const override { return nowMs_; }
    double wallSeconds() const override { return wallBase_ + nowMs_ / 1000.0; }
    bool isVirtual() const override { return true; }

    void setMs(double ms) { nowMs_ = ms; }
    // Sets the wall clock to `seconds` at the current virtual instant.
    void setWallSeconds(double seconds) { wallBase_ = seconds - nowMs_ / 1000.0; }

private:
    double nowMs_ = 0;
    double wallBase_ = 0;
};

// CPU time the calling thread has used, in milliseconds (the frame logs:
// a frame's own work, without the time it waited or other threads worked).
double threadCpuMs();

}  // namespace platform
