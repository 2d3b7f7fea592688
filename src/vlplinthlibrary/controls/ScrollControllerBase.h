// ScrollControllerBase: what the three scroll controllers share. It keeps the
// container's content, model and axes, the invisible touch area, the pending
// target `toPos` and the drag, runs programmed moves (a tween of the
// controller's own target under the id "contentAnimation"), page moves,
// page removal and the touch method for objects inside pages. Positions:
// targets are content offsets (negative when scrolled on); the scroll
// position the owner sees is the negated offset. Times in milliseconds.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Shapes.h"
#include "vlplinthlibrary/controls/ScrollPages.h"

namespace vl {

class ScrollControllerBase;

struct ScrollControllerConfig {
    double scrollSize = 0;                // length of the scroll area (required)
    std::optional<double> startPosition;  // scroll position at start
    // After each position update: (controller, scroll position, totalScrollableSize - scrollSize).
    std::function<void(ScrollControllerBase&, double currentPosition, double totalPosition)> onEnterFrame;
    int focusedIndex = 1;
    int leftFocusOffset = 0, rightFocusOffset = 0;  // leading/trailing builders that never take the focus
    double borderOffset = 0;
    std::optional<platform::Point> touchAreaOffset;
    std::optional<std::string> snapSound;  // a sound descriptor's name, played through VLAudio when a snap starts
    bool elasticOnBorders = false;
};

struct ScrollMoveParams {
    double pos = 0;  // target content offset
    std::optional<double> time;
    double minTime = 200, maxTime = 800;
    double speed = 0.5;  // ms per unit
    std::function<void()> onComplete, onCancel;
    std::string transition;  // easing; empty: the tween facility's default
    double delay = 0;
};

struct PageTransitionParams {
    double transitionTime = 0, delayStep = 0;
    std::string transition = "outQuad";
    bool invertedOrder = false;
    std::set<const LineMosaicBuilder*> ignoreBuilders;
    std::function<void(platform::DisplayObject& page)> onStartPageTransition, onCompletePageTransition,
        onCancelPageTransition;
    std::function<void()> onComplete, onCancel;
};

using ObjectTouchListener = std::function<bool(platform::DisplayObject& object, const platform::TouchEvent& event)>;

class ScrollControllerBase : public ScrollController, public std::enable_shared_from_this<ScrollControllerBase> {
public:
    ~ScrollControllerBase() override;
    std::shared_ptr<VLGameObject> gameObject() override { return gameObject_; }

    void moveToPosition(ScrollMoveParams params);
    // limitedCoord and the builder's focus position.
    MosaicTarget getPositionOfBuilderInModel(int index) const;
    void transitionAllPagesToTargetPosition(PageTransitionParams params);
    void removePages(const std::vector<LineMosaicBuilderPtr>& builders, PageTransitionParams params,
                     std::optional<double> newPagesX = std::nullopt, std::optional<double> newPagesY = std::nullopt);
    // A touch method for an object in a page: taps stay with the object; a
    // move of 8 units or more cancels it there and scrolls the content.
    ObjectTouchListener newTouchListenerForObjects(ObjectTouchListener listener);

    const ScrollControllerConfig& config() const { return config_; }
    double contentOffset() const { return axisValue(content_, scrollableCoord_); }
    std::optional<double> pendingTarget() const { return toPos_; }
    bool isAnimatingContent() const { return animatingContent_; }
    const std::shared_ptr<platform::Rect>& touchArea() const { return touchArea_; }
    LineMosaic& model() const { return model_; }

protected:
    ScrollControllerBase(ScrollPages& container, ScrollControllerConfig config);
    // Makes the game object (start and stop hooks) and the touch area; call once after construction.
    void setUp(platform::Group& touchParent);

    virtual void onStart() = 0;
    virtual void onStop() = 0;
    virtual void step() = 0;
    virtual bool onAreaTouch(const platform::TouchEvent& event) = 0;
    virtual double focusPosition(const LineMosaicBuilder& builder) const;
    // The end of a programmed move (the controller's own bookkeeping).
    virtual void moveEnded(bool completed, double target);
    // Called for a touch handed over from an object in a page, before the area takes it.
    virtual void objectTouchBegan() {}

    void setContentOffset(double offset) { setAxisValue(content_, scrollableCoord_, offset); }
    double touchCoordinate(const platform::TouchEvent& event) const {
        return scrollableCoord_ == ScrollAxis::X ? event.x : event.y;
    }
    void capture(int id);
    void releaseCapture(int id);
    // Began: captures the touch and records where the drag starts.
    void startDrag(const platform::TouchEvent& event);
    // Moved: a touch handed over from an object in a page begins its drag
    // here first; then the target follows the finger.
    void followDrag(const platform::TouchEvent& event);
    void startListening();
    void stopListening();
    void updatePages();
    void reportPosition(double offset);
    void playSnapSound();
    int builderCount() const { return static_cast<int>(model_.builders().size()); }
    double moveDuration(const ScrollMoveParams& params) const;

    Context& context_;
    ScrollPages& container_;
    LineMosaic& model_;
    platform::Group& content_;
    ScrollAxis scrollableCoord_, limitedCoord_;
    ScrollControllerConfig config_;
    std::shared_ptr<VLGameObject> gameObject_;
    std::shared_ptr<platform::Rect> touchArea_;
    std::optional<double> toPos_;
    bool animatingContent_ = false;
    std::optional<double> startPos_, startTouchPos_;
    int focusedIndex_ = 1;

private:
    platform::ListenerId frameListener_ = 0, touchListener_ = 0;
    unsigned moveGeneration_ = 0;  // a replaced move's cancel must not unmark the new one
};

}  // namespace vl
