// Accelerometer: listeners, injected readings and the arrow-key tilt.
#include "platform/Accelerometer.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"

namespace platform {

namespace {

double approach(double value, double target, double step) {
    // Stepping down from 0.5 by 0.1 leaves slightly more than 0.1 before the last step. The margin
    // lets that step return the target itself, which level() relies on when it compares with ==.
    if (std::abs(target - value) <= step * 1.000001) return target;  // lands exactly, whatever the rounding
    return value < target ? value + step : value - step;
}

}  // namespace

Accelerometer::Accelerometer(Runtime& runtime) : runtime_(runtime) {
    EventDispatcher& events = runtime.events();
    keyListener_ = ScopedListener(events, events.addListener("key", [this](const Event& event) { onKey(event.data); }));
}

// The timer's callback holds this, so it must not outlive the object.
Accelerometer::~Accelerometer() {
    if (sampler_ != 0) runtime_.cancelTimer(sampler_);
}

void Accelerometer::setSamplingRate(double hz) {
    // Zero, negative and NaN rates leave the old one in place, which keeps 1000.0 / hz_ finite and
    // positive.
    if (hz > 0) hz_ = hz;
}

// Both kinds of listener share one list and one id counter, so removeListener() serves either; the
// null function in an entry marks the kind it is not.
ListenerId Accelerometer::addListener(AccelerometerListener listener) {
    listeners_.push_back({next_, std::move(listener), nullptr});
    return next_++;
}

ListenerId Accelerometer::addOrientationListener(OrientationListener listener) {
    listeners_.push_back({next_, nullptr, std::move(listener)});
    return next_++;
}

bool Accelerometer::removeListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void Accelerometer::inject(nlohmann::json reading) {
    reading["name"] = "accelerometer";
    for (const char* key : {"xGravity", "yGravity", "zGravity", "xInstant", "yInstant", "zInstant", "deltaTime"}) {
        if (!reading.contains(key)) reading[key] = 0.0;
    }
    if (!reading.contains("isShake")) reading["isShake"] = false;
    // A copy of the list, so a listener may remove itself.
    const std::vector<Entry> listeners = listeners_;
    for (const Entry& entry : listeners) {
        if (entry.reading) entry.reading(reading);
    }
}

void Accelerometer::setOrientation(const std::string& orientation) {
    if (orientation == orientation_) return;
    // Stored before the listeners run, so one that asks orientation() already gets the new name.
    orientation_ = orientation;
    const std::vector<Entry> listeners = listeners_;
    for (const Entry& entry : listeners) {
        if (entry.orientation) entry.orientation(orientation);
    }
}

void Accelerometer::onKey(const nlohmann::json& key) {
    // Any phase other than "down", or none, counts as a release.
    const bool down = key.value("phase", "") == "down";
    const std::string name = key.value("keyName", "");
    if (name == "left") left_ = down;
    else if (name == "right") right_ = down;
    else if (name == "up") up_ = down;
    else if (name == "down") down_ = down;
    else return;
    // Opposite keys cancel out: left alone gives -0.5, left and right together 0.5 - 0.5 = 0.
    targetX_ = (right_ ? kKeyTilt : 0) - (left_ ? kKeyTilt : 0);
    targetY_ = (up_ ? kKeyTilt : 0) - (down_ ? kKeyTilt : 0);
    startSampling();
}

// A tilt held at 0.5 has reached its target but is not level, so readings go on until the keys are
// up.
bool Accelerometer::level() const { return gravityX_ == targetX_ && gravityY_ == targetY_ && targetX_ == 0 && targetY_ == 0; }

void Accelerometer::startSampling() {
    // A running timer needs no restart, since sample() reads the current targets at each tick.
    if (sampler_ != 0) return;
    sampler_ = runtime_.performWithDelay(1000.0 / hz_, [this](const TimerEvent&) { sample(); }, 0);
}

void Accelerometer::sample() {
    const double oldX = gravityX_, oldY = gravityY_;
    gravityX_ = approach(gravityX_, targetX_, kTiltStep);
    gravityY_ = approach(gravityY_, targetY_, kTiltStep);
    // The instant values are the change since the last reading: going from 0 to 0.1 gives 0.1.
    // Delivery comes before the level check, so listeners also get the final reading at 0.
    inject({{"xGravity", gravityX_}, {"yGravity", gravityY_}, {"zGravity", -1.0}, {"xInstant", gravityX_ - oldX},
            {"yInstant", gravityY_ - oldY}, {"deltaTime", 1.0 / hz_}});
    if (level()) {
        runtime_.cancelTimer(sampler_);
        // Zero means no timer, which lets the next key event start one.
        sampler_ = 0;
    }
}

}  // namespace platform
