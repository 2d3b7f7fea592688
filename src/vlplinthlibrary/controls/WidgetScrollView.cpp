// WidgetScrollView: the window, the drag, the glide and the spring at the edges.
#include "vlplinthlibrary/controls/WidgetScrollView.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

// Scrolling is done by moving one content group inside a clipping window. Touches arrive through
// the window's listener: the first contact records where the finger and the content are, moves
// place the content from those records, and the release picks a spring, a glide or nothing. The
// glide runs on a frame listener and the spring on a tween, and a new drag or scrollToPosition
// ends both before it touches the position. A button can feed its touch into the same drag path
// through wantsTouch and takeOverTouch.
constexpr double kFrameMs = 1000.0 / 60;

// A missing key and a value that is not a number both give an empty result, so the caller picks
// the default.
std::optional<double> numberOf(const nlohmann::json& options, const char* key) {
    auto found = options.find(key);
    if (found == options.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

}  // namespace

WidgetScrollViewOptions WidgetScrollViewOptions::from(const nlohmann::json& options) {
    WidgetScrollViewOptions result;
    if (!options.is_object()) return result;
    result.left = numberOf(options, "left").value_or(0);
    result.top = numberOf(options, "top").value_or(0);
    result.width = std::max(0.0, numberOf(options, "width").value_or(0));
    result.height = std::max(0.0, numberOf(options, "height").value_or(0));
    // Stays empty when not given, which differs from 0: minX then measures the children instead.
    result.scrollWidth = numberOf(options, "scrollWidth");
    result.scrollHeight = numberOf(options, "scrollHeight");
    auto hide = options.find("hideBackground");
    result.hideBackground = hide != options.end() && hide->is_boolean() && hide->get<bool>();
    if (auto color = options.find("bgColor"); color != options.end()) {
        if (auto parsed = WidgetKit::colorFrom(*color)) result.bgColor = *parsed;
    }
    if (auto mask = options.find("maskFile"); mask != options.end() && mask->is_string()) {
        result.maskFile = mask->get<std::string>();
    }
    return result;
}

std::shared_ptr<WidgetScrollView> WidgetScrollView::create(Context& context, const WidgetScrollViewOptions& options) {
    auto view = std::make_shared<WidgetScrollView>(Private{}, context, options);
    // Runs after make_shared because build calls shared_from_this, which needs a shared pointer
    // that already owns the view.
    view->build();
    return view;
}

WidgetScrollView::WidgetScrollView(Private, Context& context, const WidgetScrollViewOptions& options)
    : context_(context), options_(options) {}

WidgetScrollView::~WidgetScrollView() {
    if (glideFrame_ != 0) context_.runtime().removeEnterFrameListener(glideFrame_);
    cancelSpring();
}

void WidgetScrollView::build() {
    setPosition(options_.left, options_.top);
    // The window clips to the view's size; its children sit relative to its centre.
    window_ = platform::Container::create(options_.width, options_.height);
    window_->setPosition(options_.width / 2, options_.height / 2);
    insert(window_);
    if (!options_.hideBackground) {
        background_ = platform::Rect::create(options_.width, options_.height);
        background_->setFillColor(options_.bgColor);
        window_->insert(background_);
    }
    content_ = platform::Group::create();
    window_->insert(content_);
    setOffset(0, 0);
    if (!options_.maskFile.empty()) {
        if (auto* display = context_.find<platform::Display>()) {
            setMask(display->newMask(options_.maskFile));
            maskX = options_.width / 2, maskY = options_.height / 2;
        }
    }
    // The view owns the window and the window holds this listener, so a strong pointer here would
    // form a cycle that keeps the view alive.
    std::weak_ptr<WidgetScrollView> weak = std::static_pointer_cast<WidgetScrollView>(shared_from_this());
    window_->addTouchListener([weak](const platform::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->onTouch(event) : false;
    });
}

void WidgetScrollView::setOffset(double x, double y) {
    // Positions count from the window's centre, offsets from its top-left corner. In a 320 x 480
    // view, offset (0, 0) puts the content at (-160, -240).
    content_->setPosition(x - options_.width / 2, y - options_.height / 2);
}

platform::Point WidgetScrollView::contentPosition() const {
    return {content_->x() + options_.width / 2, content_->y() + options_.height / 2};
}

// The lowest offset, reached when the content's right edge meets the window's. Width 320 and
// extent 800 give -480; extent 200 would give 120 and is cut to 0, so that axis does not scroll.
// Without scrollWidth the children are measured on each call, so contents added later count.
double WidgetScrollView::minX() const {
    const double extent = options_.scrollWidth.value_or(std::max(0.0, content_->childrenBounds().xMax));
    return std::min(0.0, options_.width - extent);
}

double WidgetScrollView::minY() const {
    const double extent = options_.scrollHeight.value_or(std::max(0.0, content_->childrenBounds().yMax));
    return std::min(0.0, options_.height - extent);
}

// With min -480, a raw 40 becomes 20 and a raw -500 becomes -490; values between the edges pass
// unchanged.
double WidgetScrollView::elastic(double value, double min) {
    if (value > 0) return value / 2;
    if (value < min) return min + (value - min) / 2;
    return value;
}

void WidgetScrollView::scrollToPosition(double x, double y) {
    stopGlide();
    cancelSpring();
    setOffset(std::clamp(x, minX(), 0.0), std::clamp(y, minY(), 0.0));
}

// --- touch -------------------------------------------------------------------------------

bool WidgetScrollView::onTouch(const platform::TouchEvent& event) {
    auto keepAlive = shared_from_this();
    switch (event.phase) {
        case platform::TouchPhase::Began:
            beginDrag(event, event.x, event.y);
            break;
        case platform::TouchPhase::Moved:
            // Moves of a finger other than the followed one leave the content alone, though the
            // event still counts as handled.
            if (touchId_ == event.id) dragTo(event);
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            if (touchId_ != event.id) break;
            // The release point ends the drag; the speed stays that of the last move.
            dragTo(event, false);
            touchId_.reset();
            if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(nullptr, event.id);
            release(event.time);
            break;
    }
    return true;
}

void WidgetScrollView::beginDrag(const platform::TouchEvent& event, double x, double y) {
    // Both must end before the offset is read below, or they would go on moving the content away
    // from the recorded start.
    stopGlide();
    cancelSpring();
    touchId_ = event.id;
    touchX_ = x, touchY_ = y;
    const platform::Point offset = contentPosition();
    startOffsetX_ = offset.x, startOffsetY_ = offset.y;
    speedX_ = speedY_ = 0;
    lastMoveTime_ = event.time;
    if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(window_, event.id);
}

void WidgetScrollView::dragTo(const platform::TouchEvent& event, bool sampleSpeed) {
    const platform::Point before = contentPosition();
    // Computed from the start of the drag, not from the last position; otherwise the halving past
    // an edge would be applied again on each move. An axis that does not scroll keeps its
    // position.
    const double x = scrollsX() ? elastic(startOffsetX_ + event.x - touchX_, minX()) : before.x;
    const double y = scrollsY() ? elastic(startOffsetY_ + event.y - touchY_, minY()) : before.y;
    setOffset(x, y);
    const double elapsed = event.time - lastMoveTime_;
    // Two events with the same time would divide by zero, so they move the content without a new
    // speed. A shift of 12 units in 16 ms gives 0.75.
    if (sampleSpeed && elapsed > 0) {
        speedX_ = (x - before.x) / elapsed, speedY_ = (y - before.y) / elapsed;
        lastMoveTime_ = event.time;
    }
}

// Declines while the view already follows a touch. Each axis is judged alone: in a view that
// scrolls only sideways, a long vertical move never takes the touch from the button.
bool WidgetScrollView::wantsTouch(const platform::TouchEvent& event) const {
    if (event.phase != platform::TouchPhase::Moved || touchId_) return false;
    return (scrollsX() && std::abs(event.x - event.xStart) >= kTakeOverDistance) ||
           (scrollsY() && std::abs(event.y - event.yStart) >= kTakeOverDistance);
}

void WidgetScrollView::takeOverTouch(const platform::TouchEvent& event) {
    // Follow the finger from where it began, so the content does not jump.
    beginDrag(event, event.xStart, event.yStart);
    // beginDrag has just set lastMoveTime_ to this event's time, so no time has elapsed and the
    // catch-up shift is not taken for speed.
    dragTo(event);
}

// The search starts at the parent, so a scroll view passed in never finds itself, and with nested
// views the innermost one is returned.
WidgetScrollView* WidgetScrollView::enclosing(const platform::DisplayObject& object) {
    for (platform::Group* group = object.parent(); group != nullptr; group = group->parent()) {
        if (auto* view = dynamic_cast<WidgetScrollView*>(group)) return view;
    }
    return nullptr;
}

// --- glide and spring ----------------------------------------------------------------------

void WidgetScrollView::release(double nowMs) {
    // A finger resting before the release leaves no speed.
    if (nowMs - lastMoveTime_ > 100) speedX_ = speedY_ = 0;
    const platform::Point offset = contentPosition();
    // Content exactly on an edge is not past it. One axis past its edge is enough to choose the
    // spring for both, so the other axis does not glide.
    const bool past = offset.x > 0 || offset.x < minX() || offset.y > 0 || offset.y < minY();
    if (past) {
        springBack();
        return;
    }
    if (std::abs(speedX_) < kStopSpeed && std::abs(speedY_) < kStopSpeed) return;
    // The first frame measures its elapsed time from the release, so touch times and frame times
    // must come from the same clock.
    lastGlideTime_ = nowMs;
    std::weak_ptr<WidgetScrollView> weak = std::static_pointer_cast<WidgetScrollView>(shared_from_this());
    glideFrame_ = context_.runtime().addEnterFrameListener([weak](const platform::FrameInfo& frame) {
        if (auto self = weak.lock()) self->glideFrame(frame.timeMs);
    });
}

void WidgetScrollView::glideFrame(double nowMs) {
    const double elapsed = nowMs - lastGlideTime_;
    lastGlideTime_ = nowMs;
    // Scales the friction by the real frame length, so the speed falls alike at any frame rate:
    // 16.7 ms keeps 0.9 of it, 33.3 ms keeps 0.81.
    const double keep = std::pow(kFriction, elapsed / kFrameMs);
    speedX_ *= keep, speedY_ *= keep;
    const platform::Point offset = contentPosition();
    // clamp returns the bound itself at an edge, which is why the exact comparisons below work. It
    // needs a lower bound no greater than 0, which minX and minY ensure.
    const double x = std::clamp(offset.x + speedX_ * elapsed, minX(), 0.0);
    const double y = std::clamp(offset.y + speedY_ * elapsed, minY(), 0.0);
    // Reaching an edge stops the glide along that axis.
    if (x == minX() || x == 0) speedX_ = 0;
    if (y == minY() || y == 0) speedY_ = 0;
    setOffset(x, y);
    // Both axes must be slow before the listener goes. From a speed of 1, with no edge in the way,
    // that takes 44 frames of 1/60 s, about 0.73 s.
    if (std::abs(speedX_) < kStopSpeed && std::abs(speedY_) < kStopSpeed) stopGlide();
}

void WidgetScrollView::stopGlide() {
    if (glideFrame_ != 0) context_.runtime().removeEnterFrameListener(glideFrame_);
    // Zero means no listener; isGliding and the destructor rely on it, and it makes a second call
    // harmless.
    glideFrame_ = 0;
    speedX_ = speedY_ = 0;
}

void WidgetScrollView::springBack() {
    const platform::Point offset = contentPosition();
    const double x = std::clamp(offset.x, minX(), 0.0), y = std::clamp(offset.y, minY(), 0.0);
    auto* tweens = context_.find<platform::Tweens>();
    // Without a tween service the content jumps to the edge instead of easing there.
    if (tweens == nullptr) {
        setOffset(x, y);
        return;
    }
    platform::TweenParams tween;
    // The tween sets the group's own x and y, so the target offsets are made centre-relative here
    // just as setOffset does.
    tween.values = {{"x", x - options_.width / 2}, {"y", y - options_.height / 2}};
    tween.time = kSpringBackMs;
    tween.transition = "outQuad";
    spring_ = tweens->to(content_, std::move(tween));
}

void WidgetScrollView::cancelSpring() {
    if (!spring_) return;
    if (auto* tweens = context_.find<platform::Tweens>()) tweens->cancel(spring_);
    spring_ = nullptr;
}

}  // namespace vl
