// VLGameObject: start, pause, resume and stop an object as a whole with its
// timers, tweens and child game objects (see the header).
#include "vlplinthlibrary/objects/VLGameObject.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {

namespace {

const nlohmann::json kNoArgs;

// A notification's payload as the arguments of the call it triggers.
nlohmann::json argsOfPayload(const nlohmann::json& payload) {
    // Null and arrays already have the form the hooks expect. Anything else becomes the single
    // argument of a call: a payload of 5 arrives as [5].
    if (payload.is_null() || payload.is_array()) return payload;
    return nlohmann::json::array({payload});
}

void call(const VLGameObject::Hook& hook, const nlohmann::json& args) {
    if (hook) hook(args);
}

}  // namespace

std::shared_ptr<VLGameObject> VLGameObject::create(Context& context, Callbacks callbacks,
                                                   Notifications notifications) {
    // The constructor sets just the context; the machine, timers and tween controls come from
    // addFeatures(). An object must go through both before state() or any input is used, since
    // these dereference the machine.
    auto object = std::make_shared<VLGameObject>(Private{}, context);
    object->addFeatures(std::move(callbacks), std::move(notifications));
    return object;
}

VLGameObject::VLGameObject(Private, Context& context) : context_(context) {}

VLGameObject::~VLGameObject() = default;

void VLGameObject::addFeatures(Callbacks callbacks, Notifications notifications) {
    // Fresh registries; the old timer controls are kept, so that their
    // timers are left running rather than stopped with them.
    if (timers_) retiredTimers_.push_back(std::move(timers_));
    timers_ = std::make_unique<VLTimerControls>(context_);
    transitions_ = std::make_unique<VLTransition>(context_);
    // The life cycle falls back to the platform tweens until useImprovedTransitions() is called
    // again.
    improved_ = nullptr;
    buildMachine();
    callbacks_ = std::move(callbacks);
    observer_ = notifications.notificationsObserver ? notifications.notificationsObserver
                                                    : &context_.get<VLNotification>();
    pauseName_ = std::move(notifications.pause);
    resumeName_ = std::move(notifications.resume);
    stopName_ = notifications.stop ? std::move(notifications.stop) : std::move(notifications.teardown);
    children_.clear();
}

void VLGameObject::buildMachine() {
    using Routine = void (VLGameObject::*)(const nlohmann::json&);
    // Wraps one or two member routines as the action of a transition; the input and state texts
    // the machine passes are ignored. Capturing the bare this fits because the object owns the
    // machine that holds these actions.
    auto routine = [this](Routine first, Routine second = nullptr) {
        return [this, first, second](const nlohmann::json& args, const std::string&, const std::string&) {
            (this->*first)(args);
            if (second) (this->*second)(args);
        };
    };
    // Each state lists just the inputs it reacts to. Stopping a paused object runs resumeRoutine
    // and then stopRoutine, so onResume and the children's resume come before onStop, and
    // stopRoutine can count on finding the object set up as an alive one.
    auto states = std::make_shared<VLStateMachine::States>();
    (*states)[std::string(kStateDead)].transitionTable = VLStateMachine::TransitionTable{
        {std::string(kInputStart), {std::string(kStateAlive), routine(&VLGameObject::startRoutine)}}};
    (*states)[std::string(kStateAlive)].transitionTable = VLStateMachine::TransitionTable{
        {std::string(kInputPause), {std::string(kStatePaused), routine(&VLGameObject::pauseRoutine)}},
        {std::string(kInputStop), {std::string(kStateDead), routine(&VLGameObject::stopRoutine)}}};
    (*states)[std::string(kStatePaused)].transitionTable = VLStateMachine::TransitionTable{
        {std::string(kInputResume), {std::string(kStateAlive), routine(&VLGameObject::resumeRoutine)}},
        {std::string(kInputStop),
         {std::string(kStateDead), routine(&VLGameObject::resumeRoutine, &VLGameObject::stopRoutine)}}};
    machine_ = std::make_unique<VLStateMachine>(VLStateMachine::Description{std::string(kStateDead), nullptr, states});
}

// --- inputs ---

void VLGameObject::feed(std::string_view input, const nlohmann::json* args) {
    // The machine may run queued transitions that end with this object gone.
    auto keepAlive = weak_from_this().lock();
    // A missing argument pointer and a json null are treated alike, so start() and start(null)
    // take the same path.
    if (args == nullptr || args->is_null()) {
        machine_->transitionWithInput(std::string(input));
    } else {
        machine_->transitionWithInput(std::string(input), *args);
    }
}

void VLGameObject::start() { feed(kInputStart, nullptr); }
void VLGameObject::start(const nlohmann::json& args) { feed(kInputStart, &args); }
void VLGameObject::stop() { feed(kInputStop, nullptr); }
void VLGameObject::stop(const nlohmann::json& args) { feed(kInputStop, &args); }
void VLGameObject::pause() { feed(kInputPause, nullptr); }
void VLGameObject::pause(const nlohmann::json& args) { feed(kInputPause, &args); }
void VLGameObject::resume() { feed(kInputResume, nullptr); }
void VLGameObject::resume(const nlohmann::json& args) { feed(kInputResume, &args); }

// --- routines ---

void VLGameObject::startRoutine(const nlohmann::json& args) {
    // The stop listener stays from start to stop, also during a pause. The pause listener is there
    // just while the object is alive; pauseRoutine and resumeRoutine exchange it for the resume
    // listener and back.
    listen(pauseName_, "gameObject_pause", &VLGameObject::pause);
    listen(stopName_, "gameObject_stop", &VLGameObject::stop);
    call(callbacks_.onStart, args);
    // Children get the overload without arguments: args reach this object's hook but are not
    // passed down.
    visitChildren(&VLGameObject::start);
}

void VLGameObject::pauseRoutine(const nlohmann::json& args) {
    // Listening for resume begins before any child or hook runs, so a resume notification posted
    // by one of them is already heard. It becomes an input that waits until this transition is
    // over.
    listen(resumeName_, "gameObject_resume", &VLGameObject::resume);
    visitChildren(&VLGameObject::pause);
    call(callbacks_.onPause, args);
    // Coming after the hook, this also pauses timers of this object that onPause itself has
    // started.
    timers_->pauseAllTimers();
    pauseAllTransitions();
    unlisten(pauseName_, "gameObject_pause");
}

void VLGameObject::stopRoutine(const nlohmann::json& args) {
    visitChildren(&VLGameObject::stop);
    call(callbacks_.onStop, args);
    // Timers and tweens of this object that onStop starts are ended here as well, so the hook
    // cannot leave any of them running through these controls.
    timers_->stopAllTimers();
    cancelAllTransitions();
    // The resume listener needs no removal here: a stop out of the paused state has run
    // resumeRoutine first, which took it away and put the pause listener back.
    unlisten(pauseName_, "gameObject_pause");
    unlisten(stopName_, "gameObject_stop");
}

void VLGameObject::resumeRoutine(const nlohmann::json& args) {
    listen(pauseName_, "gameObject_pause", &VLGameObject::pause);
    // Timers and tweens run again before the hook and the children, the mirror image of
    // pauseRoutine, where they are paused last.
    timers_->resumeAllTimers();
    resumeAllTransitions();
    call(callbacks_.onResume, args);
    visitChildren(&VLGameObject::resume);
    unlisten(resumeName_, "gameObject_resume");
}

void VLGameObject::pauseAllTransitions() {
    // The two engines exclude each other: once improved_ is set, the platform tweens are left
    // alone by this and the two methods below. The pointer does not own the controls, so they must
    // live as long as the object may use them.
    if (improved_) return improved_->pauseAllTransitions();
    transitions_->pauseAllTransitions();
}

void VLGameObject::resumeAllTransitions() {
    if (improved_) return improved_->resumeAllTransitions();
    transitions_->resumeAllTransitions();
}

void VLGameObject::cancelAllTransitions() {
    if (improved_) return improved_->cancelAllTransitions();
    transitions_->cancelAllTransitions();
}

// Visits every child once, also those that join during the visit: repeat
// passes over snapshots until a pass visits nobody.
void VLGameObject::visitChildren(void (VLGameObject::*operation)()) {
    std::unordered_set<const VLGameObject*> visited;
    for (;;) {
        // The snapshot holds strong references, so a hook may insert, remove or release children
        // without disturbing the loop. A child removed by a sibling during the pass is still
        // visited in that pass.
        std::vector<std::shared_ptr<VLGameObject>> snapshot = children();
        bool visitedSomebody = false;
        for (const auto& child : snapshot) {
            // Suppose A and B are children and starting A inserts C. The first pass visits A and
            // B, the second skips them and visits C, and the third finds nobody new and ends the
            // visit.
            if (!visited.insert(child.get()).second) continue;
            visitedSomebody = true;
            ((*child).*operation)();
        }
        if (!visitedSomebody) return;
    }
}

// --- notifications ---

void VLGameObject::listen(const std::optional<std::string>& name, const char* method,
                          void (VLGameObject::*action)(const nlohmann::json&)) {
    // An absent name means that the object does not follow this notification.
    if (!name) return;
    // The action is a public input such as pause(), not a routine, so a notification goes through
    // feed() and the machine decides whether it applies in the current state. Registering needs an
    // object owned by a shared_ptr, as create() provides.
    observer_->registerObserver(*name, shared_from_this(), method,
                                [action](VLGameObject& self, VLNotification&, const nlohmann::json& payload) {
                                    (self.*action)(argsOfPayload(payload));
                                });
}

void VLGameObject::unlisten(const std::optional<std::string>& name, const char* method) {
    if (!name) return;
    // Name and method text must equal those given to listen(), or the registration is not the one
    // meant.
    observer_->deregisterObserver(*name, this, method);
}

// --- children ---

void VLGameObject::pruneChildren() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](const std::weak_ptr<VLGameObject>& child) { return child.expired(); }),
                    children_.end());
}

std::vector<std::shared_ptr<VLGameObject>> VLGameObject::children() const {
    std::vector<std::shared_ptr<VLGameObject>> live;
    live.reserve(children_.size());
    for (const auto& weak : children_) {
        // Children that no longer exist are left out, while their entries stay in children_ until
        // the next insertion prunes them. The order of insertion is kept.
        if (auto child = weak.lock()) live.push_back(std::move(child));
    }
    return live;
}

bool VLGameObject::hasChild(const VLGameObject* child) const {
    return std::any_of(children_.begin(), children_.end(),
                       [child](const std::weak_ptr<VLGameObject>& weak) { return weak.lock().get() == child; });
}

void VLGameObject::insert(const std::shared_ptr<VLGameObject>& child, std::optional<InsertOptions> options) {
    if (!child) return;
    // For a child that is already here, the list and the parent stay as they are and just the
    // state is brought into line.
    if (!hasChild(child.get())) {
        // A child has one parent at a time. The old one must let go before parent_ is set below,
        // because remove() resets that pointer and would otherwise wipe out the new parent.
        if (auto oldParent = child->parent()) oldParent->remove(child);
        pruneChildren();
        child->parent_ = weak_from_this();
        children_.push_back(child);
    }
    if (options && options->noAutoSync) return;
    const std::string& current = state();
    // The child follows this object's state: under a dead parent it is stopped, under an alive one
    // it is started or resumed, whichever its own state calls for.
    if (current == kStateDead) {
        child->stop();
    } else if (current == kStateAlive) {
        if (child->isDead()) child->start();
        else if (child->isPaused()) child->resume();
    } else {
        // A dead child does not react to pause, so it is started first and then paused; its
        // onStart and onPause both run. A child already paused ignores the second call.
        if (child->isDead()) child->start();
        child->pause();
    }
}

void VLGameObject::remove(const std::shared_ptr<VLGameObject>& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&child](const std::weak_ptr<VLGameObject>& weak) {
        // An expired entry locks to null and would compare equal to a null argument, hence the
        // test of child before the comparison.
        return child && weak.lock() == child;
    });
    if (it == children_.end()) {
        std::puts("WARNING : VLGameObject : remove - no such child");
        return;
    }
    children_.erase(it);
    // Removal changes membership alone: the child keeps its state, timers and tweens, and from now
    // on no longer follows this object.
    child->parent_.reset();
}

void VLGameObject::removeSelf() {
    // Locking keeps the parent alive for the call below. A parent that has been destroyed counts
    // as none and gives the same warning.
    auto parent = parent_.lock();
    if (!parent) {
        std::puts("WARNING : VLGameObject : removeSelf - no parent");
        return;
    }
    parent->remove(shared_from_this());
}

}  // namespace vl
