// VLLoadingBar: layers, fill end points, the two fill animations and the value.
#include "vlplinthlibrary/controls/VLLoadingBar.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/BarOrientation.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/controls/ReferenceAnchor.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

std::shared_ptr<VLLoadingBar> VLLoadingBar::create(Context& context, VLLoadingBarParams params) {
    auto bar = std::make_shared<VLLoadingBar>(Private{}, context, std::move(params));
    bar->build();
    return bar;
}

VLLoadingBar::VLLoadingBar(Private, Context& context, VLLoadingBarParams params)
    : context_(context), p_(std::move(params)), tweens_(context, "VLLoadingBar", this) {
    anchorFromReferencePoint(p_.fillReferencePoint, p_.fillAnchorX, p_.fillAnchorY);
}

std::shared_ptr<platform::DisplayObject> VLLoadingBar::image(const nlohmann::json& params) const {
    if (params.is_null()) return nullptr;
    auto style = controlsStyle<contract::StyleFactories>(context_);
    return style ? style->newImage(params) : nullptr;
}

void VLLoadingBar::build() {
    const ScreenGeometry& screen = context_.get<VLScreenDimensions>().geometry();
    setPosition(p_.x.value_or(screen.centerX), p_.y.value_or(screen.screenTop));
    if (auto background = image(p_.backgroundImage)) insert(background);
    auto fillGroup = platform::Group::create();
    insert(fillGroup);
    if (!p_.mask.empty()) {
        if (auto* display = context_.find<platform::Display>()) {
            fillGroup->setMask(display->newMask(p_.mask));
            fillGroup->maskX = p_.maskX, fillGroup->maskY = p_.maskY, fillGroup->maskRotation = p_.maskRotation;
            fillGroup->maskScaleX = p_.maskScaleX, fillGroup->maskScaleY = p_.maskScaleY;
        }
    }
    auto fillImages = platform::Group::create();
    fillImages->setPosition(p_.fillOffsetX, p_.fillOffsetY);
    fillGroup->insert(fillImages);
    for (const VLLoadingFillEntry& entry : p_.fillImages) {
        VLLoadingFill fill = makeFill(entry, *fillImages);
        if (fill.image) fills_.push_back(std::move(fill));
    }
    if (auto foreground = image(p_.foregroundImage)) insert(foreground);
    setValue(p_.initialValue);
}

VLLoadingFill VLLoadingBar::makeFill(const VLLoadingFillEntry& entry, platform::Group& fillImages) {
    VLLoadingFill fill;
    fill.image = image(entry.image);
    if (!fill.image) return fill;
    fill.image->setAnchor(p_.fillAnchorX, p_.fillAnchorY);
    fill.image->setPosition(0, 0);
    fillImages.insert(fill.image);
    fill.speed = entry.speed;
    fill.animationName = entry.animationName.empty() ? p_.animation : entry.animationName;
    fill.animation = entry.animation ? entry.animation : p_.animationFunction;

    const VLFillLimits& l = entry.limits;
    const double w = fill.image->contentWidth(), h = fill.image->contentHeight();
    const double ox = orientationSign(p_.orientationX), oy = orientationSign(p_.orientationY);
    fill.initialX = -l.fillInsetLeft.value_or(p_.fillInsetLeft) - ox * w;
    fill.finalX = l.fillInsetRight.value_or(p_.fillInsetRight);
    fill.initialY = -l.fillInsetTop.value_or(p_.fillInsetTop) - oy * h;
    fill.finalY = l.fillInsetBottom.value_or(p_.fillInsetBottom);
    const double maxX = l.maxXScale.value_or(p_.maxXScale), minX = l.minXScale.value_or(p_.minXScale);
    const double maxY = l.maxYScale.value_or(p_.maxYScale), minY = l.minYScale.value_or(p_.minYScale);
    fill.initialXScale = ox > 0 ? minX : maxX;
    fill.finalXScale = ox < 0 ? minX : maxX;
    fill.initialYScale = oy > 0 ? minY : maxY;
    fill.finalYScale = oy < 0 ? minY : maxY;
    return fill;
}

double VLLoadingBar::tweenTime(double distance, const VLLoadingFill& fill) const {
    const double speed = p_.speed.value_or(0) * fill.speed.value_or(0);
    return speed > 0 ? distance / speed : kDefaultFillTweenMs;
}

void VLLoadingBar::tweenFill(VLLoadingFill& fill, std::vector<std::pair<std::string, double>> values, double time,
                             std::function<void()> onComplete) {
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) {
        for (const auto& [name, value] : values) fill.image->setProperty(name, value);
        if (onComplete) onComplete();
        return;
    }
    platform::TweenParams tween;
    tween.values = std::move(values);
    tween.time = time;
    tween.transition = p_.transition;
    tween.tag = tweens_.tag();
    tween.onComplete = std::move(onComplete);
    tweens->to(fill.image, std::move(tween));
}

void VLLoadingBar::arrive(VLLoadingFill& fill, std::vector<std::pair<std::string, double>> values, double distance,
                          bool animated, std::function<void()> onComplete) {
    if (!animated) {
        for (const auto& [name, value] : values) fill.image->setProperty(name, value);
        if (onComplete) onComplete();
        return;
    }
    tweenFill(fill, std::move(values), tweenTime(distance, fill), std::move(onComplete));
}

void VLLoadingBar::animationMove(VLLoadingBar& bar, VLLoadingFill& fill, double percent, bool animated,
                                 std::function<void()> onComplete) {
    platform::DisplayObject& image = *fill.image;
    image.setAnchor(bar.p_.fillAnchorX, bar.p_.fillAnchorY);
    const double x = fill.initialX + percent * (fill.finalX - fill.initialX);
    const double y = fill.initialY + percent * (fill.finalY - fill.initialY);
    bar.arrive(fill, {{"x", x}, {"y", y}}, std::hypot(x - image.x(), y - image.y()), animated, std::move(onComplete));
}

void VLLoadingBar::animationScale(VLLoadingBar& bar, VLLoadingFill& fill, double percent, bool animated,
                                  std::function<void()> onComplete) {
    platform::DisplayObject& image = *fill.image;
    image.setAnchor(bar.p_.fillAnchorX, bar.p_.fillAnchorY);
    const double xScale = fill.initialXScale + percent * (fill.finalXScale - fill.initialXScale);
    const double yScale = fill.initialYScale + percent * (fill.finalYScale - fill.initialYScale);
    // The change of scale measured in content units of the unscaled image.
    const double distance = std::hypot(image.width() * (xScale - image.xScale()), image.height() * (yScale - image.yScale()));
    bar.arrive(fill, {{"xScale", xScale}, {"yScale", yScale}}, distance, animated, std::move(onComplete));
}

void VLLoadingBar::setValue(double value, bool animated, std::function<void()> onComplete) {
    if (p_.minValue == p_.maxValue) {
        value_ = 0;
        setPercent(0, false, nullptr);
        return;
    }
    value_ = value;
    // The distance from the minimum over the range, unclamped: a value past the
    // maximum overfills, and one below the minimum shows its mirrored distance.
    const double fraction = std::abs(value - p_.minValue) / std::abs(p_.maxValue - p_.minValue);
    setPercent(fraction, animated, std::move(onComplete));
}

void VLLoadingBar::setPercent(double percent, bool animated, std::function<void()> onComplete) {
    stop();
    percent_ = percent;
    auto pending = std::make_shared<size_t>(fills_.size());
    auto arrived = [pending, onComplete = std::move(onComplete)] {
        if (*pending > 0 && --*pending == 0 && onComplete) onComplete();
    };
    for (VLLoadingFill& fill : fills_) {
        if (fill.animation) {
            fill.animation(*this, fill, percent, animated, arrived);
        } else if (fill.animationName == kLoadingBarAnimationMove) {
            animationMove(*this, fill, percent, animated, arrived);
        } else if (fill.animationName == kLoadingBarAnimationScale) {
            animationScale(*this, fill, percent, animated, arrived);
        } else {
            arrived();  // an unknown animation leaves the fill where it is
        }
    }
}

void VLLoadingBar::pause() {
    tweens_.pause();
}

void VLLoadingBar::resume() {
    tweens_.resume();
}

void VLLoadingBar::stop() {
    tweens_.cancel();
}

}  // namespace vl
