// Accelerometer: the device's tilt readings and its orientation, as the
// desktop's substitute for the phone's sensors. A reading is a record
// {name "accelerometer", xGravity, yGravity, zGravity, xInstant, yInstant,
// zInstant, deltaTime (s), isShake} in g, delivered to every listener in turn
// (each may rewrite it before the next sees it). Tests inject readings; in a
// window the arrow keys tilt the device, which then reads at the sampling
// rate until it is level again. The orientation is a name ("portrait",
// "portraitUpsideDown", "landscapeLeft", "landscapeRight", "faceUp",
// "faceDown") whose changes go to orientation listeners.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/Timers.h"

namespace platform {

class Runtime;

using AccelerometerListener = std::function<void(nlohmann::json& reading)>;
using OrientationListener = std::function<void(const std::string& orientation)>;

class Accelerometer {
public:
    explicit Accelerometer(Runtime& runtime);
    ~Accelerometer();
    Accelerometer(const Accelerometer&) = delete;
    Accelerometer& operator=(const Accelerometer&) = delete;

    // Readings per second of the key-driven tilt (10 by default).
    void setSamplingRate(double hz);
    double samplingRate() const { return hz_; }

    ListenerId addListener(AccelerometerListener listener);
    ListenerId addOrientationListener(OrientationListener listener);
    bool removeListener(ListenerId id);

    // Delivers one reading now (missing fields read 0).
    void inject(nlohmann::json reading);
    const std::string& orientation() const { return orientation_; }
    // Sets the orientation and tells the listeners when it changed.
    void setOrientation(const std::string& orientation);

    // The key-driven tilt: gravity moves toward ±kKeyTilt on the held axes by
    // kTiltStep per reading, and back to 0 once the keys are up.
    static constexpr double kKeyTilt = 0.5;
    static constexpr double kTiltStep = 0.1;
    void onKey(const nlohmann::json& key);

private:
    struct Entry {
        ListenerId id;
        AccelerometerListener reading;
        OrientationListener orientation;
    };
    void sample();
    void startSampling();
    bool level() const;

    Runtime& runtime_;
    double hz_ = 10;
    std::vector<Entry> listeners_;
    ListenerId next_ = 1;
    std::string orientation_ = "portrait";
    ScopedListener keyListener_;
    TimerId sampler_ = 0;
    double targetX_ = 0, targetY_ = 0, gravityX_ = 0, gravityY_ = 0;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
};

}  // namespace platform
