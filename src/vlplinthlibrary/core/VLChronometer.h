// VLChronometer: tick-paced stopwatches and countdowns.
//
// A chronometer measures the runtime clock in seconds and folds it into its
// time at every tick of a repeating timer; after every change of its time it
// dispatches the runtime event "chronometer" with {name, phase ("timeChanged"
// or "timeUp"), target (the chronometer's targetId()), tick, tickCount, time,
// elapsedTime (timeChanged only)}. Ticks are milliseconds, times seconds.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

class Context;

inline constexpr std::string_view kChronometerEvent = "chronometer";

struct VLChronometerParams {
    double tick = 1000;  // ms between ticks; its absolute value is used
    bool countdown = false;
    double initialTime = 0;  // seconds, the time after every reset
    double minTime = 0;
    double maxTime = std::numeric_limits<double>::infinity();
};

class VLChronometer {
public:
    using Params = VLChronometerParams;

    // Created stopped, and reset (which posts one event).
    static std::shared_ptr<VLChronometer> create(Context& context, Params params = {});
    VLChronometer(Context& context, Params params);
    ~VLChronometer();
    VLChronometer(const VLChronometer&) = delete;
    VLChronometer& operator=(const VLChronometer&) = delete;

    void setTime(double value);
    void incrementTime(double value);
    void increaseTime(double value) { incrementTime(value); }
    void decreaseTime(double value) { incrementTime(-value); }
    void start();
    void stop();
    void pause();
    void resume();
    void reset();
    void update();
    void tickEvent();

    double time() const { return time_; }
    double elapsedTime() const { return elapsedTime_; }
    long tickCount() const { return tickCount_; }
    bool isStopped() const { return stopped_; }
    bool isPaused() const { return paused_; }
    const Params& params() const { return params_; }
    // The `target` of this chronometer's events.
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }
    VLTimerControls& timers() { return timers_; }

private:
    double nowSeconds() const;
    void post(bool timeUp);

    Context& context_;
    Params params_;
    double time_ = 0;
    double elapsedTime_ = 0;
    long tickCount_ = 0;
    double referenceTime_ = 0;
    bool stopped_ = true;
    bool paused_ = false;
    // Reused for every event, so a tick allocates nothing.
    std::unique_ptr<nlohmann::json> event_;
    bool posting_ = false;
    VLTimerControls timers_;
};

}  // namespace vl
