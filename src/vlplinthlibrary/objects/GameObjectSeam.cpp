// GameObjectSeam: the owner's hooks and timers on a VLGameObject. The seam
// is declared by the core (its clocks, alarms, time manager and latchables
// run on it) and defined here, beside the game objects, so the core never
// includes a higher subsystem.
#include "vlplinthlibrary/core/GameObjectSeam.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

namespace {
std::optional<std::string> nameOrNothing(const std::string& name) {
    return name.empty() ? std::nullopt : std::optional<std::string>(name);
}
}  // namespace

// The owner keeps its timers itself; they follow the object's routines in the
// game object's order (hook, then timers, on the way down; timers, then hook,
// on the way up).
GameObjectSeam::GameObjectSeam(Context& context, VLTimerControls& timers, Hooks hooks,
                               GameObjectNotifications notifications)
    : alive_(std::make_shared<bool>(true)) {
    // A parent or a caller may hold the object beyond the seam: once the seam
    // is gone its hooks no longer reach the owner or its timers.
    const std::weak_ptr<bool> alive = alive_;
    VLGameObject::Callbacks callbacks;
    callbacks.onStart = [alive, start = hooks.onStart](const nlohmann::json&) {
        if (!alive.expired() && start) start();
    };
    callbacks.onStop = [alive, stop = hooks.onStop, &timers](const nlohmann::json&) {
        if (alive.expired()) return;
        if (stop) stop();
        timers.stopAllTimers();
    };
    callbacks.onPause = [alive, pause = hooks.onPause, &timers](const nlohmann::json&) {
        if (alive.expired()) return;
        if (pause) pause();
        timers.pauseAllTimers();
    };
    callbacks.onResume = [alive, resume = hooks.onResume, &timers](const nlohmann::json&) {
        if (alive.expired()) return;
        timers.resumeAllTimers();
        if (resume) resume();
    };
    VLGameObject::Notifications names;
    names.pause = nameOrNothing(notifications.pause);
    names.resume = nameOrNothing(notifications.resume);
    names.stop = nameOrNothing(notifications.stop);
    object_ = VLGameObject::create(context, std::move(callbacks), std::move(names));
}

GameObjectSeam::~GameObjectSeam() = default;

void GameObjectSeam::start() { object_->start(); }
void GameObjectSeam::stop() { object_->stop(); }
void GameObjectSeam::pause() { object_->pause(); }
void GameObjectSeam::resume() { object_->resume(); }

GameObjectSeam::State GameObjectSeam::state() const {
    if (object_->isAlive()) return State::Alive;
    if (object_->isPaused()) return State::Paused;
    return State::Dead;
}

}  // namespace vl
