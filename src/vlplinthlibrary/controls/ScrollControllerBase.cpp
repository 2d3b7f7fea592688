// ScrollControllerBase: touch area, programmed moves, page moves and removal.
#include "vlplinthlibrary/controls/ScrollControllerBase.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

namespace {

// Supplies the machinery the scroll controllers build on. Drags and programmed moves both write
// toPos_, a content offset, and leave it to the derived step to apply it on the next frame. Page
// transitions instead tween the page views toward positions the model gives. setUp has to come
// before startListening, because it creates the touch area. Callbacks hold the controller weakly
// and do nothing to it once it is gone.
constexpr double kObjectDragThreshold = 8;  // content units before a touch on an object scrolls instead

}  // namespace

// Keeps references into the container, so its model and content must exist before the controller
// is made and must outlive it.
ScrollControllerBase::ScrollControllerBase(ScrollPages& container, ScrollControllerConfig config)
    : context_(container.context()),
      container_(container),
      model_(container.model()),
      content_(container.content()),
      scrollableCoord_(container.model().config().scrollableCoord),
      limitedCoord_(container.model().config().limitedCoord),
      config_(std::move(config)) {}

// Also works if setUp never ran: the listener ids are then 0 and touchArea_ is not touched.
ScrollControllerBase::~ScrollControllerBase() { stopListening(); }

void ScrollControllerBase::setUp(platform::Group& touchParent) {
    // The game object is owned by the controller, so strong captures in its callbacks would form a
    // cycle and keep both alive.
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    VLGameObjectCallbacks callbacks;
    callbacks.onStart = [weak](const nlohmann::json&) {
        if (auto self = weak.lock()) self->onStart();
    };
    callbacks.onStop = [weak](const nlohmann::json&) {
        if (auto self = weak.lock()) self->onStop();
    };
    gameObject_ = VLGameObject::create(context_, std::move(callbacks));

    // scrollSize lies along the scroll axis. With 300 along X and a maxLimitedSize of 100, the
    // area is 300 wide and 100 high, positioned at (150, 50).
    const double across = model_.config().maxLimitedSize, along = config_.scrollSize;
    const double width = scrollableCoord_ == ScrollAxis::X ? along : across;
    const double height = scrollableCoord_ == ScrollAxis::X ? across : along;
    touchArea_ = platform::Rect::create(width, height);
    touchArea_->setPosition(width / 2, height / 2);
    touchArea_->setVisible(false);
    touchArea_->setHitTestable(true);
    touchParent.insert(1, touchArea_);
}

// --- listening ---------------------------------------------------------------

void ScrollControllerBase::startListening() {
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    // An id of 0 means not registered, so starting twice does not make step run twice per frame.
    if (touchListener_ == 0) {
        touchListener_ = touchArea_->addTouchListener([weak](const platform::TouchEvent& event) {
            auto self = weak.lock();
            return self ? self->onAreaTouch(event) : false;
        });
    }
    if (frameListener_ == 0) {
        frameListener_ = context_.runtime().addEnterFrameListener([weak](const platform::FrameInfo&) {
            if (auto self = weak.lock()) self->step();
        });
    }
}

void ScrollControllerBase::stopListening() {
    if (touchListener_ != 0) touchArea_->removeListener(touchListener_);
    if (frameListener_ != 0) context_.runtime().removeEnterFrameListener(frameListener_);
    // Clearing the ids makes a repeated stop harmless and lets a later start register again.
    touchListener_ = frameListener_ = 0;
}

void ScrollControllerBase::capture(int id) {
    if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(touchArea_, id);
}

void ScrollControllerBase::releaseCapture(int id) {
    if (auto* display = context_.find<platform::Display>()) display->touch().setFocus(nullptr, id);
}

void ScrollControllerBase::startDrag(const platform::TouchEvent& event) {
    capture(event.id);
    // Both starting points are recorded together, so the drag is relative and the content does not
    // jump to the finger.
    startPos_ = contentOffset();
    startTouchPos_ = touchCoordinate(event);
}

void ScrollControllerBase::followDrag(const platform::TouchEvent& event) {
    // A touch handed over by an object has had no Began here. The made-up one goes through
    // onAreaTouch, so the derived controller can still refuse it, which is why both starts are
    // checked again below.
    if (!startTouchPos_) {
        platform::TouchEvent start = event;
        start.phase = platform::TouchPhase::Began;
        onAreaTouch(start);
    }
    // With the content at -100, a finger going from 200 to 170 gives a target of -130.
    if (startPos_ && startTouchPos_) toPos_ = *startPos_ + (touchCoordinate(event) - *startTouchPos_);
}

void ScrollControllerBase::updatePages() {
    model_.unloadInvisiblePages();
    model_.loadVisiblePages();
}

void ScrollControllerBase::reportPosition(double offset) {
    // An offset of -120 is reported as position 120; content of 1000 in an area of 300 gives a
    // total of 700. The total is negative for content shorter than the area.
    if (config_.onEnterFrame) config_.onEnterFrame(*this, -offset, model_.totalScrollableSize() - config_.scrollSize);
}

void ScrollControllerBase::playSnapSound() {
    if (!config_.snapSound) return;
    // Without the presentation's sound player the snap is silent.
    auto player = controlsSoundPlayer(context_);
    if (player) player->playSound(*config_.snapSound);
}

// --- positions ---------------------------------------------------------------

double ScrollControllerBase::focusPosition(const LineMosaicBuilder& builder) const {
    // A line at 150 and a builder of size 100 give 100.
    return model_.lineOf(builder).scrollCoord - builder.sizeAlong(scrollableCoord_) / 2;
}

MosaicTarget ScrollControllerBase::getPositionOfBuilderInModel(int index) const {
    // The index counts from 1, and at() throws for one outside the list.
    const LineMosaicBuilder& builder = *model_.builders().at(index - 1);
    return MosaicTarget{builder.limitedCoord, focusPosition(builder)};
}

// --- programmed moves --------------------------------------------------------

double ScrollControllerBase::moveDuration(const ScrollMoveParams& params) const {
    // An explicit time is taken as it is, without the limits below.
    if (params.time) return *params.time;
    const double byDistance = std::abs(contentOffset() - params.pos) * params.speed;
    // At the default speed of 0.5, a distance of 100 gives 50 ms, raised to 200; 1000 gives 500;
    // 3000 gives 1500, cut to 800.
    return std::min(std::max(byDistance, params.minTime), params.maxTime);
}

void ScrollControllerBase::moveEnded(bool, double) { animatingContent_ = false; }

void ScrollControllerBase::moveToPosition(ScrollMoveParams params) {
    const double duration = moveDuration(params);
    const unsigned generation = ++moveGeneration_;
    animatingContent_ = true;
    // Starting from the current offset keeps the content still if step runs before the tween's
    // first value, as during a delay.
    toPos_ = contentOffset();
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    // The tween works on this proxy rather than on the content, so its values pass through step
    // like a drag's. If toPos_ has been cleared meanwhile, the getter falls back to the current
    // offset.
    auto target = std::make_shared<platform::PropertyProxy>(
        [weak](std::string_view) -> std::optional<double> {
            auto self = weak.lock();
            if (!self) return std::nullopt;
            return self->toPos_.value_or(self->contentOffset());
        },
        [weak](std::string_view, double value) {
            if (auto self = weak.lock()) self->toPos_ = value;
            return true;
        });
    platform::TweenParams tween;
    tween.values = {{"toPos", params.pos}};
    tween.time = duration;
    tween.delay = params.delay;
    if (!params.transition.empty()) tween.transition = params.transition;
    const double pos = params.pos;
    auto finish = [weak, generation, pos](bool completed, const std::function<void()>& callback) {
        auto self = weak.lock();
        if (!self) return;
        // Moves share one transition id, so a new one replaces the old. If move 1 is replaced by
        // move 2, the cancel of move 1 carries generation 1, finds 2 and leaves animatingContent_
        // set. The caller's callback still runs, and after moveEnded, so that it sees the finished
        // state.
        if (generation == self->moveGeneration_) self->moveEnded(completed, pos);
        if (callback) callback();
    };
    tween.onComplete = [finish, callback = params.onComplete] { finish(true, callback); };
    tween.onCancel = [finish, callback = params.onCancel] { finish(false, callback); };
    gameObject_->transitions().transitionTo(target, std::move(tween), TransitionId{std::string("contentAnimation")});
}

// --- page moves and removal --------------------------------------------------

void ScrollControllerBase::transitionAllPagesToTargetPosition(PageTransitionParams params) {
    // Works on a copy, so reversing it leaves the model's order alone.
    std::vector<LineMosaicBuilderPtr> order = model_.builders();
    if (params.invertedOrder) std::reverse(order.begin(), order.end());
    double delay = 0;
    struct Counts {
        int running = 0, cancelled = 0;
    };
    // Shared by the tween callbacks, which run after this method has returned.
    auto counts = std::make_shared<Counts>();
    for (const auto& builder : order) {
        const ScrollPage* page = model_.page(*builder);
        // Builders without a loaded page have no view to move; they and the ignored ones use up no
        // delay step.
        if (page == nullptr || params.ignoreBuilders.count(builder.get()) != 0) continue;
        const MosaicTarget target = model_.getTargetPositionForBuilder(*builder);
        platform::DisplayObject& view = *page->view;
        if (axisValue(view, limitedCoord_) == target.limitedCoord && axisValue(view, scrollableCoord_) == target.scrollCoord) {
            continue;
        }
        view.toFront();
        platform::TweenParams tween;
        const bool scrollIsX = scrollableCoord_ == ScrollAxis::X;
        tween.values = {{"x", scrollIsX ? target.scrollCoord : target.limitedCoord},
                        {"y", scrollIsX ? target.limitedCoord : target.scrollCoord}};
        tween.time = params.transitionTime;
        tween.delay = delay;
        tween.transition = params.transition;
        // A page may be unloaded before its tween ends, so the callbacks must not keep the view
        // alive or assume it exists.
        std::weak_ptr<platform::DisplayObject> weakView = page->view;
        tween.onStart = [counts, weakView, hook = params.onStartPageTransition] {
            ++counts->running;
            if (auto v = weakView.lock(); v && hook) hook(*v);
        };
        tween.onComplete = [counts, weakView, hook = params.onCompletePageTransition] {
            --counts->running;
            if (auto v = weakView.lock(); v && hook) hook(*v);
        };
        tween.onCancel = [counts, weakView, hook = params.onCancelPageTransition, onCancel = params.onCancel] {
            ++counts->cancelled;
            if (auto v = weakView.lock(); v && hook) hook(*v);
            // A cancel does not lower running, which therefore counts pages started but not
            // completed. If three started and one completed, the second cancel reaches 2 and
            // reports once for the group.
            if (onCancel && counts->cancelled == counts->running) onCancel();
        };
        gameObject_->transitions().transitionTo(page->view, std::move(tween));
        delay += params.delayStep;
    }
    if (params.onComplete) {
        // The delay has already grown past the last page. Three pages with a step of 50 and a time
        // of 300 start at 0, 50 and 100, so the last ends at 400 and this fires at 450. With no
        // page to move it still fires after transitionTime.
        gameObject_->timers().startTimer(delay + params.transitionTime,
                                         [onComplete = params.onComplete](const TimerFiring&) { onComplete(); });
    }
}

void ScrollControllerBase::removePages(const std::vector<LineMosaicBuilderPtr>& builders, PageTransitionParams params,
                                       std::optional<double> newPagesX, std::optional<double> newPagesY) {
    for (const auto& builder : builders) {
        // The index is looked up afresh for each builder because every removal shifts those behind
        // it. Builders not in the model are skipped.
        if (auto index = model_.getBuilderIndex(builder)) model_.removeBuilder(*index);
    }
    // Removal can bring further builders into view. The pages loaded for them are put at the given
    // coordinates first, so that the transition moves them in from there.
    for (const auto& builder : model_.loadVisiblePages()) {
        platform::DisplayObject& view = *model_.page(*builder)->view;
        if (newPagesX) view.setX(*newPagesX);
        if (newPagesY) view.setY(*newPagesY);
    }
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    // Unloading waits for the end of the transition, so pages moving out of view do not vanish on
    // the way.
    params.onComplete = [weak, onComplete = params.onComplete] {
        if (auto self = weak.lock()) self->model_.unloadInvisiblePages();
        if (onComplete) onComplete();
    };
    transitionAllPagesToTargetPosition(std::move(params));
}

ObjectTouchListener ScrollControllerBase::newTouchListenerForObjects(ObjectTouchListener listener) {
    std::weak_ptr<ScrollControllerBase> weak = shared_from_this();
    return [weak, listener](platform::DisplayObject& object, const platform::TouchEvent& event) {
        auto self = weak.lock();
        if (self && event.phase == platform::TouchPhase::Began) self->objectTouchBegan();
        // Either axis alone decides: a finger 5 off in both directions still belongs to the
        // object, one 8 off in a single direction scrolls.
        const bool far = std::abs(event.x - event.xStart) >= kObjectDragThreshold ||
                         std::abs(event.y - event.yStart) >= kObjectDragThreshold;
        // If the controller is gone, the object's listener simply gets its events unchanged.
        if (!self || event.phase != platform::TouchPhase::Moved || !far) return listener ? listener(object, event) : false;
        platform::TouchEvent cancel = event;
        cancel.phase = platform::TouchPhase::Cancelled;
        // The object gets its cancel before the area takes the touch, so the two do not act on it
        // together.
        const bool answer = listener ? listener(object, cancel) : false;
        platform::TouchEvent handed = event;
        handed.target = self->touchArea_.get();
        // The event keeps its Moved phase. Where onAreaTouch passes it to followDrag, the drag
        // starts at the current finger position, so the distance already covered does not make the
        // content jump.
        self->onAreaTouch(handed);
        return answer;
    };
}

}  // namespace vl
