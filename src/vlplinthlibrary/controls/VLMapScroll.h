// VLMapScroll: a view onto a content group larger than the place where it is
// shown (module "VLMapScroll"). `addMapScrolling` wraps the content in a
// scroll group with an invisible hit area (one finger pans, two pinch-zoom
// about the view's centre, a short flick glides on with friction), scroll
// bars that fade when the content rests, an optional mask and an optional
// touch overlay that lets single taps reach the content's own buttons. Every
// move keeps the content's edges out of the view. The view's numbers are
// content coordinates; the content's parent must lie at the content origin,
// unscaled. Positions content units, times ms, speeds units per ms.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Events.h"
#include "platform/Timers.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/tween/Tweens.h"

namespace vl {

class Context;

struct VLMapView {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    double centerX() const { return (xMin + xMax) / 2; }
    double centerY() const { return (yMin + yMax) / 2; }
};

struct VLMapBarImage {
    std::string file;
    double width = 0, height = 0, xOffset = 0, yOffset = 0;
};

// Without a record the defaults of `defaultBarParams()` apply; a record given
// stands alone: its missing fields take the fallbacks below.
struct VLMapBarParams {
    double width = 10;                                 // thickness of tracks and sliders
    std::array<double, 3> customSliderRGB{75, 75, 75};  // 0..255
    double xOffset = 0, yOffset = 0;
    bool fade = false;
    std::optional<VLMapBarImage> customArrow, bottomBarBG, sideBarBG;
    static VLMapBarParams defaultBarParams() {
        VLMapBarParams p;
        p.width = 5, p.customSliderRGB = {175, 175, 175}, p.fade = true;
        return p;
    }
};

struct VLMapMaskParams {
    std::string maskFile;
    double centerX = 0, centerY = 0;
};

struct VLMapZoomParams {
    std::optional<double> max, min;
    bool limitByLargerSide = false;
};

struct VLFocusResult {
    bool cancelled = false;
};

class VLMapScroll : public platform::Group {
public:
    // Wraps `content` (which already holds what it shows) and, when it has a
    // parent, puts the map scroll on top of that parent in its place.
    static std::shared_ptr<VLMapScroll> addMapScrolling(Context& context, std::shared_ptr<platform::Group> content,
                                                        VLMapView view, std::optional<VLMapBarParams> bars,
                                                        std::optional<VLMapMaskParams> mask, VLMapZoomParams zoom,
                                                        bool overlay = false);
    ~VLMapScroll() override;

    void hideBars();
    void showBars();
    void enableMapControl() { mapControl_ = true; }
    void disableMapControl() { mapControl_ = false; }
    void enableBarControl() { barControl_ = true; }
    void disableBarControl() { barControl_ = false; }
    void canZoom(bool enabled) { zoomEnabled_ = enabled; }
    // Scales the content within the limits, about the view's centre.
    void zoom(double factor);
    double getMaxZoomOut() const;
    // Moves the content point (x, y), in the content group's coordinates, to the view's centre over 25 frames.
    void focusOnPoint(double x, double y, std::function<void(const VLFocusResult&)> callback = nullptr);
    void focusOnItem(const platform::DisplayObject& item, std::function<void(const VLFocusResult&)> callback = nullptr);
    void stopFocusMove(bool cancelled);
    void resetMapScrollTouches();
    // Where the point (x, y) of the content's own coordinates (its children's) lies on the screen.
    platform::Point contentPointOf(double x, double y) const;
    // The movement rule: false when the content is gone.
    bool moveGroup(double dx, double dy);

    // Fields for callers and tests.
    const std::shared_ptr<platform::Group>& content() const { return content_; }
    const VLMapView& scrollBorders() const { return view_; }
    double xOffset = 0, yOffset = 0;
    double xProportion = 1, yProportion = 1;
    const std::shared_ptr<platform::Group>& barGroup() const { return barGroup_; }
    const std::shared_ptr<platform::DisplayObject>& bottomBar() const { return bottomBar_; }
    const std::shared_ptr<platform::DisplayObject>& sideBar() const { return sideBar_; }
    const std::shared_ptr<platform::RoundedRect>& bottomSlider() const { return bottomSlider_; }
    const std::shared_ptr<platform::RoundedRect>& sideSlider() const { return sideSlider_; }
    const std::shared_ptr<platform::Rect>& hitArea() const { return hitArea_; }
    const std::shared_ptr<platform::Rect>& overlay() const { return overlay_; }
    // A drawn track shows with the bars once a caller sets this on the side track.
    bool sideBarShouldShow = false;
    bool barsVisible() const { return barsVisible_; }
    bool mapControl() const { return mapControl_; }
    bool barControl() const { return barControl_; }
    bool zoomEnabled() const { return zoomEnabled_; }
    bool focusMoving() const { return focusFrame_ != 0; }
    bool gliding() const { return momentumFrame_ != 0; }
    int numTouches() const { return numTouches_; }
    int overlayTouches() const { return overlayTouches_; }

    struct Private {};
    VLMapScroll(Private, Context& context, std::shared_ptr<platform::Group> content, VLMapView view,
                VLMapBarParams bars, VLMapZoomParams zoom);

private:
    struct FlickStart {
        double time, x, y;
    };
    void build(const std::optional<VLMapMaskParams>& mask, bool withOverlay);
    void buildBars();
    void placeSliders();
    void moveSliders(double dx, double dy);
    void resetFade();
    void fadeBars();
    bool onHitArea(const platform::TouchEvent& event);
    bool onOverlay(const platform::TouchEvent& event);
    bool onSlider(const platform::TouchEvent& event, bool side);
    void adopt(const platform::TouchEvent& event);
    void zoomControl();
    void applyPendingMove();
    void fixPosition();
    void startMovementWithSpeed(double speedX, double speedY);
    void stopMovementWithSpeed();
    void momentumStep(double nowMs);
    void focusStep();
    void captureAll(bool on);
    bool contentGone() const { return content_->parent() == nullptr; }
    platform::Bounds contentBounds() const override { return content_->contentBounds(); }
    std::weak_ptr<VLMapScroll> weakSelf() { return std::static_pointer_cast<VLMapScroll>(shared_from_this()); }

    Context& context_;
    std::shared_ptr<platform::Group> content_;
    VLMapView view_;
    VLMapBarParams bars_;
    VLMapZoomParams zoom_;
    std::shared_ptr<platform::Group> scrollGroup_, barGroup_;
    std::shared_ptr<platform::Rect> hitArea_, overlay_;
    std::shared_ptr<platform::DisplayObject> bottomBar_, sideBar_, bottomArrow_, sideArrow_;
    bool tracksDrawn_ = false;  // drawn tracks show only with sideBarShouldShow
    platform::Bounds overlayBounds_;
    std::shared_ptr<platform::RoundedRect> bottomSlider_, sideSlider_;
    bool barsVisible_ = true, mapControl_ = true, barControl_ = false, zoomEnabled_ = true;

    // Fading.
    platform::TweenHandle fadeIn_, fadeOut_;
    platform::TimerId fadeTimer_ = 0;

    // The hit area's touches.
    int numTouches_ = 0;
    std::map<int, platform::TouchEvent> touches_;
    std::optional<double> anchorX_, anchorY_;
    std::optional<FlickStart> flickStart_;
    double pendingX_ = 0, pendingY_ = 0;
    std::optional<double> pinchReference_;
    platform::ListenerId dragFrame_ = 0;

    // The overlay's count.
    int overlayTouches_ = 0;
    std::optional<platform::TouchEvent> firstTouch_;
    platform::ListenerId touchEndListener_ = 0;
    platform::ScopedListener suspendListener_;

    // Slider drags: the finger's last coordinate along the slider's axis.
    std::optional<double> sliderDrag_;

    // Momentum and focus.
    double speedX_ = 0, speedY_ = 0;
    std::optional<double> lastMomentumTime_;
    platform::ListenerId momentumFrame_ = 0;
    platform::ListenerId focusFrame_ = 0;
    double focusStepX_ = 0, focusStepY_ = 0, focusTargetX_ = 0, focusTargetY_ = 0;
    int focusSteps_ = 0;
    bool focusRestoreMap_ = false, focusRestoreBars_ = false;
    std::function<void(const VLFocusResult&)> focusCallback_;
};

}  // namespace vl
