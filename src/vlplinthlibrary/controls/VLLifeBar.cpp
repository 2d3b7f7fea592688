// VLLifeBar: layers, fill end points, the five segment animations and the
// segment chain of a value change.
#include "vlplinthlibrary/controls/VLLifeBar.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>

#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/BarOrientation.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/controls/ReferenceAnchor.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace vl {

namespace {

// Draws a value as a chain of segments, each shown at a fraction from 0 to 1. create() constructs
// the bar and build() makes its layers and end points; setValue() then works out which segment the
// value falls in and lists the steps leading there. Each step goes through animate() to one of the
// animations, and the built-in ones compute target properties and hand them to arrive(), which
// sets or tweens them. Animated steps run one at a time, as chain() passes its continuation along
// as onComplete. Tweens carry the tag of tweens_, through which they are cancelled, paused and
// resumed together.
constexpr double kSmallestScale = 0.00001;  // a scale of exactly 0 cannot be undone

// A name that matches no built-in animation also counts as acting on the fills, so create() asks
// for fill images then too.
bool actsOnFillImages(const VLLifeBarParams& p) {
    return !p.animationFunction && p.animation != kLifeBarAnimationMoveMask && p.animation != kLifeBarAnimationScaleMask;
}

}  // namespace

std::shared_ptr<VLLifeBar> VLLifeBar::create(Context& context, VLLifeBarParams params) {
    if (params.fillImages.empty() && actsOnFillImages(params)) {
        throw Error("ERROR : VLLifeBar : new - the animation needs at least one fill image");
    }
    // Building is a separate step after make_shared because shared_from_this(), which chain()
    // relies on, works only once a shared_ptr owns the bar.
    auto bar = std::make_shared<VLLifeBar>(Private{}, context, std::move(params));
    bar->build();
    return bar;
}

VLLifeBar::VLLifeBar(Private, Context& context, VLLifeBarParams params)
    : context_(context), p_(std::move(params)), tweens_(context, "VLLifeBar", this) {
    anchorFromReferencePoint(p_.fillReferencePoint, p_.fillAnchorX, p_.fillAnchorY);
}

VLLifeBar::~VLLifeBar() { stop(); }

namespace {

// printf-style formatting of one number; "%d" takes the whole part.
std::string formatNumber(const std::string& format, double value) {
    // An integer conversion needs an integer argument, hence the cast: 7.9 with "%d" gives "7",
    // while a format with a floating conversion gets the double itself.
    const bool integral = format.find_first_of("dixX") != std::string::npos && format.find_first_of("feEgG") == std::string::npos;
    return integral ? fmt::sprintf(format, static_cast<long long>(value)) : fmt::sprintf(format, value);
}

}  // namespace

std::shared_ptr<VLLifeBar> VLLifeBar::newLabeled(Context& context, VLLifeBarParams params, VLLifeBarLabelParams label) {
    // Only the plain bar's default mask is replaced; another mask, or none at all, stays as the
    // caller chose.
    if (params.mask == std::optional<std::string>(kLifeBarMask)) params.mask = kLabeledLifeBarMask;
    if (!params.totalValue) params.totalValue = 0;
    // The initial value is held back so that build() draws 0, and the setValue() at the end sets
    // bar and label together once the label exists.
    const double initial = params.initialValue;
    params.initialValue = 0;
    auto bar = create(context, std::move(params));
    // The value's format with the formatted total put in: "%d/30" for a total of 30.
    const std::string total = formatNumber(label.totalLabelFormat, *bar->p_.totalValue);
    const std::string format = fmt::sprintf(label.labelFormat, label.valueLabelFormat, total);
    anchorFromReferencePoint(label.labelReferencePoint, label.anchorX, label.anchorY);
    // Without the text facility label_ stays null and the bar works on unlabelled, as
    // countLabel(), pause(), resume() and stop() test for it.
    if (auto texts = controlsStyle<contract::CountingTexts>(context)) {
        bar->label_ = texts->newUpdatableText({{"style", label.labelStyle}, {"value", 0}, {"stringFormat", format},
                                               {"x", label.labelOffsetX}, {"y", label.labelOffsetY},
                                               {"anchorX", label.anchorX}, {"anchorY", label.anchorY}});
    }
    if (bar->label_) bar->insert(bar->label_->displayObject());
    bar->labelFormat_ = label.labelFormat;
    bar->setValue(initial);
    return bar;
}

void VLLifeBar::countLabel(double value, bool animated) {
    if (!label_) return;
    if (!animated) return label_->countTo(value, 0, 20);
    // value_ must still hold the old value here, which is why setValue() calls this before storing
    // the new one.
    const double delta = value - value_;
    double time = kDefaultFillTweenMs;
    const double speed = p_.speed.value_or(0);
    if (speed != 0) {
        const double dx = p_.barValue != 0 ? delta * (finalX - initialX) / p_.barValue : 0;
        const double dy = p_.barValue != 0 ? delta * (finalY - initialY) / p_.barValue : 0;
        // The time follows the fill's travel at one and a half times its speed, so the count ends
        // ahead of a moving fill. With 100 units of travel per segment, a barValue of 50, a change
        // of 25 and speed 1, the fill moves 50 units in 50 ms and the label counts for about 33
        // ms.
        time = std::hypot(dx, dy) / (speed * 1.5);
    }
    label_->countTo(value, time, 20);
}

std::shared_ptr<platform::DisplayObject> VLLifeBar::image(const nlohmann::json& params) const {
    if (params.is_null()) return nullptr;
    auto style = controlsStyle<contract::StyleFactories>(context_);
    return style ? style->newImage(params) : nullptr;
}

void VLLifeBar::build() {
    if (auto background = image(p_.backgroundImage)) insert(background);
    fillGroup_ = platform::Group::create();
    fillGroup_->setPosition(p_.fillOffsetX, p_.fillOffsetY);
    insert(fillGroup_);
    if (p_.mask) {
        auto* display = context_.find<platform::Display>();
        if (auto mask = display ? display->newMask(*p_.mask) : nullptr) {
            fillGroup_->setMask(mask);
            fillGroup_->maskScaleX = p_.maskScaleX, fillGroup_->maskScaleY = p_.maskScaleY;
        }
    }
    for (const nlohmann::json& params : p_.fillImages) {
        auto fill = image(params);
        // Segment numbers follow fills_, not the parameters: if the second of three images cannot
        // be made, the third becomes segment 2.
        if (!fill) continue;
        fill->setScale(p_.fillScaleX, p_.fillScaleY);
        fill->setPosition(0, 0);
        fillGroup_->insert(fill);
        fills_.push_back(fill);
    }
    // The ends, from the last fill's size: 0 % lies one fill beyond 100 %.
    const double w = fills_.empty() ? 0 : fills_.back()->contentWidth();
    const double h = fills_.empty() ? 0 : fills_.back()->contentHeight();
    // For an orientation sign of 1, no insets and a width of 200, initialX is -200 and finalX is
    // 0, so animationMove() at a fraction of 0.25 places the fill at -150.
    initialX = p_.fillInsetLeft - orientationSign(p_.orientationX) * w;
    finalX = -p_.fillInsetRight;
    initialY = p_.fillInsetTop - orientationSign(p_.orientationY) * h;
    finalY = -p_.fillInsetBottom;
    if (auto foreground = image(p_.foregroundImage)) insert(foreground);
    setPosition(p_.x, p_.y);
    // This comes last because the animations read the fills and end points set above. Even for a
    // value of 0 it brings every segment to its starting state.
    setValue(p_.initialValue);
}

// The built-in animations all end here. When not animated, or without a tween facility, the values
// are set and onComplete runs before this returns; otherwise it is left to the tween.
void VLLifeBar::arrive(platform::DisplayObject& target, std::vector<std::pair<std::string, double>> values,
                       double distance, bool animated, std::function<void()> onComplete) {
    auto* tweens = context_.find<platform::Tweens>();
    if (!animated || tweens == nullptr) {
        for (const auto& [name, value] : values) target.setProperty(name, value);
        if (onComplete) onComplete();
        return;
    }
    const double speed = p_.speed.value_or(0);
    platform::TweenParams tween;
    tween.values = std::move(values);
    // Distance is in the unit of the animated property: at speed 1 a move of 50 units takes 50 ms,
    // but a scale from 0 to 1 only about 1 ms, so scale animations need a much smaller speed.
    tween.time = speed > 0 ? distance / speed : kDefaultFillTweenMs;
    tween.transition = p_.transition;
    tween.tag = tweens_.tag();
    tween.onComplete = std::move(onComplete);
    tweens->to(target.shared_from_this(), std::move(tween));
}

// Only an axis the bar is oriented along shrinks; the other keeps its full scale. A fraction of
// 0.25 with a full scale of 2 gives 0.5, and a result of 0 is replaced by the smallest scale.
double VLLifeBar::scaleTarget(double fraction, double orientation, double full) const {
    const double target = std::abs(orientation) >= 0.01 ? fraction * full : full;
    return target == 0 ? kSmallestScale : target;
}

void VLLifeBar::animationMove(VLLifeBar& bar, int segment, double f, bool animated, std::function<void()> onComplete) {
    // Segments count from 1 and fills_ from 0; at() throws for a segment that has no fill.
    platform::DisplayObject& fill = *bar.fills_.at(static_cast<size_t>(segment - 1));
    fill.setAnchor(bar.p_.fillAnchorX, bar.p_.fillAnchorY);
    const double x = bar.initialX + f * (bar.finalX - bar.initialX);
    const double y = bar.initialY + f * (bar.finalY - bar.initialY);
    // The distance is measured from where the fill stands now, so after an interrupted change only
    // the remaining way is timed.
    bar.arrive(fill, {{"x", x}, {"y", y}}, std::hypot(x - fill.x(), y - fill.y()), animated, std::move(onComplete));
}

// The segment number is ignored, since the whole fill group shares one mask.
void VLLifeBar::animationMoveMask(VLLifeBar& bar, int, double f, bool animated, std::function<void()> onComplete) {
    platform::Group& group = *bar.fillGroup_;
    const double x = bar.initialX + f * (bar.finalX - bar.initialX);
    const double y = bar.initialY + f * (bar.finalY - bar.initialY);
    bar.arrive(group, {{"maskX", x}, {"maskY", y}}, std::hypot(x - group.maskX, y - group.maskY), animated,
               std::move(onComplete));
}

void VLLifeBar::animationScaleFill(VLLifeBar& bar, int segment, double f, bool animated,
                                   std::function<void()> onComplete) {
    platform::DisplayObject& fill = *bar.fills_.at(static_cast<size_t>(segment - 1));
    const double xScale = bar.scaleTarget(f, bar.p_.orientationX, bar.p_.fillScaleX);
    const double yScale = bar.scaleTarget(f, bar.p_.orientationY, bar.p_.fillScaleY);
    bar.arrive(fill, {{"xScale", xScale}, {"yScale", yScale}},
               std::hypot(xScale - fill.xScale(), yScale - fill.yScale()), animated, std::move(onComplete));
}

void VLLifeBar::animationScaleMask(VLLifeBar& bar, int, double f, bool animated, std::function<void()> onComplete) {
    platform::Group& group = *bar.fillGroup_;
    const double xScale = bar.scaleTarget(f, bar.p_.orientationX, bar.p_.maskScaleX);
    const double yScale = bar.scaleTarget(f, bar.p_.orientationY, bar.p_.maskScaleY);
    bar.arrive(group, {{"maskScaleX", xScale}, {"maskScaleY", yScale}},
               std::hypot(xScale - group.maskScaleX, yScale - group.maskScaleY), animated, std::move(onComplete));
}

void VLLifeBar::animationRotate(VLLifeBar& bar, int segment, double f, bool animated,
                                std::function<void()> onComplete) {
    platform::DisplayObject& fill = *bar.fills_.at(static_cast<size_t>(segment - 1));
    fill.setAnchor(bar.p_.fillAnchorX, bar.p_.fillAnchorY);
    // Linear between the two angles: from -180 to 0, a fraction of 0.5 gives -90.
    const double angle = bar.p_.initialAngle + f * (bar.p_.finalAngle - bar.p_.initialAngle);
    bar.arrive(fill, {{"rotation", angle}}, std::abs(angle - fill.rotation()), animated, std::move(onComplete));
}

void VLLifeBar::animate(int segment, double fraction, bool animated, std::function<void()> onComplete) {
    // A caller's function takes over the duty to run onComplete; if it does not, the chain stops
    // at this segment.
    if (p_.animationFunction) return p_.animationFunction(*this, segment, fraction, animated, std::move(onComplete));
    using Animation = void (*)(VLLifeBar&, int, double, bool, std::function<void()>);
    static const std::pair<const char*, Animation> kAnimations[] = {
        {kLifeBarAnimationMove, &animationMove},           {kLifeBarAnimationMoveMask, &animationMoveMask},
        {kLifeBarAnimationScaleFill, &animationScaleFill}, {kLifeBarAnimationScaleMask, &animationScaleMask},
        {kLifeBarAnimationRotate, &animationRotate}};
    for (const auto& [name, animation] : kAnimations) {
        if (p_.animation == name) return animation(*this, segment, fraction, animated, std::move(onComplete));
    }
    if (onComplete) onComplete();  // an unknown animation leaves the segment where it is
}

// Each call starts one step and returns; the step's completion calls chain() again with the next
// index, and the call past the last step runs the caller's onComplete.
void VLLifeBar::chain(std::vector<std::pair<int, double>> steps, size_t next, std::function<void()> onComplete) {
    if (next == steps.size()) {
        if (onComplete) onComplete();
        return;
    }
    const auto [segment, fraction] = steps[next];
    // The tween that runs the next step is owned by the tween facility and
    // holds the bar weakly, so a removed bar ends its chain.
    std::weak_ptr<VLLifeBar> weak = std::static_pointer_cast<VLLifeBar>(shared_from_this());
    auto following = [weak, steps, next, onComplete]() mutable {
        if (auto self = weak.lock()) self->chain(std::move(steps), next + 1, std::move(onComplete));
    };
    animate(segment, fraction, true, std::move(following));
}

void VLLifeBar::setValue(double value, bool animated, std::function<void()> onComplete) {
    countLabel(value, animated);
    // Running tweens have to go before segments are placed below, or they would keep moving the
    // same properties.
    tweens_.cancel();
    const double old = value_;
    // Mask animations and callers' functions may run on a bar without fills: one segment.
    const int n = std::max(static_cast<int>(fills_.size()), 1);
    int k = 1;
    double f = 0;
    if (value > 0 && p_.barValue > 0) {
        // Rounding up keeps an exact multiple in the segment it fills. With a barValue of 10, a
        // value of 25 gives segment 3 at 0.5, and 20 gives segment 2 at 1 rather than segment 3 at
        // 0.
        k = static_cast<int>(std::ceil(value / p_.barValue));
        f = (value - (k - 1) * p_.barValue) / p_.barValue;
    }
    // A value beyond the last segment shows a full bar, while value_ keeps the number as given.
    if (k > n) k = n, f = 1;
    value_ = value;
    std::vector<std::pair<int, double>> steps;
    // Segments the change does not pass through are set at once, the others become steps in travel
    // order. With three segments of 10, going from 5 to 25 steps through 1 full, 2 full, 3 at 0.5;
    // going back empties 3, then 2, and ends with 1 at 0.5.
    if (old < value) {
        for (int s = n; s > k; --s) animate(s, 0, false, nullptr);
        // Segments that are already full are listed too. With a positive speed they have no
        // distance left and take no time, but without one each still takes the default tween time.
        for (int s = 1; s < k; ++s) steps.emplace_back(s, 1);
    } else {
        for (int s = 1; s < k; ++s) animate(s, 1, false, nullptr);
        for (int s = n; s > k; --s) steps.emplace_back(s, 0);
    }
    steps.emplace_back(k, f);
    if (!animated) {
        for (const auto& [segment, fraction] : steps) animate(segment, fraction, false, nullptr);
        if (onComplete) onComplete();
        return;
    }
    chain(std::move(steps), 0, std::move(onComplete));
}

void VLLifeBar::pause() {
    // The label counts apart from the tweens tagged by this bar, so it has to be paused on its
    // own.
    tweens_.pause();
    if (label_) label_->pause();
}

void VLLifeBar::resume() {
    tweens_.resume();
    if (label_) label_->resume();
}

void VLLifeBar::stop() {
    // The drawing stays where the cancelled tweens left it, while value() already reports the
    // target of the last setValue().
    tweens_.cancel();
    if (label_) label_->stop();
}

}  // namespace vl
