// VLAccelerometerControl: the device's tilt as a point inside a rectangle of
// the screen (module "VLAccelerometerControl"). Each reading is mapped onto
// the screen's axes by the device's orientation, scaled, shifted by the
// calibration and clamped, then turned into a position; the result goes out
// as the runtime event "accelerometerControl" (the reading itself, with the
// control's results written into it). Readings in g, positions content units.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace platform {
class Accelerometer;
}

namespace vl {

class Context;

inline constexpr const char* kAccelerometerControlEvent = "accelerometerControl";

struct VLAccelerometerControlParams {
    std::optional<double> xMin, xMax, yMin, yMax;  // default: the screen's edges
    double xAcceleration = 1, yAcceleration = 1;
    double xGravityMin = -0.5, xGravityMax = 0.5, yGravityMin = -0.5, yGravityMax = 0.5;
    double xGravityScale = 2, yGravityScale = 2;
    double frequency = 10;  // readings per second
    // Completed position by position from the default list.
    std::vector<std::string> suportedOrientations = {"portrait", "portraitUpsideDown"};
};

class VLAccelerometerControl {
public:
    VLAccelerometerControl(Context& context, VLAccelerometerControlParams params);
    ~VLAccelerometerControl();
    VLAccelerometerControl(const VLAccelerometerControl&) = delete;
    VLAccelerometerControl& operator=(const VLAccelerometerControl&) = delete;

    void activate();
    void deactivate();
    // The present attitude becomes the neutral one.
    void calibrate();
    // The position goes to the rectangle's centre.
    void initialize();
    void setOrientation(const std::string& orientation);
    struct Gravity {
        double x, y, instantX, instantY;
    };
    Gravity getGravityForEvent(const nlohmann::json& reading);
    void onAccelerate(nlohmann::json& reading);

    // The rectangle, results and mapping, for callers and tests.
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double x = 0, y = 0;
    double xGravity = 0, yGravity = 0, xInstant = 0, yInstant = 0;
    double xGravityTotal = 0, yGravityTotal = 0;
    std::string horizontalAxis = "x", verticalAxis = "y";
    double xOrientation = 1, yOrientation = 1;
    double xGravityOffset = 0, yGravityOffset = 0, xInstantOffset = 0, yInstantOffset = 0;
    double accelerometerXGravity = 0, accelerometerYGravity = 0, accelerometerXInstant = 0, accelerometerYInstant = 0;
    const std::vector<std::string>& supportedOrientations() const { return p_.suportedOrientations; }

private:
    bool supports(const std::string& orientation) const;

    Context& context_;
    VLAccelerometerControlParams p_;
    platform::Accelerometer& accelerometer_;
    platform::ListenerId readings_ = 0, orientations_ = 0;
};

}  // namespace vl
