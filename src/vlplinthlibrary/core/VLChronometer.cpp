// VLChronometer: time keeping and the "chronometer" events.
#include "vlplinthlibrary/core/VLChronometer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {
constexpr const char* kTimerId = "kChronometerTimer";
}

std::shared_ptr<VLChronometer> VLChronometer::create(Context& context, Params params) {
    return std::make_shared<VLChronometer>(context, params);
}

VLChronometer::VLChronometer(Context& context, Params params)
    : context_(context), params_(params), event_(std::make_unique<nlohmann::json>()), timers_(context) {
    params_.tick = std::abs(params_.tick);
    *event_ = {{"name", kChronometerEvent}, {"target", targetId()}, {"tick", params_.tick}};
    reset();
}

VLChronometer::~VLChronometer() = default;

double VLChronometer::nowSeconds() const { return context_.runtime().nowMs() / 1000.0; }

void VLChronometer::post(bool timeUp) {
    // A listener that changes the time while an event is delivered gets an
    // event of its own, so the listeners still to come see the first one.
    nlohmann::json nested;
    if (posting_) nested = *event_;
    nlohmann::json& event = posting_ ? nested : *event_;
    event["phase"] = timeUp ? "timeUp" : "timeChanged";
    event["tickCount"] = tickCount_;
    event["time"] = time_;
    if (timeUp) {
        event.erase("elapsedTime");
    } else {
        event["elapsedTime"] = elapsedTime_;
    }
    const bool outermost = !posting_;
    posting_ = true;
    try {
        context_.runtime().events().dispatch(kChronometerEvent, event);
    } catch (...) {
        if (outermost) posting_ = false;
        throw;
    }
    if (outermost) posting_ = false;
}

void VLChronometer::setTime(double value) {
    time_ = std::clamp(value, params_.minTime, params_.maxTime);
    const bool timeUp = params_.countdown ? value <= params_.minTime : value >= params_.maxTime;
    post(timeUp);
}

void VLChronometer::incrementTime(double value) {
    elapsedTime_ += std::abs(value);
    setTime(time_ + value);
}

void VLChronometer::update() {
    const double now = nowSeconds();
    const double passed = now - referenceTime_;
    referenceTime_ = now;
    // The measured time, not the tick count: a late tick adds all of it.
    incrementTime(params_.countdown ? -passed : passed);
}

void VLChronometer::tickEvent() {
    ++tickCount_;
    update();
}

// Time spent stopped does not count: the first tick adds only the time since the start.
void VLChronometer::start() {
    stop();
    stopped_ = false;
    referenceTime_ = nowSeconds();
    timers_.startTimer(kTimerId, params_.tick, [this](const TimerFiring&) { tickEvent(); }, 0);
}

void VLChronometer::stop() {
    paused_ = false;
    stopped_ = true;
    timers_.stopTimer(kTimerId);
}

void VLChronometer::pause() {
    if (paused_ || stopped_) return;
    paused_ = true;
    update();
    timers_.pauseTimer(kTimerId);  // keeps the rest of the current tick
}

void VLChronometer::resume() {
    if (!paused_ || stopped_) return;
    paused_ = false;
    referenceTime_ = nowSeconds();
    timers_.resumeTimer(kTimerId);
}

void VLChronometer::reset() {
    tickCount_ = 0;
    elapsedTime_ = 0;
    referenceTime_ = nowSeconds();
    setTime(params_.initialTime);
}

}  // namespace vl
