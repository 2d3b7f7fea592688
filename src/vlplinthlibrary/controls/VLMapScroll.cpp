// VLMapScroll: structure, the movement rule, scroll bars and fading, slider
// drags, the focus movement, the overlay, and the hit area's panning, pinch
// zoom and flick momentum.
#include "vlplinthlibrary/controls/VLMapScroll.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

constexpr double kFriction = 0.9;           // per frame
constexpr double kStopSpeed = 0.25;         // per axis
constexpr double kFlickWindowMs = 250;
constexpr double kZoomSensitivity = 1.1;    // on the squared distance
constexpr double kZoomSpeed = 1.05;
constexpr double kLeastPendingMove = 0.000001;
constexpr int kFocusSteps = 25;
constexpr double kFadeInMs = 150, kFadeOutMs = 500, kRestMs = 500;
constexpr double kOverlayEdge = 5;

// One glide runs at a time over all map scrolls of a context.
struct MapScrollMomentum {
    std::weak_ptr<VLMapScroll> running;
};

MapScrollMomentum& momentumOf(Context& context) {
    if (auto* found = context.find<MapScrollMomentum>()) return *found;
    return context.set(std::make_shared<MapScrollMomentum>());
}

bool touchEnded(platform::TouchPhase phase) {
    return phase == platform::TouchPhase::Ended || phase == platform::TouchPhase::Cancelled;
}

}  // namespace

std::shared_ptr<VLMapScroll> VLMapScroll::addMapScrolling(Context& context, std::shared_ptr<platform::Group> content,
                                                          VLMapView view, std::optional<VLMapBarParams> bars,
                                                          std::optional<VLMapMaskParams> mask, VLMapZoomParams zoom,
                                                          bool overlay) {
    auto scroll = std::make_shared<VLMapScroll>(Private{}, context, std::move(content), view,
                                                bars.value_or(VLMapBarParams::defaultBarParams()), zoom);
    scroll->build(mask, overlay);
    return scroll;
}

VLMapScroll::VLMapScroll(Private, Context& context, std::shared_ptr<platform::Group> content, VLMapView view,
                         VLMapBarParams bars, VLMapZoomParams zoom)
    : context_(context), content_(std::move(content)), view_(view), bars_(std::move(bars)), zoom_(zoom) {}

VLMapScroll::~VLMapScroll() {
    platform::Runtime& runtime = context_.runtime();
    for (platform::ListenerId id : {dragFrame_, momentumFrame_, focusFrame_}) {
        if (id != 0) runtime.removeEnterFrameListener(id);
    }
    if (fadeTimer_ != 0) runtime.cancelTimer(fadeTimer_);
    if (auto* tweens = context_.find<platform::Tweens>()) {
        if (fadeIn_) tweens->cancel(fadeIn_);
        if (fadeOut_) tweens->cancel(fadeOut_);
    }
    if (touchEndListener_ != 0) {
        if (auto* display = context_.find<platform::Display>()) display->touch().removeListener(touchEndListener_);
    }
}

void VLMapScroll::build(const std::optional<VLMapMaskParams>& mask, bool withOverlay) {
    platform::Group* parent = content_->parent();
    // Anchored on its centre, without moving what it shows.
    const platform::Bounds before = contentBounds();
    content_->setAnchorChildren(true);
    content_->setAnchor(0.5, 0.5);
    content_->setPosition((before.xMin + before.xMax) / 2, (before.yMin + before.yMax) / 2);
    if (parent != nullptr) parent->remove(content_.get());

    scrollGroup_ = platform::Group::create();
    insert(scrollGroup_);
    hitArea_ = platform::Rect::create(view_.width(), view_.height());
    hitArea_->setPosition(view_.centerX(), view_.centerY());
    hitArea_->setVisible(false);
    hitArea_->setHitTestable(true);
    scrollGroup_->insert(hitArea_);
    scrollGroup_->insert(content_);
    barGroup_ = platform::Group::create();
    insert(barGroup_);  // above the mask, when there is one
    if (mask) {
        if (auto* display = context_.find<platform::Display>()) {
            scrollGroup_->setMask(display->newMask(mask->maskFile));
            scrollGroup_->maskX = mask->centerX, scrollGroup_->maskY = mask->centerY;
        }
    }
    buildBars();

    auto weak = weakSelf();
    hitArea_->addTouchListener([weak](const platform::TouchEvent& event) {
        auto self = weak.lock();
        return self && self->mapControl_ ? self->onHitArea(event) : false;
    });
    dragFrame_ = context_.runtime().addEnterFrameListener([weak](const platform::FrameInfo&) {
        if (auto self = weak.lock()) self->applyPendingMove();
    });
    if (withOverlay) {
        overlay_ = platform::Rect::create(view_.width(), view_.height());
        overlay_->setAnchor(0, 0);
        overlay_->setVisible(false);
        overlay_->setHitTestable(true);
        scrollGroup_->insert(overlay_);
        overlayBounds_ = overlay_->contentBounds();
        overlay_->addTouchListener([weak](const platform::TouchEvent& event) {
            auto self = weak.lock();
            return self ? self->onOverlay(event) : false;
        });
        if (auto* display = context_.find<platform::Display>()) {
            // Touches that end where nothing took them leave the count too.
            touchEndListener_ = display->touch().addListener([weak](const platform::TouchEvent& event) {
                auto self = weak.lock();
                if (!self || event.phase != platform::TouchPhase::Ended) return false;
                self->overlayTouches_ = std::max(self->overlayTouches_ - 1, 0);
                if (self->firstTouch_ && self->firstTouch_->id == event.id) self->firstTouch_.reset();
                return false;
            });
        }
        platform::EventDispatcher& events = context_.runtime().events();
        suspendListener_ = platform::ScopedListener(events, events.addListener("system", [weak](const platform::Event& e) {
            auto self = weak.lock();
            if (self && e.data.value("type", "") == platform::system_event::kSuspend) self->resetMapScrollTouches();
        }));
    }
    if (parent != nullptr) parent->insert(shared_from_this());
}

// --- bars ---

void VLMapScroll::buildBars() {
    const double w = bars_.width;
    auto* display = context_.find<platform::Display>();
    auto imageTrack = [&](const VLMapBarImage& image) -> std::shared_ptr<platform::DisplayObject> {
        return display ? display->newImageRect(nullptr, image.file, image.width, image.height) : nullptr;
    };
    if (bars_.bottomBarBG && (bottomBar_ = imageTrack(*bars_.bottomBarBG))) {
        const VLMapBarImage& i = *bars_.bottomBarBG;
        bottomBar_->setPosition(view_.xMin + i.width / 2 + i.xOffset, view_.yMax + i.height + i.yOffset);
    } else {
        bottomBar_ = platform::RoundedRect::create(view_.width(), w, w / 2);
        bottomBar_->setPosition(view_.centerX(), view_.yMax + w + bars_.yOffset);
        bottomBar_->setVisible(false);
        tracksDrawn_ = true;
    }
    if (bars_.sideBarBG && (sideBar_ = imageTrack(*bars_.sideBarBG))) {
        const VLMapBarImage& i = *bars_.sideBarBG;
        sideBar_->setPosition(view_.xMax + i.width + i.xOffset, view_.yMin + i.height / 2 + i.yOffset);
    } else {
        sideBar_ = platform::RoundedRect::create(w, view_.height(), w / 2);
        sideBar_->setPosition(view_.xMax + w + bars_.xOffset, view_.centerY());
        sideBar_->setVisible(false);
        tracksDrawn_ = true;
    }
    barGroup_->insert(bottomBar_);
    barGroup_->insert(sideBar_);
    // Slider colours are authored 0..255; fills run 0..1.
    const platform::Color color{static_cast<float>(bars_.customSliderRGB[0] / 255),
                                static_cast<float>(bars_.customSliderRGB[1] / 255),
                                static_cast<float>(bars_.customSliderRGB[2] / 255), 1};
    bottomSlider_ = platform::RoundedRect::create(w, w, w / 2);
    sideSlider_ = platform::RoundedRect::create(w, w, w / 2);
    auto weak = weakSelf();
    for (auto [slider, side] : {std::pair{bottomSlider_, false}, {sideSlider_, true}}) {
        slider->setFillColor(color);
        barGroup_->insert(slider);
        slider->addTouchListener([weak, side = side](const platform::TouchEvent& event) {
            auto self = weak.lock();
            return self && self->barControl_ ? self->onSlider(event, side) : false;
        });
    }
    if (bars_.customArrow && display) {
        const VLMapBarImage& a = *bars_.customArrow;
        bottomArrow_ = display->newImageRect(barGroup_.get(), a.file, a.width, a.height);
        sideArrow_ = display->newImageRect(barGroup_.get(), a.file, a.width, a.height);
        if (bottomArrow_) bottomArrow_->setRotation(90);
    }
    placeSliders();
}

void VLMapScroll::placeSliders() {
    const platform::Bounds content = contentBounds();
    xProportion = view_.width() / content.width();
    yProportion = view_.height() / content.height();
    const double relativeX = (view_.centerX() - (content.xMin + content.xMax) / 2) / content.width();
    const double relativeY = (view_.centerY() - (content.yMin + content.yMax) / 2) / content.height();
    const double trackW = bottomBar_->contentWidth(), trackH = sideBar_->contentHeight();
    bottomSlider_->setWidth(xProportion * trackW);
    bottomSlider_->setPosition(bottomBar_->x() + relativeX * trackW, bottomBar_->y());
    sideSlider_->setHeight(yProportion * trackH);
    sideSlider_->setPosition(sideBar_->x(), sideBar_->y() + relativeY * trackH);
    if (bottomArrow_) bottomArrow_->setPosition(bottomSlider_->x(), bottomSlider_->y()), bottomArrow_->toFront();
    if (sideArrow_) sideArrow_->setPosition(sideSlider_->x(), sideSlider_->y()), sideArrow_->toFront();
}

void VLMapScroll::moveSliders(double dx, double dy) {
    const platform::Bounds content = contentBounds();
    const double bx = -dx / content.width() * bottomBar_->contentWidth();
    const double sy = -dy / content.height() * sideBar_->contentHeight();
    bottomSlider_->translate(bx, 0);
    sideSlider_->translate(0, sy);
    if (bottomArrow_) bottomArrow_->translate(bx, 0);
    if (sideArrow_) sideArrow_->translate(0, sy);
    if (bars_.fade) resetFade();
}

void VLMapScroll::hideBars() {
    bottomSlider_->setVisible(false), sideSlider_->setVisible(false);
    if (!sideBarShouldShow) bottomBar_->setVisible(false), sideBar_->setVisible(false);
    barsVisible_ = false;
}

void VLMapScroll::showBars() {
    bottomSlider_->setVisible(true), sideSlider_->setVisible(true);
    if (sideBarShouldShow) bottomBar_->setVisible(true), sideBar_->setVisible(true);
    barsVisible_ = true;
}

void VLMapScroll::resetFade() {
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) return;
    if (fadeOut_) tweens->cancel(fadeOut_), fadeOut_ = nullptr;
    if (fadeTimer_ != 0) context_.runtime().cancelTimer(fadeTimer_);
    if (!fadeIn_) {
        platform::TweenParams in;
        in.values = {{"alpha", 1}};
        in.time = kFadeInMs;
        fadeIn_ = tweens->to(barGroup_, std::move(in));
    }
    auto weak = weakSelf();
    fadeTimer_ = context_.runtime().performWithDelay(kRestMs, [weak](const platform::TimerEvent&) {
        if (auto self = weak.lock()) self->fadeTimer_ = 0, self->fadeBars();
    });
}

void VLMapScroll::fadeBars() {
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) return;
    platform::TweenParams out;
    out.values = {{"alpha", 0}};
    out.time = kFadeOutMs;
    fadeOut_ = tweens->to(barGroup_, std::move(out));
    if (fadeIn_) tweens->cancel(fadeIn_), fadeIn_ = nullptr;
}

// --- the movement rule ---

bool VLMapScroll::moveGroup(double dx, double dy) {
    if (contentGone()) return false;
    const platform::Bounds c = contentBounds();
    auto clampAxis = [](double d, double cMin, double cMax, double vMin, double vMax) {
        if (d > 0 && cMin + d >= vMin) {
            d = vMin - cMin;
        } else if (d < 0 && cMax + d <= vMax) {
            d = vMax - cMax;
        }
        if ((cMin > vMin && d > 0) || (cMax < vMax && d < 0)) d = 0;
        return d;
    };
    dx = clampAxis(dx, c.xMin, c.xMax, view_.xMin, view_.xMax);
    dy = clampAxis(dy, c.yMin, c.yMax, view_.yMin, view_.yMax);
    content_->translate(dx, dy);
    xOffset += dx, yOffset += dy;
    moveSliders(dx, dy);
    return true;
}

// --- slider drags ---

bool VLMapScroll::onSlider(const platform::TouchEvent& event, bool side) {
    auto* display = context_.find<platform::Display>();
    const double along = side ? event.y : event.x;
    std::shared_ptr<platform::DisplayObject> slider = side ? sideSlider_ : bottomSlider_;
    if (event.phase == platform::TouchPhase::Began) {
        sliderDrag_ = along;
        if (display) display->touch().setFocus(slider);
    } else if (event.phase == platform::TouchPhase::Moved && sliderDrag_) {
        const double movement = along - *sliderDrag_;
        if (side) {
            moveGroup(0, -movement / yProportion);
        } else {
            moveGroup(-movement / xProportion, 0);
        }
        sliderDrag_ = along;
    } else if (touchEnded(event.phase)) {
        sliderDrag_.reset();
        if (display) display->touch().setFocus(nullptr);
    }
    return true;
}

// --- the focus movement ---

void VLMapScroll::focusOnPoint(double x, double y, std::function<void(const VLFocusResult&)> callback) {
    if (contentGone()) return;
    const platform::Point point = contentPointOf(x, y);
    focusStepX_ = (view_.centerX() - point.x) / kFocusSteps;
    focusStepY_ = (view_.centerY() - point.y) / kFocusSteps;
    focusTargetX_ = -x, focusTargetY_ = -y;
    if (focusFrame_ != 0) stopFocusMove(true);
    focusRestoreMap_ = mapControl_, focusRestoreBars_ = barControl_;
    mapControl_ = barControl_ = false;
    focusCallback_ = std::move(callback);
    focusSteps_ = 0;
    auto weak = weakSelf();
    focusFrame_ = context_.runtime().addEnterFrameListener([weak](const platform::FrameInfo&) {
        if (auto self = weak.lock()) self->focusStep();
    });
}

platform::Point VLMapScroll::contentPointOf(double x, double y) const {
    // A probe among the children sees the offset that anchoring the children adds.
    auto probe = platform::Group::create();
    probe->setPosition(x, y);
    content_->insert(probe);
    const platform::Point point = probe->localToContent(0, 0);
    content_->remove(probe.get());
    return point;
}

void VLMapScroll::focusOnItem(const platform::DisplayObject& item, std::function<void(const VLFocusResult&)> callback) {
    focusOnPoint(item.x(), item.y(), std::move(callback));
}

void VLMapScroll::focusStep() {
    if (contentGone()) {
        context_.runtime().removeEnterFrameListener(focusFrame_);
        focusFrame_ = 0;
        focusCallback_ = nullptr;
        return;
    }
    moveGroup(focusStepX_, focusStepY_);
    ++focusSteps_;
    const bool arrived = content_->x() == focusTargetX_ && content_->y() == focusTargetY_;
    if (focusSteps_ >= kFocusSteps || arrived) stopFocusMove(false);
}

void VLMapScroll::stopFocusMove(bool cancelled) {
    if (focusFrame_ == 0) return;
    context_.runtime().removeEnterFrameListener(focusFrame_);
    focusFrame_ = 0;
    if (focusRestoreBars_) barControl_ = true;
    if (focusRestoreMap_) mapControl_ = true;
    auto callback = std::move(focusCallback_);
    focusCallback_ = nullptr;
    if (callback) callback(VLFocusResult{cancelled});
}

// --- the overlay ---

void VLMapScroll::resetMapScrollTouches() {
    numTouches_ = 0;
    touches_.clear();
    overlayTouches_ = 0;
    firstTouch_.reset();
}

bool VLMapScroll::onOverlay(const platform::TouchEvent& event) {
    using Phase = platform::TouchPhase;
    auto pass = [&](const platform::TouchEvent& passed) {
        if (mapControl_) onHitArea(passed);
    };
    if (overlayTouches_ >= 2 && event.phase != Phase::Ended) {
        pass(event);
        return true;
    }
    if (overlayTouches_ == 1 && event.phase == Phase::Began) {
        overlayTouches_ = 2;
        if (numTouches_ == 0 && firstTouch_) pass(*firstTouch_);
        pass(event);
        return true;
    }
    if (event.phase == Phase::Began && overlayTouches_ == 0) {
        overlayTouches_ = 1;
        firstTouch_ = event;
        return false;  // a single touch goes on to what lies beneath
    }
    if (event.phase == Phase::Ended) {
        overlayTouches_ = std::max(overlayTouches_ - 1, 0);
        if (overlayTouches_ == 0) firstTouch_.reset();
        return false;
    }
    if (event.phase == Phase::Moved) {
        const platform::Bounds& b = overlayBounds_;
        const bool nearEdge = event.x >= b.xMax - kOverlayEdge || event.x <= b.xMin + kOverlayEdge ||
                              event.y >= b.yMax - kOverlayEdge || event.y <= b.yMin + kOverlayEdge;
        if (nearEdge) {
            overlayTouches_ = std::max(overlayTouches_ - 1, 0);
            if (firstTouch_ && firstTouch_->id == event.id) firstTouch_.reset();
            return false;
        }
        if (overlayTouches_ == 0) overlayTouches_ = 1, firstTouch_ = event;
        pass(event);
        return false;
    }
    return false;
}

// --- the hit area ---

void VLMapScroll::captureAll(bool on) {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return;
    if (on) {
        display->touch().setFocus(hitArea_);
    } else if (display->touch().focus(1) == hitArea_.get()) {
        display->touch().setFocus(nullptr);
    }
}

void VLMapScroll::adopt(const platform::TouchEvent& event) {
    anchorX_ = event.x, anchorY_ = event.y;
    flickStart_ = FlickStart{event.time, event.x, event.y};
    captureAll(true);
    if (auto running = momentumOf(context_).running.lock()) running->stopMovementWithSpeed();
    ++numTouches_;
    touches_[event.id] = event;
}

bool VLMapScroll::onHitArea(const platform::TouchEvent& event) {
    using Phase = platform::TouchPhase;
    const bool stored = touches_.count(event.id) != 0;
    if (event.phase == Phase::Began) {
        adopt(event);
    } else if (event.phase == Phase::Moved && numTouches_ < 2) {
        if (!stored) {
            adopt(event);
            return true;
        }
        if (auto running = momentumOf(context_).running.lock()) running->stopMovementWithSpeed();
        if (!anchorX_) anchorX_ = event.x;
        if (!anchorY_) anchorY_ = event.y;
        if (!flickStart_) flickStart_ = FlickStart{event.time, event.x, event.y};
        pendingX_ += event.x - *anchorX_, pendingY_ += event.y - *anchorY_;
        anchorX_ = event.x, anchorY_ = event.y;
    } else if (event.phase == Phase::Moved) {
        // Two or more fingers: the table follows them; they pinch when zooming is on.
        if (stored) touches_[event.id] = event;
        if (zoomEnabled_ && stored) zoomControl();
    } else if (touchEnded(event.phase) && numTouches_ >= 2) {
        --numTouches_;
        touches_.erase(event.id);
        anchorX_.reset(), anchorY_.reset();
        if (event.phase == Phase::Ended && overlay_) onOverlay(event);
    } else if (event.phase == Phase::Ended && numTouches_ == 1) {
        if (flickStart_ && event.time != flickStart_->time && event.time - flickStart_->time < kFlickWindowMs) {
            const double elapsed = event.time - flickStart_->time;
            startMovementWithSpeed((event.x - flickStart_->x) / elapsed, (event.y - flickStart_->y) / elapsed);
        }
        numTouches_ = 0;
        touches_.erase(event.id);
        anchorX_.reset(), anchorY_.reset();
        flickStart_.reset();
        captureAll(false);
        if (overlay_) onOverlay(event);
    } else if (event.phase == Phase::Cancelled) {
        numTouches_ = std::max(numTouches_ - 1, 0);
        touches_.erase(event.id);
        anchorX_.reset(), anchorY_.reset();
        flickStart_.reset();
        if (numTouches_ == 0) captureAll(false);
    }
    return true;
}

void VLMapScroll::applyPendingMove() {
    if (std::abs(pendingX_) + std::abs(pendingY_) <= kLeastPendingMove) return;
    moveGroup(pendingX_, pendingY_);
    pendingX_ = pendingY_ = 0;
}

void VLMapScroll::zoomControl() {
    if (touches_.size() < 2) return;
    auto it = touches_.begin();
    const platform::TouchEvent& a = it->second;
    const platform::TouchEvent& b = (++it)->second;
    const double d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    if (!pinchReference_) {
        pinchReference_ = d;
    } else if (*pinchReference_ * kZoomSensitivity < d) {
        zoom(kZoomSpeed);
        pinchReference_ = d;
    } else if (d * kZoomSensitivity < *pinchReference_) {
        zoom(2 - kZoomSpeed);
        pinchReference_ = d;
    }
}

double VLMapScroll::getMaxZoomOut() const {
    const platform::Bounds c = contentBounds();
    const double fx = view_.width() / c.width(), fy = view_.height() / c.height();
    return zoom_.limitByLargerSide ? std::min(fx, fy) : std::max(fx, fy);
}

void VLMapScroll::zoom(double factor) {
    const platform::Bounds before = contentBounds();
    const double ox = (content_->x() - view_.centerX()) / (before.width() / 2);
    const double oy = (content_->y() - view_.centerY()) / (before.height() / 2);
    const double leastFactor = getMaxZoomOut();
    auto limited = [&](double scale) {
        double next = std::max(scale * factor, scale * leastFactor);
        if (zoom_.min) next = std::max(next, *zoom_.min);
        if (zoom_.max) next = std::min(next, *zoom_.max);
        return next;
    };
    content_->setScale(limited(content_->xScale()), limited(content_->yScale()));
    const platform::Bounds after = contentBounds();
    content_->translate(ox * (after.xMax - before.xMax), oy * (after.yMax - before.yMax));
    fixPosition();
    placeSliders();
    bottomSlider_->setVisible(barsVisible_), sideSlider_->setVisible(barsVisible_);
    if (bars_.fade) resetFade();
}

void VLMapScroll::fixPosition() {
    const platform::Bounds c = contentBounds();
    double dx = 0, dy = 0;
    if (c.xMin > view_.xMin) dx += view_.xMin - c.xMin;
    if (c.xMax < view_.xMax) dx += view_.xMax - c.xMax;
    if (c.yMin > view_.yMin) dy += view_.yMin - c.yMin;
    if (c.yMax < view_.yMax) dy += view_.yMax - c.yMax;
    content_->translate(dx, dy);
    xOffset += dx, yOffset += dy;
    moveSliders(dx, dy);
}

// --- momentum ---

void VLMapScroll::startMovementWithSpeed(double speedX, double speedY) {
    MapScrollMomentum& momentum = momentumOf(context_);
    if (auto running = momentum.running.lock()) running->stopMovementWithSpeed();
    speedX_ = speedX, speedY_ = speedY;
    lastMomentumTime_.reset();
    momentum.running = weakSelf();
    auto weak = weakSelf();
    momentumFrame_ = context_.runtime().addEnterFrameListener([weak](const platform::FrameInfo& frame) {
        if (auto self = weak.lock()) self->momentumStep(frame.timeMs);
    });
}

void VLMapScroll::stopMovementWithSpeed() {
    if (momentumFrame_ != 0) context_.runtime().removeEnterFrameListener(momentumFrame_);
    momentumFrame_ = 0;
}

void VLMapScroll::momentumStep(double nowMs) {
    if (!lastMomentumTime_) {
        lastMomentumTime_ = nowMs;
        return;
    }
    const double elapsed = nowMs - *lastMomentumTime_;
    lastMomentumTime_ = nowMs;
    const bool moved = moveGroup(speedX_ * elapsed, speedY_ * elapsed);
    speedX_ *= kFriction, speedY_ *= kFriction;
    if (!moved || (std::abs(speedX_) < kStopSpeed && std::abs(speedY_) < kStopSpeed)) stopMovementWithSpeed();
}

}  // namespace vl
