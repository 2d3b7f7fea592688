// SceneManager: scene life cycle, transitions with effects and overlays.
#include "platform/scene/SceneManager.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"

namespace platform {

namespace {
// Keeps scenes by name and moves the display from one to the next, or lays one over the current
// one. A change runs as one chain: find or make the scene, give it a view, send the events before
// the effect, wait for its images, run the effect, then a completion callback sends the later
// events and calls finishTransition. transitioning_ goes up and down together with touch input,
// and while it is set new requests wait in queued_. finishTransition takes one waiting request at
// a time, so two changes do not overlap.
const std::string kNoName;

// Null becomes a JSON null value, so events have something to refer to. Shared ownership lets
// queued changes and completion callbacks use the parameters after the caller's object is gone.
std::shared_ptr<const nlohmann::json> copyParams(const nlohmann::json* params) {
    return std::make_shared<const nlohmann::json>(params != nullptr ? *params : nlohmann::json());
}

// Undoes what an effect leaves behind: a view that went out by slideLeft still stands one width to
// the left, a faded one has alpha 0, and a kept view would come back that way.
void resetView(Group& view) {
    view.setAlpha(1);
    view.setPosition(0, 0);
}
}  // namespace

SceneManager::SceneManager(Display& display, Tweens& tweens) : display_(display), tweens_(tweens) {
    // Each manager gets a tag of its own ("platform.scene.1", "platform.scene.2"), so cancelling
    // by tag on destruction leaves another manager's tweens running.
    static int instances = 0;
    tweenTag_ = "platform.scene." + std::to_string(++instances);
}

SceneManager::~SceneManager() {
    // Set before anything else, because the onShowing callback and the destroy handlers run below
    // may ask for a new change, which is then refused.
    tearingDown_ = true;
    queued_.clear();
    // The timer's callback captures this, as do the completions of the tweens cancelled next, so
    // neither may outlive the manager.
    if (nextFrameTimer_ != 0) display_.runtime().cancelTimer(nextFrameTimer_);
    tweens_.cancelTag(tweenTag_);
    cancelImagePreparation();
    removeAll();
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) { factories_[name] = std::move(factory); }

const std::string& SceneManager::currentSceneName() const { return current_; }
const std::string& SceneManager::overlayName() const { return overlay_; }

std::shared_ptr<Scene> SceneManager::scene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second;
}

// Returns the loaded scene or makes one from its factory. Name and manager are filled in after the
// factory returns, so a scene's constructor cannot use them yet. A factory that gives null leaves
// no entry in scenes_.
std::shared_ptr<Scene> SceneManager::instance(const std::string& name) {
    if (auto existing = scene(name)) return existing;
    auto factory = factories_.find(name);
    if (factory == factories_.end()) {
        std::fprintf(stderr, "WARNING : SceneManager : no scene is registered as \"%s\"\n", name.c_str());
        return nullptr;
    }
    auto made = factory->second();
    if (!made) return nullptr;
    made->name_ = name;
    made->manager_ = this;
    scenes_[name] = made;
    return made;
}

// Sends create once per view: a scene that already has one is left alone and does not see the new
// params. The view is assigned before create runs, so the handler can fill it through view().
void SceneManager::ensureView(Scene& scene, const nlohmann::json& params) {
    if (scene.view_) return;
    scene.view_ = Group::create();
    scene.view_->name = scene.name_;
    Resources::Recording recording(display_.resources(), scene.images_);
    scene.create(SceneEvent{scene.name_, params, kNoName});
}

void SceneManager::willShowRecorded(Scene& scene, const SceneEvent& event) {
    Resources::Recording recording(display_.resources(), scene.images_);
    scene.willShow(event);
}

// Hides the view until its images are ready, then shows it and runs `show`
// (which starts the effect); at once when the display prepares nothing.
void SceneManager::showWhenImagesReady(Scene& scene, std::function<void()> show) {
    // Taken out and cleared, so the next showing collects its images from an empty list.
    auto images = std::move(scene.images_);
    scene.images_.clear();
    if (display_.preparesImages()) scene.view_->collectBitmaps(images);
    std::weak_ptr<Group> view = scene.view_;
    // The scene may have hidden its own view in create or willShow; the old state is restored
    // later rather than forced to visible.
    const bool wasVisible = scene.view_->isVisible();
    scene.view_->setVisible(false);
    // When the display runs the callback within this call, the assignment comes after the
    // callback's own reset, so the returned value is what stays in preparation_.
    preparation_ = display_.prepareImages(std::move(images), [this, view, wasVisible, show = std::move(show)] {
        preparation_ = 0;
        if (auto shown = view.lock()) shown->setVisible(wasVisible);
        show();
    });
}

void SceneManager::cancelImagePreparation() {
    if (preparation_ == 0) return;
    display_.cancelImagePreparation(preparation_);
    preparation_ = 0;
    transitioning_ = false;
    display_.touch().setEnabled(true);
    // Emptied before the call, so the callback runs once even if it leads back here.
    if (auto givenUp = std::exchange(onShowing_, {})) givenUp();
}

bool SceneManager::loadScene(const std::string& name, bool withoutView, const nlohmann::json* params) {
    if (tearingDown_) return false;
    auto loaded = instance(name);
    if (!loaded) return false;
    if (!withoutView) ensureView(*loaded, *copyParams(params));
    return true;
}

// The scene leaves the map before its destroy event, so a lookup from the handler no longer finds
// it, while the local pointer keeps it alive to the end. A scene loaded without a view gets no
// destroy event. manager_ is cleared last, so the handler can still reach the manager.
void SceneManager::destroyScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    auto doomed = it->second;
    scenes_.erase(it);
    if (doomed->view_) {
        const nlohmann::json none;
        doomed->destroy(SceneEvent{name, none, kNoName});
        doomed->view_->removeSelf();
        doomed->view_.reset();
    }
    doomed->manager_ = nullptr;
}

void SceneManager::removeScene(const std::string& name) {
    if (name == current_ || name == overlay_) return;
    destroyScene(name);
}

void SceneManager::removeAll() {
    cancelImagePreparation();  // the scene waiting for its images goes too
    // Names are copied first because destroyScene erases from scenes_, which would break a loop
    // running over the map itself.
    std::vector<std::string> names;
    for (const auto& [name, scene] : scenes_) names.push_back(name);
    for (const auto& name : names) destroyScene(name);
    if (overlayHolder_) overlayHolder_->removeSelf();
    overlayHolder_.reset();
    current_.clear();
    overlay_.clear();
}

// Starts the tweens and hands `done` to just one of them, or calls it before returning when there
// is nothing to animate. Either view may be null: no outgoing one for a first scene or an overlay
// being shown, no incoming one for an overlay being hidden.
void SceneManager::runEffect(const std::string& effect, double time, Group* incoming, Group* outgoing,
                             std::function<void()> done) {
    if (time < 0) time = defaultTime;
    const double width = display_.scaling().actualContentWidth();
    const double height = display_.scaling().actualContentHeight();
    // Offsets in content units: inX and inY say where the incoming view starts relative to its
    // final place, outX and outY how far the outgoing one travels. With a width of 320, slideLeft
    // brings one view from 320 to 0 and takes the other from 0 to -320. The "from" effects leave
    // the outgoing view still.
    struct Motion {
        double inX = 0, inY = 0, outX = 0, outY = 0;
    };
    Motion motion;
    bool known = true;
    if (effect == "slideLeft") motion = {width, 0, -width, 0};
    else if (effect == "slideRight") motion = {-width, 0, width, 0};
    else if (effect == "slideUp") motion = {0, height, 0, -height};
    else if (effect == "slideDown") motion = {0, -height, 0, height};
    else if (effect == "fromLeft") motion = {-width, 0, 0, 0};
    else if (effect == "fromRight") motion = {width, 0, 0, 0};
    else if (effect == "fromTop") motion = {0, -height, 0, 0};
    else if (effect == "fromBottom") motion = {0, height, 0, 0};
    else if (effect != "fade" && effect != "crossFade") known = false;
    if (!known && !effect.empty() && effect != "none") {
        std::fprintf(stderr, "WARNING : SceneManager : unknown effect \"%s\", changing at once\n", effect.c_str());
    }
    if (!known || time <= 0) {
        done();
        return;
    }
    // Gets an owning pointer from the raw one, so the group must already be held by a shared_ptr.
    auto target = [](Group* group) { return std::static_pointer_cast<PropertyTarget>(group->shared_from_this()); };
    auto tween = [&](Group* group, std::vector<std::pair<std::string, double>> values, double delay, double duration,
                     std::function<void()> onComplete) {
        TweenParams params;
        params.values = std::move(values);
        params.time = duration;
        params.delay = delay;
        params.tag = tweenTag_;
        params.onComplete = std::move(onComplete);
        tweens_.to(target(group), std::move(params));
    };
    if (effect == "fade" || effect == "crossFade") {
        const bool sequential = effect == "fade";
        // With 500 ms, fade dims the outgoing view during the first 250 and raises the incoming
        // one during the last 250; crossFade does both over the full 500.
        const double half = sequential ? time / 2 : time;
        // Set now, since the incoming tween may start only after a delay and the view would show
        // at full alpha until then.
        if (incoming != nullptr) incoming->setAlpha(0);
        if (outgoing != nullptr) tween(outgoing, {{"alpha", 0}}, 0, half, nullptr);
        if (incoming != nullptr) {
            tween(incoming, {{"alpha", 1}}, sequential ? half : 0, half, std::move(done));
        } else {
            // Hiding an overlay: only the outgoing view moves.
            tweens_.to(std::make_shared<PropertyRecord>(),
                       TweenParams{{{"t", 1}}, time, 0, "linear", nullptr, false, tweenTag_, nullptr, std::move(done), nullptr});
        }
        return;
    }
    if (outgoing != nullptr && (motion.outX != 0 || motion.outY != 0)) {
        tween(outgoing, {{"x", outgoing->x() + motion.outX}, {"y", outgoing->y() + motion.outY}}, 0, time, nullptr);
    }
    if (incoming != nullptr) {
        // The end point is read from the view, which keeps an overlay's offset: placed at x 40
        // with a width of 320, fromLeft starts at -280 and ends at 40.
        const double finalX = incoming->x(), finalY = incoming->y();
        incoming->setPosition(finalX + motion.inX, finalY + motion.inY);
        tween(incoming, {{"x", finalX}, {"y", finalY}}, 0, time, std::move(done));
    } else {
        // Hiding with a slide: the outgoing view leaves the way the overlay came.
        tween(outgoing, {{"x", outgoing->x() + motion.inX}, {"y", outgoing->y() + motion.inY}}, 0, time,
              std::move(done));
    }
}

bool SceneManager::insideTweenStep() const { return tweens_.isStepping(); }

// During a transition the entry just waits for finishTransition; otherwise the request came from a
// tween step and needs a timer to start it.
void SceneManager::queueChange(std::function<void()> change) {
    queued_.push_back(std::move(change));
    if (!transitioning_) startQueuedNextFrame();
}

// The queue waits as behind a transition (touches off) until the next
// frame's timers start it.
void SceneManager::startQueuedNextFrame() {
    // Marking a transition now makes requests that arrive before the timer fires line up behind
    // this one, which keeps their order.
    transitioning_ = true;
    display_.touch().setEnabled(false);
    if (nextFrameTimer_ != 0) return;
    nextFrameTimer_ = display_.runtime().performWithDelay(0, [this](const TimerEvent&) {
        // Cleared first, because finishTransition may need to set a new timer.
        nextFrameTimer_ = 0;
        finishTransition();
    });
}

void SceneManager::finishTransition() {
    if (!queued_.empty() && insideTweenStep()) {
        startQueuedNextFrame();
        return;
    }
    // Must be cleared before next() runs, or the change would see a transition in progress and
    // queue itself again.
    transitioning_ = false;
    display_.touch().setEnabled(true);
    if (queued_.empty()) return;
    // Moved out and erased before the call, since a change with no effect can finish inside next()
    // and come back here for the following entry.
    auto next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    next();
}

bool SceneManager::gotoScene(const std::string& name, const SceneOptions& options, std::function<void()> onShowing) {
    if (tearingDown_) return false;
    if (transitioning_ || insideTweenStep()) {
        // One change at a time: this one starts when the running one ends
        // (or at the next frame, when asked for inside the tween step).
        auto params = copyParams(options.params);
        // The copied options still point at the caller's JSON, so the pointer is redirected to the
        // captured copy when the change finally runs.
        SceneOptions later = options;
        queueChange([this, name, later, params, onShowing = std::move(onShowing)]() mutable {
            later.params = params.get();
            gotoScene(name, later, std::move(onShowing));
        });
        // Tells only whether the name is registered; the change itself has not begun.
        return hasScene(name);
    }
    if (name == current_) {
        if (onShowing) onShowing();  // on screen already
        return true;
    }
    auto next = instance(name);
    if (!next) {
        if (onShowing) onShowing();  // the change failed: nothing it covered stays
        return false;
    }
    auto params = copyParams(options.params);
    // A time of 0 completes inside the call, so the overlay's didHide, its destroy and the
    // overlayEnded event come before any event of the incoming scene.
    if (!overlay_.empty()) hideOverlayNow("", 0, nullptr);

    ensureView(*next, *params);
    auto previous = current_.empty() ? nullptr : scene(current_);
    display_.sceneLayer()->insert(next->view_);
    resetView(*next->view_);
    if (previous) previous->willHide(SceneEvent{previous->name_, *params, kNoName});
    willShowRecorded(*next, SceneEvent{name, *params, kNoName});
    // Switched after willHide and willShow, so those handlers still read the previous name from
    // currentSceneName(), while the effect runs under the new one.
    current_ = name;
    transitioning_ = true;
    display_.touch().setEnabled(false);
    // Holds both scenes by shared pointer until the effect ends. didShow is sent while
    // transitioning_ is still set, so a change asked for there is queued and picked up by
    // finishTransition just below.
    auto complete = [this, previous, next, params]() {
        if (previous && previous->view_) {
            display_.sceneLayer()->remove(previous->view_.get());  // kept for a later visit unless purged
            resetView(*previous->view_);
            previous->didHide(SceneEvent{previous->name_, *params, kNoName});
        }
        next->didShow(SceneEvent{next->name_, *params, kNoName});
        if (previous && purgeOnSceneChange_ && previous->name_ != current_) destroyScene(previous->name_);
        finishTransition();
    };
    // Kept in a member rather than in the lambda, so that cancelImagePreparation can still run it
    // when the lambda is dropped.
    onShowing_ = std::move(onShowing);
    showWhenImagesReady(*next, [this, previous, next, effect = options.effect, time = options.time,
                                complete = std::move(complete)]() mutable {
        if (auto showing = std::exchange(onShowing_, {})) showing();
        runEffect(effect, time, next->view_.get(), previous ? previous->view_.get() : nullptr, std::move(complete));
    });
    return true;
}

bool SceneManager::showOverlay(const std::string& name, const OverlayOptions& options) {
    if (tearingDown_) return false;
    if (transitioning_ || insideTweenStep()) {
        auto params = copyParams(options.params);
        OverlayOptions later = options;
        queueChange([this, name, later, params]() mutable {
            later.params = params.get();
            showOverlay(name, later);
        });
        return hasScene(name);
    }
    if (name == current_) return false;
    auto overlay = instance(name);
    if (!overlay) return false;
    if (!overlay_.empty()) hideOverlayNow("", 0, nullptr);
    auto params = copyParams(options.params);
    ensureView(*overlay, *params);

    // Holds the optional blocker and the overlay's view together, so removing this one group takes
    // both off the screen.
    overlayHolder_ = Group::create();
    overlayHolder_->name = "overlay";
    if (options.isModal) {
        // Swallows every touch below the overlay.
        const ContentScaling& scaling = display_.scaling();
        auto blocker = Rect::create(scaling.actualContentWidth(), scaling.actualContentHeight());
        blocker->setAnchor(0, 0);
        blocker->setPosition(scaling.screenOriginX(), scaling.screenOriginY());
        // Draws nothing yet still takes part in hit testing. It goes into the holder before the
        // overlay's view, which therefore lies above it and gets touches first.
        blocker->setVisible(false);
        blocker->setHitTestable(true);
        blocker->addTouchListener([](const TouchEvent&) { return true; });
        blocker->addTapListener([](const TapEvent&) { return true; });
        overlayHolder_->insert(blocker);
    }
    overlayHolder_->insert(overlay->view_);
    resetView(*overlay->view_);
    // Has to follow resetView, which puts the view at 0, 0.
    overlay->view_->setPosition(options.offsetX, options.offsetY);
    display_.sceneLayer()->insert(overlayHolder_);
    overlay_ = name;
    willShowRecorded(*overlay, SceneEvent{name, *params, kNoName});
    transitioning_ = true;
    display_.touch().setEnabled(false);
    auto complete = [this, overlay, params]() {
        overlay->didShow(SceneEvent{overlay->name_, *params, kNoName});
        if (auto beneath = scene(current_)) beneath->overlayBegan(SceneEvent{current_, *params, overlay->name_});
        finishTransition();
    };
    showWhenImagesReady(*overlay, [this, overlay, effect = options.effect, time = options.time,
                                   complete = std::move(complete)]() mutable {
        runEffect(effect, time, overlay->view_.get(), nullptr, std::move(complete));
    });
    return true;
}

void SceneManager::hideOverlay(const std::string& effect, double time) {
    if (tearingDown_) return;
    // Tested before the empty check, because the overlay to hide may itself still be waiting in
    // the queue.
    if (transitioning_) {
        queued_.push_back([this, effect, time] { hideOverlay(effect, time); });
        return;
    }
    if (overlay_.empty()) return;
    transitioning_ = true;
    display_.touch().setEnabled(false);
    hideOverlayNow(effect, time, [this] { finishTransition(); });
}

void SceneManager::hideOverlayNow(const std::string& effect, double time, std::function<void()> then) {
    auto overlay = scene(overlay_);
    // Copied, since the events below refer to the name after overlay_ is cleared.
    const std::string name = overlay_;
    const nlohmann::json none;
    if (!overlay) {
        overlay_.clear();
        if (then) then();
        return;
    }
    overlay->willHide(SceneEvent{name, none, kNoName});
    auto complete = [this, overlay, name, then]() {
        // A null value of its own, because this callback may run long after the enclosing
        // function's one is gone.
        const nlohmann::json none;
        if (overlayHolder_) display_.sceneLayer()->remove(overlayHolder_.get());
        overlayHolder_.reset();
        overlay->didHide(SceneEvent{name, none, kNoName});
        // Cleared after didHide and before overlayEnded, so the first handler still reads this
        // name from overlayName(). The test keeps the name of another overlay that a handler may
        // have opened meanwhile.
        if (overlay_ == name) overlay_.clear();
        destroyScene(name);
        if (auto beneath = scene(current_)) beneath->overlayEnded(SceneEvent{current_, none, name});
        if (then) then();
    };
    if (time == 0 || !overlay->view_) {
        complete();
        return;
    }
    runEffect(effect, time, nullptr, overlay->view_.get(), std::move(complete));
}

}  // namespace platform
