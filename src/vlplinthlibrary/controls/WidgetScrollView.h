// WidgetScrollView: the widget kit's free-scrolling view. A window of
// `width` x `height` at (`left`, `top`) shows part of a content group of
// `scrollWidth` x `scrollHeight` (by default the content's own extent);
// dragging moves the content, a release lets it glide on and slow down, and
// content pulled past an edge follows the finger at half speed and springs
// back. A push-button widget inside the view hands its touch over to the
// view once the finger has moved far enough along a scrolling axis (the
// button loses its focus and calls no release). Options: top, left, width,
// height, scrollWidth, scrollHeight, hideBackground, bgColor (1 to 4
// numbers, default white), maskFile. Units are content units, times
// milliseconds, speeds content units per millisecond.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"
#include "platform/display/Group.h"
#include "platform/tween/Tweens.h"

namespace platform {
class Rect;
}

namespace vl {

class Context;

struct WidgetScrollViewOptions {
    double left = 0, top = 0, width = 0, height = 0;
    std::optional<double> scrollWidth, scrollHeight;  // none: the content's own extent
    bool hideBackground = false;
    platform::Color bgColor{1, 1, 1, 1};
    std::string maskFile;

    // Options by name; fields of another type than expected keep their defaults.
    static WidgetScrollViewOptions from(const nlohmann::json& options);
};

class WidgetScrollView : public platform::Group {
public:
    static constexpr double kTakeOverDistance = 8;  // a drag this long leaves the button for the view
    static constexpr double kFriction = 0.9;        // speed kept per 1/60 s
    static constexpr double kStopSpeed = 0.01;
    static constexpr double kSpringBackMs = 400;

    static std::shared_ptr<WidgetScrollView> create(Context& context, const WidgetScrollViewOptions& options);
    ~WidgetScrollView() override;

    // What scrolls: insert the view's contents here, at content coordinates.
    const std::shared_ptr<platform::Group>& content() const { return content_; }
    // The content's offset: 0 at rest, negative once scrolled right or down.
    platform::Point contentPosition() const;
    // Puts the content at that offset (clamped to the edges), stopping any glide.
    void scrollToPosition(double x, double y);
    bool isGliding() const { return glideFrame_ != 0; }
    const WidgetScrollViewOptions& options() const { return options_; }

    // A widget holding a touch that began inside this view asks whether the
    // view wants it (moved far enough along a scrolling axis); if so the
    // widget lets go of the touch first and then hands it over.
    bool wantsTouch(const platform::TouchEvent& event) const;
    void takeOverTouch(const platform::TouchEvent& event);
    // The nearest scroll view holding `object`, or null.
    static WidgetScrollView* enclosing(const platform::DisplayObject& object);

    struct Private {};
    WidgetScrollView(Private, Context& context, const WidgetScrollViewOptions& options);

private:
    void build();
    bool onTouch(const platform::TouchEvent& event);
    void beginDrag(const platform::TouchEvent& event, double x, double y);
    void dragTo(const platform::TouchEvent& event, bool sampleSpeed = true);
    void release(double nowMs);
    void glideFrame(double nowMs);
    void stopGlide();
    void springBack();
    void cancelSpring();
    // Content offsets are taken from the window's top-left corner.
    void setOffset(double x, double y);
    double minX() const;
    double minY() const;
    bool scrollsX() const { return minX() < 0; }
    bool scrollsY() const { return minY() < 0; }
    // Position past an edge follows at half the finger's travel.
    static double elastic(double value, double min);

    Context& context_;
    WidgetScrollViewOptions options_;
    std::shared_ptr<platform::Container> window_;
    std::shared_ptr<platform::Group> content_;
    std::shared_ptr<platform::Rect> background_;
    // The touch being followed: where the finger and the content were when it began.
    std::optional<int> touchId_;
    double touchX_ = 0, touchY_ = 0, startOffsetX_ = 0, startOffsetY_ = 0;
    double speedX_ = 0, speedY_ = 0, lastMoveTime_ = 0, lastGlideTime_ = 0;
    platform::ListenerId glideFrame_ = 0;
    platform::TweenHandle spring_;
};

}  // namespace vl
