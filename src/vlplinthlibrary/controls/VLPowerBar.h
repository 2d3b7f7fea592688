// VLPowerBar: a power gauge (module "VLPowerBar"): a marker runs back and
// forth along a track for a number of legs, can be paused, resumed or stopped,
// and reports where it stands as a value from 0 to 100; it can also glide to
// a chosen value after some legs. Start, pause, resume and stop go out as the
// runtime event "powerBar" {name, phase, value}. Speed in content units per
// millisecond; it must be above 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "vlplinthlibrary/controls/ControlTweens.h"

namespace vl {

class Context;

inline constexpr const char* kPowerBarEvent = "powerBar";

struct VLPowerBarParams {
    nlohmann::json backgroundImage, markerImage;  // image params of VLStyle's newImage
    double markerInsetLeft = 0, markerInsetTop = 0, markerInsetRight = 0, markerInsetBottom = 0;
    double speed = 0.25;
    int animationTimes = 10;  // legs of a run
    double orientationX = 0, orientationY = 1;  // only the signs count
};

class VLPowerBar : public platform::Group {
public:
    // Throws for a speed that is not above 0 or a missing image.
    static std::shared_ptr<VLPowerBar> create(Context& context, VLPowerBarParams params);
    ~VLPowerBar() override;

    platform::Point getMarkerPositionForValue(double value) const;
    void setValue(double value);
    // 0 at the start of the path, 100 at its end; 0 when the ends coincide.
    double getValue() const;
    void animateMarker(double x, double y, std::function<void()> onComplete);
    // Runs the legs; with `finalCount`, the run ends when that many legs remain
    // (gliding to `finalValue` first when given). The caller stops a running bar first.
    void start(std::optional<int> finalCount = std::nullopt, std::optional<double> finalValue = std::nullopt);
    void startWithValue(double value, std::optional<int> animationCount = std::nullopt);
    void pause();
    void resume();
    void stop();
    void reset();

    const std::shared_ptr<platform::DisplayObject>& marker() const { return marker_; }
    // The `target` of this bar's "powerBar" events.
    std::uint64_t targetId() const { return reinterpret_cast<std::uintptr_t>(this); }
    double initialX = 0, initialY = 0, finalX = 0, finalY = 0;

    struct Private {};
    VLPowerBar(Private, Context& context, VLPowerBarParams params);

private:
    void build();
    void leg(bool towardEnd);
    void announce(const char* phase);

    Context& context_;
    VLPowerBarParams p_;
    std::shared_ptr<platform::DisplayObject> marker_;
    int legsLeft_ = 0;
    std::optional<int> finalCount_;
    std::optional<double> finalValue_;
    ControlTweens tweens_;  // this control's tweens
};

}  // namespace vl
