// VLGameObject: the game-object life cycle. An owner (a screen piece, a
// content, a clock...) holds one VLGameObject and is then started, paused,
// resumed and stopped as a whole together with its timers, its tweens and its
// child game objects, directly or by notifications.
//
// On the way up (start, resume) the object acts before its children; on the
// way down (pause, stop) the children act first and the object's hook runs
// after them, before its own timers and tweens are paused or ended. The states
// run on a VLStateMachine, so inputs fed from inside a hook of the same object
// wait until the running transition has finished.
//
// Hooks capture their owner themselves and receive the arguments of the call
// that triggered them: a json array, or null when the call had none.
// Children are held weakly: membership does not keep a child alive.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/core/VLStateMachine.h"
#include "vlplinthlibrary/core/VLTimerControls.h"
#include "vlplinthlibrary/objects/VLTransition.h"

namespace vl {

class Context;
class VLNotification;
class VLTransitionControls;

inline constexpr std::string_view kStateDead = "kStateDead";
inline constexpr std::string_view kStateAlive = "kStateAlive";
inline constexpr std::string_view kStatePaused = "kStatePaused";
inline constexpr std::string_view kInputStart = "kInputStart";
inline constexpr std::string_view kInputStop = "kInputStop";
inline constexpr std::string_view kInputPause = "kInputPause";
inline constexpr std::string_view kInputResume = "kInputResume";

// `args` is null for a call without arguments, else an array of them.
using VLGameObjectHook = std::function<void(const nlohmann::json& args)>;

struct VLGameObjectCallbacks {
    VLGameObjectHook onStart, onStop, onPause, onResume;
};

struct VLGameObjectNotifications {
    // The center the listeners go on; null: the application-wide one.
    VLNotification* notificationsObserver = nullptr;
    std::optional<std::string> pause, resume, stop, teardown;  // `stop` wins over `teardown`
};

struct VLGameObjectInsertOptions {
    bool noAutoSync = false;
};

class VLGameObject : public std::enable_shared_from_this<VLGameObject> {
public:
    using Hook = VLGameObjectHook;
    using Callbacks = VLGameObjectCallbacks;
    using Notifications = VLGameObjectNotifications;
    using InsertOptions = VLGameObjectInsertOptions;

    // A dead game object with the timer and platform tween controls.
    static std::shared_ptr<VLGameObject> create(Context& context, Callbacks callbacks = {},
                                                Notifications notifications = {});
    ~VLGameObject();
    VLGameObject(const VLGameObject&) = delete;
    VLGameObject& operator=(const VLGameObject&) = delete;

    // Adding the features again: a fresh machine in kStateDead, no children,
    // empty timer and tween registries (their old timers and tweens run on).
    void addFeatures(Callbacks callbacks, Notifications notifications);

    // --- the life cycle (no result; out-of-turn calls do nothing) ---
    void start();
    void start(const nlohmann::json& args);
    void stop();
    void stop(const nlohmann::json& args);
    void pause();
    void pause(const nlohmann::json& args);
    void resume();
    void resume(const nlohmann::json& args);

    // --- children ---
    void insert(const std::shared_ptr<VLGameObject>& child, std::optional<InsertOptions> options = std::nullopt);
    void remove(const std::shared_ptr<VLGameObject>& child);
    void removeSelf();
    std::shared_ptr<VLGameObject> parent() const { return parent_.lock(); }
    bool hasChild(const VLGameObject* child) const;
    std::vector<std::shared_ptr<VLGameObject>> children() const;

    // --- state ---
    const VLStateMachine& machine() const { return *machine_; }
    const std::string& state() const { return machine_->state(); }
    bool isDead() const { return state() == kStateDead; }
    bool isAlive() const { return state() == kStateAlive; }
    bool isPaused() const { return state() == kStatePaused; }
    const Callbacks& callbacks() const { return callbacks_; }
    Callbacks& callbacks() { return callbacks_; }
    VLNotification& notificationsObserver() const { return *observer_; }
    const std::optional<std::string>& pauseNotification() const { return pauseName_; }
    const std::optional<std::string>& resumeNotification() const { return resumeName_; }
    const std::optional<std::string>& stopNotification() const { return stopName_; }

    // --- the controls the life cycle drives ---
    VLTimerControls& timers() { return *timers_; }
    VLTransition& transitions() { return *transitions_; }
    // From now on the life cycle pauses, resumes and cancels the tweens of
    // these controls (the library's own engine) instead of the platform ones.
    void useImprovedTransitions(VLTransitionControls& controls) { improved_ = &controls; }
    void pauseAllTransitions();
    void resumeAllTransitions();
    void cancelAllTransitions();

    Context& context() const { return context_; }

private:
    struct Private {};

public:
    VLGameObject(Private, Context& context);

private:
    void buildMachine();
    void feed(std::string_view input, const nlohmann::json* args);
    void startRoutine(const nlohmann::json& args);
    void pauseRoutine(const nlohmann::json& args);
    void stopRoutine(const nlohmann::json& args);
    void resumeRoutine(const nlohmann::json& args);
    void visitChildren(void (VLGameObject::*operation)());
    void listen(const std::optional<std::string>& name, const char* method, void (VLGameObject::*action)(const nlohmann::json&));
    void unlisten(const std::optional<std::string>& name, const char* method);
    void pruneChildren();

    Context& context_;
    std::unique_ptr<VLStateMachine> machine_;
    std::unique_ptr<VLTimerControls> timers_;
    std::vector<std::unique_ptr<VLTimerControls>> retiredTimers_;
    std::unique_ptr<VLTransition> transitions_;
    VLTransitionControls* improved_ = nullptr;
    Callbacks callbacks_;
    VLNotification* observer_ = nullptr;
    std::optional<std::string> pauseName_, resumeName_, stopName_;
    std::vector<std::weak_ptr<VLGameObject>> children_;
    std::weak_ptr<VLGameObject> parent_;
};

}  // namespace vl
