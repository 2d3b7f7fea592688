// VLLoadingBar: a value between a minimum and a maximum drawn as a progress
// bar (module "VLLoadingBar"): fill images stacked in a fill group (clipped
// by a mask when given) between a background and a foreground, each showing
// the same fraction by moving into place ("move") or growing in scale
// ("scale"), at its own speed. The fraction is the value's distance from the
// minimum over the range, never clamped: a value above the maximum overfills
// (the fills travel past their full position) and one below the minimum shows
// its mirrored distance.
// Speeds are content units per millisecond; a missing or zero speed makes a
// 200 ms tween. Images are made by VLStyle's `newImage` through the loader.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Geometry.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/controls/ControlTweens.h"

namespace vl {

class Context;
class VLLoadingBar;
class VLLoadingFill;

inline constexpr const char* kLoadingBarAnimationMove = "kLoadingBarAnimationMove";
inline constexpr const char* kLoadingBarAnimationScale = "kLoadingBarAnimationScale";

// (bar, fill, percent, animated, onComplete): must call onComplete when the fill has arrived.
using VLFillAnimation =
    std::function<void(VLLoadingBar&, VLLoadingFill&, double percent, bool animated, std::function<void()> onComplete)>;

// Per-fill values that fall back to the bar's.
struct VLFillLimits {
    std::optional<double> fillInsetLeft, fillInsetTop, fillInsetRight, fillInsetBottom;
    std::optional<double> maxXScale, minXScale, maxYScale, minYScale;
};

struct VLLoadingFillEntry {
    nlohmann::json image;               // image params (required)
    std::optional<double> speed;        // the fill's own speed
    std::string animationName;          // empty: the bar's
    VLFillAnimation animation;          // wins over the name
    VLFillLimits limits;
};

struct VLLoadingBarParams {
    double initialValue = 0, minValue = 0, maxValue = 100;
    std::optional<double> x, y;  // default: centerX, screenTop
    nlohmann::json backgroundImage, foregroundImage;
    std::vector<VLLoadingFillEntry> fillImages;
    double fillInsetLeft = 0, fillInsetTop = 0, fillInsetRight = 0, fillInsetBottom = 0;
    double maxXScale = 1, minXScale = 0.001, maxYScale = 1, minYScale = 0.001;
    double fillOffsetX = 0, fillOffsetY = 0;
    double fillAnchorX = 0.5, fillAnchorY = 0.5;
    std::optional<platform::ReferencePoint> fillReferencePoint;  // wins over the fill anchors
    std::string mask;
    double maskX = 0, maskY = 0, maskRotation = 0, maskScaleX = 1, maskScaleY = 1;
    std::optional<double> speed = 1.0;
    double orientationX = 1, orientationY = 0;  // only the signs count
    std::string animation = kLoadingBarAnimationMove;
    VLFillAnimation animationFunction;          // wins over the name
    std::string transition = "linear";
};

class VLLoadingFill {
public:
    std::shared_ptr<platform::DisplayObject> image;
    std::optional<double> speed;
    std::string animationName;
    VLFillAnimation animation;
    double initialX = 0, finalX = 0, initialY = 0, finalY = 0;
    double initialXScale = 1, finalXScale = 1, initialYScale = 1, finalYScale = 1;
};

class VLLoadingBar : public platform::Group {
public:
    static std::shared_ptr<VLLoadingBar> create(Context& context, VLLoadingBarParams params);

    void setValue(double value, bool animated = false, std::function<void()> onComplete = nullptr);
    // Cancels running fill tweens first, so an earlier, longer tween never finishes last.
    void setPercent(double percent, bool animated = false, std::function<void()> onComplete = nullptr);
    void pause();
    void resume();
    // A cancelled fill never reports completion.
    void stop();

    double value() const { return value_; }
    double percent() const { return percent_; }
    const std::vector<VLLoadingFill>& fills() const { return fills_; }
    // The built-in animations.
    static void animationMove(VLLoadingBar& bar, VLLoadingFill& fill, double percent, bool animated,
                              std::function<void()> onComplete);
    static void animationScale(VLLoadingBar& bar, VLLoadingFill& fill, double percent, bool animated,
                               std::function<void()> onComplete);

    struct Private {};
    VLLoadingBar(Private, Context& context, VLLoadingBarParams params);

private:
    void build();
    std::shared_ptr<platform::DisplayObject> image(const nlohmann::json& params) const;
    VLLoadingFill makeFill(const VLLoadingFillEntry& entry, platform::Group& fillImages);
    double tweenTime(double distance, const VLLoadingFill& fill) const;
    // Sets the values at once or tweens them over `distance` at the fill's speed.
    void arrive(VLLoadingFill& fill, std::vector<std::pair<std::string, double>> values, double distance, bool animated,
                std::function<void()> onComplete);
    void tweenFill(VLLoadingFill& fill, std::vector<std::pair<std::string, double>> values, double time,
                   std::function<void()> onComplete);

    Context& context_;
    VLLoadingBarParams p_;
    std::vector<VLLoadingFill> fills_;
    double value_ = 0, percent_ = 0;
    ControlTweens tweens_;  // this control's tweens
};

}  // namespace vl
