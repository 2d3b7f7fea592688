// GameObjectSeam: the game-object life cycle as the clocks, alarms and time
// manager use it: dead / alive / paused with start, stop, pause and resume
// hooks, the object's own timers paused, resumed and stopped with it, and
// optional notification names that pause, resume or stop it. It is a small
// adapter over VLGameObject, which runs the routines; it is defined in
// objects/GameObjectSeam.cpp, beside the game objects.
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

class GameObjectSeam {
public:
    enum class State { Dead, Alive, Paused };
    struct Hooks {
        std::function<void()> onStart, onStop, onPause, onResume;
    };

    GameObjectSeam(Context& context, VLTimerControls& timers, Hooks hooks, GameObjectNotifications notifications = {});
    ~GameObjectSeam();
    GameObjectSeam(const GameObjectSeam&) = delete;
    GameObjectSeam& operator=(const GameObjectSeam&) = delete;

    void start();
    void stop();
    void pause();
    void resume();
    State state() const;
    // The game object itself, for a parent game object to insert as a child:
    // starting, pausing, resuming or stopping the parent then reaches the
    // owner. Once the seam is gone the object runs none of its hooks.
    const std::shared_ptr<VLGameObject>& gameObject() const { return object_; }

private:
    std::shared_ptr<bool> alive_;  // the hooks hold it weakly
    std::shared_ptr<VLGameObject> object_;
};

}  // namespace vl
