// VLPowerBar: the path's ends, the legs of a run, the glide and the events.
#include "vlplinthlibrary/controls/VLPowerBar.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/BarOrientation.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace vl {

// Moves a marker between two ends computed once from the track image, the insets and the
// orientation signs. A run is a chain: `start` sets the counters, `leg` starts one tween, and that
// tween's completion calls `leg` for the opposite direction until a count ends the run in `stop`.
// The value is never stored; it is read back from the marker's position, so it also holds in the
// middle of a tween.
std::shared_ptr<VLPowerBar> VLPowerBar::create(Context& context, VLPowerBarParams params) {
    // Written as a negated comparison so that NaN is refused too; `animateMarker` divides by the
    // speed.
    if (!(params.speed > 0)) throw Error("ERROR : VLPowerBar : new - speed must be above 0");
    auto bar = std::make_shared<VLPowerBar>(Private{}, context, std::move(params));
    bar->build();
    return bar;
}

VLPowerBar::VLPowerBar(Private, Context& context, VLPowerBarParams params)
    : context_(context), p_(std::move(params)), tweens_(context, "VLPowerBar", this) {}

VLPowerBar::~VLPowerBar() {
    tweens_.cancel();
}

void VLPowerBar::build() {
    auto style = controlsStyle<contract::StyleFactories>(context_);
    auto background = style ? style->newImage(p_.backgroundImage) : nullptr;
    marker_ = style ? style->newImage(p_.markerImage) : nullptr;
    if (!background || !marker_) throw Error("ERROR : VLPowerBar : new - cannot make the track or the marker image");
    insert(background);
    insert(marker_);
    const double bx = background->x(), by = background->y();
    const double halfW = background->contentWidth() / 2, halfH = background->contentHeight() / 2;
    const double ox = orientationSign(p_.orientationX), oy = orientationSign(p_.orientationY);
    // With a sign of 1, a track centred at 0, 200 wide, with insets of 10 runs from 0 + 10 - 100 =
    // -90 to 0 - 10 + 100 = 90.
    initialX = bx + p_.markerInsetLeft - ox * halfW;
    finalX = bx - p_.markerInsetRight + ox * halfW;
    initialY = by + p_.markerInsetTop - oy * halfH;
    finalY = by - p_.markerInsetBottom + oy * halfH;
    reset();
}

// Linear between the ends: on a path from -90 to 90, 25 gives -45. The value is not clamped, so
// 150 lies beyond the end.
platform::Point VLPowerBar::getMarkerPositionForValue(double value) const {
    return {initialX + (finalX - initialX) * value / 100, initialY + (finalY - initialY) * value / 100};
}

void VLPowerBar::setValue(double value) {
    const platform::Point p = getMarkerPositionForValue(value);
    marker_->setPosition(p.x, p.y);
}

double VLPowerBar::getValue() const {
    const double path = std::hypot(finalX - initialX, finalY - initialY);
    if (path == 0) return 0;
    // Measured from what is left to the end: on a path of 180 with 135 to go, (180 - 135) / 180
    // gives 25.
    const double toEnd = std::hypot(finalX - marker_->x(), finalY - marker_->y());
    return 100 * std::min(1.0, std::abs((path - toEnd) / path));
}

void VLPowerBar::animateMarker(double x, double y, std::function<void()> onComplete) {
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) {
        marker_->setPosition(x, y);
        if (onComplete) onComplete();
        return;
    }
    platform::TweenParams tween;
    tween.values = {{"x", x}, {"y", y}};
    // Distance over speed keeps the pace even on a short glide: 180 units at 0.25 take 720 ms.
    tween.time = std::hypot(x - marker_->x(), y - marker_->y()) / p_.speed;
    tween.tag = tweens_.tag();
    tween.onComplete = std::move(onComplete);
    tweens->to(marker_, std::move(tween));
}

void VLPowerBar::leg(bool towardEnd) {
    std::weak_ptr<VLPowerBar> weak = std::static_pointer_cast<VLPowerBar>(shared_from_this());
    // Tested before the legs left, so a `finalCount` of 0 still gets its glide after the last leg.
    // With 10 legs and a `finalCount` of 7, three legs run first.
    if (finalCount_ && legsLeft_ == *finalCount_) {
        if (!finalValue_) return stop();
        const platform::Point target = getMarkerPositionForValue(*finalValue_);
        animateMarker(target.x, target.y, [weak] {
            if (auto self = weak.lock()) self->stop();
        });
    } else if (legsLeft_ > 0) {
        const double x = towardEnd ? finalX : initialX, y = towardEnd ? finalY : initialY;
        --legsLeft_;
        animateMarker(x, y, [weak, towardEnd] {
            if (auto self = weak.lock()) self->leg(!towardEnd);
        });
    } else {
        stop();
    }
}

void VLPowerBar::start(std::optional<int> finalCount, std::optional<double> finalValue) {
    legsLeft_ = p_.animationTimes;
    finalCount_ = finalCount;
    finalValue_ = finalValue;
    leg(true);
    announce("start");
}

void VLPowerBar::startWithValue(double value, std::optional<int> animationCount) {
    // Turns legs to run into legs that remain: 10 legs and a count of 3 give 7. Without a count
    // the marker glides to the value at once.
    start(p_.animationTimes - animationCount.value_or(0), value);
}

void VLPowerBar::announce(const char* phase) {
    context_.runtime().events().dispatch(kPowerBarEvent,
                                         nlohmann::json{{"name", kPowerBarEvent}, {"target", targetId()}, {"phase", phase}, {"value", getValue()}});
}

void VLPowerBar::pause() {
    tweens_.pause();
    announce("pause");
}

void VLPowerBar::resume() {
    tweens_.resume();
    announce("resume");
}

void VLPowerBar::stop() {
    tweens_.cancel();
    announce("stop");
}

void VLPowerBar::reset() { marker_->setPosition(initialX, initialY); }

}  // namespace vl
