// VLLifeBar: a value drawn as a bar of equal segments (module "VLLifeBar").
// Each segment is a fill image showing 0..100 % of itself; segments fill in
// order and a change of value animates segment after segment with one of five
// animations (move, move of the mask, scale of the fill, scale of the mask,
// rotation) or a caller's function. Speeds are content units (or scale
// units, or degrees) per millisecond; a missing or zero speed makes every
// step a 200 ms tween. Images come from VLStyle's `newImage` via the loader.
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
class VLLifeBar;

inline constexpr const char* kLifeBarAnimationMove = "kLifeBarAnimationMove";
inline constexpr const char* kLifeBarAnimationMoveMask = "kLifeBarAnimationMoveMask";
inline constexpr const char* kLifeBarAnimationScaleFill = "kLifeBarAnimationScaleFill";
inline constexpr const char* kLifeBarAnimationScaleMask = "kLifeBarAnimationScaleMask";
inline constexpr const char* kLifeBarAnimationRotate = "kLifeBarAnimationRotate";

inline constexpr const char* kLifeBarMask = "General/mask_life_bar.png";
inline constexpr const char* kLabeledLifeBarMask = "General/mask_loading_bar.png";

// (bar, segment index from 1, fraction 0..1, animated, onComplete): must call
// onComplete once the segment has arrived (at once when not animated).
using VLSegmentAnimation =
    std::function<void(VLLifeBar&, int segment, double fraction, bool animated, std::function<void()> onComplete)>;

struct VLLifeBarParams {
    nlohmann::json backgroundImage, foregroundImage;  // image params
    std::vector<nlohmann::json> fillImages;           // one per segment, first first
    std::optional<std::string> mask = kLifeBarMask;  // nothing: no mask
    double initialValue = 0;
    double barValue = 0;  // what one segment holds
    std::optional<double> totalValue;
    double x = 0, y = 0;
    double fillInsetLeft = 0, fillInsetTop = 0, fillInsetRight = 0, fillInsetBottom = 0;
    double fillOffsetX = 0, fillOffsetY = 0;
    double fillScaleX = 1, fillScaleY = 1;
    double maskScaleX = 1, maskScaleY = 1;
    double fillAnchorX = 0.5, fillAnchorY = 0.5;
    std::optional<platform::ReferencePoint> fillReferencePoint;  // wins over the fill anchors
    std::optional<double> speed = 1.0;
    double orientationX = 1, orientationY = 0;
    std::string animation = kLifeBarAnimationMove;
    VLSegmentAnimation animationFunction;  // wins over the name
    std::string transition = "linear";
    double initialAngle = 0, finalAngle = 0;
};

// The counting label of the labelled bar: "value/total" by default.
struct VLLifeBarLabelParams {
    nlohmann::json labelStyle = 1;  // a text style of VLStyle
    double labelOffsetX = 0, labelOffsetY = 0;
    std::string labelFormat = "%s/%s";  // (value format, formatted total)
    std::string valueLabelFormat = "%d", totalLabelFormat = "%d";
    double anchorX = 0.5, anchorY = 0.5;
    std::optional<platform::ReferencePoint> labelReferencePoint;  // wins over the anchors
};

namespace contract {
struct CountingLabel;
}

class VLLifeBar : public platform::Group {
public:
    // Throws when an animation that acts on fill images has none to act on.
    static std::shared_ptr<VLLifeBar> create(Context& context, VLLifeBarParams params);
    // A bar with a counting label over it; its total defaults to 0 and its
    // mask to the loading bar's.
    static std::shared_ptr<VLLifeBar> newLabeled(Context& context, VLLifeBarParams params, VLLifeBarLabelParams label);
    ~VLLifeBar() override;

    // Shows `value`; a new call or stop() cancels a running chain, whose
    // onComplete then never runs.
    void setValue(double value, bool animated = false, std::function<void()> onComplete = nullptr);
    void pause();
    void resume();
    void stop();

    double value() const { return value_; }
    // The labelled bar's label (null on a plain bar) and the label's format.
    const std::shared_ptr<contract::CountingLabel>& label() const { return label_; }
    const std::string& labelFormat() const { return labelFormat_; }
    const std::vector<std::shared_ptr<platform::DisplayObject>>& fillImages() const { return fills_; }
    const std::shared_ptr<platform::Group>& fillGroup() const { return fillGroup_; }
    double initialX = 0, finalX = 0, initialY = 0, finalY = 0;

    // The built-in segment animations.
    static void animationMove(VLLifeBar&, int segment, double f, bool animated, std::function<void()> onComplete);
    static void animationMoveMask(VLLifeBar&, int segment, double f, bool animated, std::function<void()> onComplete);
    static void animationScaleFill(VLLifeBar&, int segment, double f, bool animated, std::function<void()> onComplete);
    static void animationScaleMask(VLLifeBar&, int segment, double f, bool animated, std::function<void()> onComplete);
    static void animationRotate(VLLifeBar&, int segment, double f, bool animated, std::function<void()> onComplete);

    struct Private {};
    VLLifeBar(Private, Context& context, VLLifeBarParams params);

private:
    void build();
    std::shared_ptr<platform::DisplayObject> image(const nlohmann::json& params) const;
    void animate(int segment, double fraction, bool animated, std::function<void()> onComplete);
    // Runs the segment steps one after another, then onComplete.
    void chain(std::vector<std::pair<int, double>> steps, size_t next, std::function<void()> onComplete);
    void arrive(platform::DisplayObject& target, std::vector<std::pair<std::string, double>> values, double distance,
                bool animated, std::function<void()> onComplete);
    double scaleTarget(double fraction, double orientation, double full) const;
    void countLabel(double value, bool animated);

    Context& context_;
    VLLifeBarParams p_;
    std::shared_ptr<platform::Group> fillGroup_;
    std::vector<std::shared_ptr<platform::DisplayObject>> fills_;
    double value_ = 0;
    std::shared_ptr<contract::CountingLabel> label_;
    std::string labelFormat_;
    ControlTweens tweens_;  // this control's tweens
};

}  // namespace vl
