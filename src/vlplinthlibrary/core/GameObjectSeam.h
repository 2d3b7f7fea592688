// GameObjectSeam: the game-object life cycle as the clocks, alarms, time
// manager, latchables and offers use it: dead / alive / paused with start,
// stop, pause and resume hooks, the owner's timers paused, resumed and
// stopped with it, and optional notification names that pause, resume or
// stop it. The core owns the interface (GameObjectLife) and the factory that
// makes one (GameObjectLifeFactory, a context service); the objects
// subsystem's registrar installs the factory, which runs the routines on a
// VLGameObject. The core itself never reaches a game object.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vl {

class Context;
class VLGameObject;
class VLTimerControls;

struct GameObjectNotifications {
    std::string pause;
    std::string resume;
    std::string stop;
};

enum class GameObjectState { Dead, Alive, Paused };

struct GameObjectHooks {
    std::function<void()> onStart, onStop, onPause, onResume;
};

// One owner's life cycle. Once it is gone the object runs none of its hooks.
class GameObjectLife {
public:
    virtual ~GameObjectLife() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual GameObjectState state() const = 0;
    // The game object itself, for a parent game object to insert as a child:
    // starting, pausing, resuming or stopping the parent then reaches the owner.
    virtual const std::shared_ptr<VLGameObject>& gameObject() const = 0;
};

// Makes the life cycles; installed in the context by the layer that has game
// objects (registerObjectModules, or installGameObjectLives for a context
// that registers no modules).
class GameObjectLifeFactory {
public:
    virtual ~GameObjectLifeFactory() = default;
    virtual std::unique_ptr<GameObjectLife> make(Context& context, VLTimerControls& timers, GameObjectHooks hooks,
                                                 GameObjectNotifications notifications) = 0;
};

// The owners' handle: a life cycle made by the context's factory. A context
// without one is a set-up fault, reported when the first owner is made.
class GameObjectSeam {
public:
    using State = GameObjectState;
    using Hooks = GameObjectHooks;

    GameObjectSeam(Context& context, VLTimerControls& timers, Hooks hooks, GameObjectNotifications notifications = {});
    ~GameObjectSeam();
    GameObjectSeam(const GameObjectSeam&) = delete;
    GameObjectSeam& operator=(const GameObjectSeam&) = delete;

    void start() { life_->start(); }
    void stop() { life_->stop(); }
    void pause() { life_->pause(); }
    void resume() { life_->resume(); }
    State state() const { return life_->state(); }
    const std::shared_ptr<VLGameObject>& gameObject() const { return life_->gameObject(); }

private:
    std::unique_ptr<GameObjectLife> life_;
};

}  // namespace vl
