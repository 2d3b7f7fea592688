// GameObjectLives: the owner's hooks and timers on a VLGameObject.
#include "vlplinthlibrary/objects/GameObjectLives.h"

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/GameObjectSeam.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

namespace {

std::optional<std::string> lifeNotificationOrNothing(const std::string& name) {
    return name.empty() ? std::nullopt : std::optional<std::string>(name);
}

// The owner keeps its timers itself; they follow the object's routines in the
// game object's order (hook, then timers, on the way down; timers, then hook,
// on the way up).
class GameObjectBackedLife : public GameObjectLife {
public:
    GameObjectBackedLife(Context& context, VLTimerControls& timers, GameObjectHooks hooks,
                         GameObjectNotifications notifications)
        : alive_(std::make_shared<bool>(true)) {
        // A parent or a caller may hold the object beyond the life: once the
        // life is gone its hooks no longer reach the owner or its timers.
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
        names.pause = lifeNotificationOrNothing(notifications.pause);
        names.resume = lifeNotificationOrNothing(notifications.resume);
        names.stop = lifeNotificationOrNothing(notifications.stop);
        object_ = VLGameObject::create(context, std::move(callbacks), std::move(names));
    }

    void start() override { object_->start(); }
    void stop() override { object_->stop(); }
    void pause() override { object_->pause(); }
    void resume() override { object_->resume(); }
    GameObjectState state() const override {
        if (object_->isAlive()) return GameObjectState::Alive;
        if (object_->isPaused()) return GameObjectState::Paused;
        return GameObjectState::Dead;
    }
    const std::shared_ptr<VLGameObject>& gameObject() const override { return object_; }

private:
    std::shared_ptr<bool> alive_;  // the hooks hold it weakly
    std::shared_ptr<VLGameObject> object_;
};

class GameObjectBackedLifeFactory : public GameObjectLifeFactory {
public:
    std::unique_ptr<GameObjectLife> make(Context& context, VLTimerControls& timers, GameObjectHooks hooks,
                                         GameObjectNotifications notifications) override {
        return std::make_unique<GameObjectBackedLife>(context, timers, std::move(hooks), std::move(notifications));
    }
};

}  // namespace

void installGameObjectLives(Context& context) {
    if (context.find<GameObjectLifeFactory>() == nullptr) {
        context.set<GameObjectLifeFactory>(std::make_shared<GameObjectBackedLifeFactory>());
    }
}

}  // namespace vl
