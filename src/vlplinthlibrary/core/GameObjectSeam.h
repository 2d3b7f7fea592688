// GameObjectSeam: the least of the game-object life cycle that the clocks,
// alarms and time manager need until the library's game objects are wired in:
// dead / alive / paused, with start, stop, pause and resume hooks, the
// object's timers paused, resumed and stopped with it, and optional
// notification names that pause, resume or stop it. Out-of-turn calls
// (starting a living object, pausing one that is not alive...) do nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

class Context;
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
    State state() const { return state_; }

private:
    void listen(const std::string& name, void (GameObjectSeam::*action)());
    void stopListening();

    Context& context_;
    VLTimerControls& timers_;
    Hooks hooks_;
    GameObjectNotifications notifications_;
    std::vector<NotificationToken> tokens_;
    State state_ = State::Dead;
};

}  // namespace vl
