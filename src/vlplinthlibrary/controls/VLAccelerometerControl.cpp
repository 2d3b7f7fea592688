// VLAccelerometerControl: axis mapping by orientation, calibration, clamping
// and the position.
#include "vlplinthlibrary/controls/VLAccelerometerControl.h"

#include <algorithm>

#include "platform/Accelerometer.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// The platform's sensor, made on first use for this runtime.
platform::Accelerometer& accelerometerOf(Context& context) {
    // Controls of one context share a single sensor object, so the sampling rate one of them sets
    // applies to the others too.
    if (auto* found = context.find<platform::Accelerometer>()) return *found;
    return context.set(std::make_shared<platform::Accelerometer>(context.runtime()));
}

struct Mapping {
    const char* orientation;
    const char* horizontal;
    const char* vertical;
    double xOrientation, yOrientation;
};
// Landscape swaps the two sensor axes, and the second entry of each pair flips both signs because
// the device is turned by half a circle.
constexpr Mapping kMappings[] = {
    {"portrait", "x", "y", 1, 1},
    {"portraitUpsideDown", "x", "y", -1, -1},
    {"landscapeLeft", "y", "x", 1, 1},
    {"landscapeRight", "y", "x", -1, -1},
};

}  // namespace

VLAccelerometerControl::VLAccelerometerControl(Context& context, VLAccelerometerControlParams params)
    : context_(context), p_(std::move(params)), accelerometer_(accelerometerOf(context)) {
    // The defaults fill only the positions the caller left out: {"landscapeLeft"} becomes
    // {"landscapeLeft", "portraitUpsideDown"}, while a list of two or more stays as given. The
    // list is therefore not empty when front() is read below.
    const std::vector<std::string> defaults = VLAccelerometerControlParams{}.suportedOrientations;
    for (size_t i = p_.suportedOrientations.size(); i < defaults.size(); ++i) p_.suportedOrientations.push_back(defaults[i]);
    const ScreenGeometry& screen = context.get<VLScreenDimensions>().geometry();
    // Missing edges are taken from the screen once, here; initialize() needs all four, so it has
    // to run after these lines.
    xMin = p_.xMin.value_or(screen.screenLeft), xMax = p_.xMax.value_or(screen.screenRight);
    yMin = p_.yMin.value_or(screen.screenTop), yMax = p_.yMax.value_or(screen.screenBottom);
    const std::string& present = accelerometer_.orientation();
    setOrientation(supports(present) ? present : p_.suportedOrientations.front());
    initialize();
    // No reading has come in yet, so the offsets start at zero; a real neutral attitude needs
    // another calibrate() after the first reading.
    calibrate();
    accelerometer_.setSamplingRate(p_.frequency);
}

// The listeners capture a bare this and must be gone before the object is.
VLAccelerometerControl::~VLAccelerometerControl() { deactivate(); }

bool VLAccelerometerControl::supports(const std::string& orientation) const {
    const auto& list = p_.suportedOrientations;
    return std::find(list.begin(), list.end(), orientation) != list.end();
}

void VLAccelerometerControl::activate() {
    // A second registration would overwrite the stored ids, and the first pair of listeners could
    // no longer be removed.
    if (readings_ != 0) return;
    readings_ = accelerometer_.addListener([this](nlohmann::json& reading) { onAccelerate(reading); });
    orientations_ = accelerometer_.addOrientationListener([this](const std::string& name) { setOrientation(name); });
}

void VLAccelerometerControl::deactivate() {
    if (readings_ != 0) accelerometer_.removeListener(readings_);
    if (orientations_ != 0) accelerometer_.removeListener(orientations_);
    readings_ = orientations_ = 0;
}

void VLAccelerometerControl::calibrate() {
    // The negated raw reading cancels itself: at a raw gravity of 0.3 the offset is -0.3, so the
    // same attitude then yields 0.
    xGravityOffset = -accelerometerXGravity, yGravityOffset = -accelerometerYGravity;
    xInstantOffset = -accelerometerXInstant, yInstantOffset = -accelerometerYInstant;
}

void VLAccelerometerControl::initialize() { x = (xMin + xMax) / 2, y = (yMin + yMax) / 2; }

void VLAccelerometerControl::setOrientation(const std::string& orientation) {
    // An unsupported name leaves the previous mapping in force.
    if (!supports(orientation)) return;
    for (const Mapping& mapping : kMappings) {
        if (orientation != mapping.orientation) continue;
        horizontalAxis = mapping.horizontal, verticalAxis = mapping.vertical;
        xOrientation = mapping.xOrientation, yOrientation = mapping.yOrientation;
    }
}

VLAccelerometerControl::Gravity VLAccelerometerControl::getGravityForEvent(const nlohmann::json& reading) {
    // A key missing from the reading counts as 0.
    auto read = [&](const char* key) { return reading.value(key, 0.0); };
    const bool swapped = horizontalAxis == "y";
    // The raw values are kept before offset, sign and scale are applied, because calibrate() works
    // from them.
    accelerometerXGravity = read(swapped ? "yGravity" : "xGravity");
    accelerometerXInstant = read(swapped ? "yInstant" : "xInstant");
    const bool verticalFromX = verticalAxis == "x";
    accelerometerYGravity = read(verticalFromX ? "xGravity" : "yGravity");
    accelerometerYInstant = read(verticalFromX ? "xInstant" : "yInstant");
    // The vertical results carry an extra minus: upright, with a factor of 1 and no offset, a raw
    // y of 0.25 gives -0.25.
    return {xOrientation * p_.xAcceleration * (accelerometerXGravity + xGravityOffset),
            yOrientation * -p_.yAcceleration * (accelerometerYGravity + yGravityOffset),
            xOrientation * p_.xAcceleration * (accelerometerXInstant + xInstantOffset),
            yOrientation * -p_.yAcceleration * (accelerometerYInstant + yInstantOffset)};
}

void VLAccelerometerControl::onAccelerate(nlohmann::json& reading) {
    reading["name"] = kAccelerometerControlEvent;
    const Gravity g = getGravityForEvent(reading);
    // Only gravity is limited; the instant values pass through as they are.
    xGravity = std::clamp(g.x, p_.xGravityMin, p_.xGravityMax);
    yGravity = std::clamp(g.y, p_.yGravityMin, p_.yGravityMax);
    xInstant = g.instantX, yInstant = g.instantY;
    xGravityTotal += xInstant, yGravityTotal += yInstant;
    // Zero gravity gives the centre. With edges 0 and 320 and scale 2, gravity 0.25 gives (320 +
    // 160) / 2 = 240, and 0.5 gives the edge, 320. The min and max keep the clamp's bounds in
    // order when the edges are given reversed.
    x = std::clamp((xMax + xMin + p_.xGravityScale * xGravity * (xMax - xMin)) / 2, std::min(xMin, xMax), std::max(xMin, xMax));
    y = std::clamp((yMax + yMin + p_.yGravityScale * yGravity * (yMax - yMin)) / 2, std::min(yMin, yMax), std::max(yMin, yMax));
    // The results replace the raw values under the same keys, so this must follow
    // getGravityForEvent, which reads them.
    reading["x"] = x, reading["y"] = y;
    reading["xGravity"] = xGravity, reading["yGravity"] = yGravity;
    reading["xInstant"] = xInstant, reading["yInstant"] = yInstant;
    reading["xGravityTotal"] = xGravityTotal, reading["yGravityTotal"] = yGravityTotal;
    context_.runtime().events().dispatch(kAccelerometerControlEvent, reading);
}

}  // namespace vl
