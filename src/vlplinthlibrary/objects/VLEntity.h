// VLEntity: the light life cycle of the objects of a game run. An entity is
// initialised once, then follows the game's pause, resume, restart, game-over
// and exit notifications on the application-wide center by itself, and is
// finished once; a restart notification finishes it and initialises it again.
// It has no children and no state machine; its tweens are those of the
// library's own engine. Hooks capture their owner and take no arguments.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

namespace vl {

class Context;

// The game-over signal the entities follow. The game's notification
// constants define the other four under the same texts.
inline constexpr std::string_view kGameOverNotification = "kGameOverNotification";

// The notification names an entity follows: by default the game's constants
// (kPauseNotification ... kExitGameNotification). A game that names them
// otherwise installs its own record in the context.
struct VLEntityNotifications {
    std::string pause = "kPauseNotification";
    std::string resume = "kResumeNotification";
    std::string restart = "kRestartNotification";
    std::string gameOver = std::string(kGameOverNotification);
    std::string exitGame = "kExitGameNotification";
};

struct VLEntityCallbacks {
    std::function<void()> onInit, onPause, onResume, onFinish;
};

class VLEntity : public std::enable_shared_from_this<VLEntity> {
public:
    using Callbacks = VLEntityCallbacks;

    static std::shared_ptr<VLEntity> create(Context& context, Callbacks callbacks = {});
    ~VLEntity();
    VLEntity(const VLEntity&) = delete;
    VLEntity& operator=(const VLEntity&) = delete;

    // Extending again: new with these hooks (a missing hook clears that
    // hook); without callbacks the hooks already set stay.
    void extend(std::optional<Callbacks> callbacks = std::nullopt);

    void init();
    void doPause();
    void resume();
    void finish();

    bool initialized() const { return initialized_; }
    bool finished() const { return finished_; }
    Callbacks& callbacks() { return callbacks_; }
    VLTimerControls& timers() { return timers_; }
    VLTransitionControls& transitions() { return transitions_; }

private:
    struct Private {};

public:
    VLEntity(Private, Context& context);

private:
    void listen();
    void stopListening();
    void restart();

    Context& context_;
    VLEntityNotifications names_;
    Callbacks callbacks_;
    VLTimerControls timers_;
    VLTransitionControls transitions_;
    bool initialized_ = false;
    bool finished_ = false;
};

}  // namespace vl
