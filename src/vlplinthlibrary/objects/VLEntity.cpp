// VLEntity: init once, follow the game's notifications, finish once.
#include "vlplinthlibrary/objects/VLEntity.h"

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLNotification.h"

namespace vl {

namespace {
void call(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

std::shared_ptr<VLEntity> VLEntity::create(Context& context, Callbacks callbacks) {
    auto entity = std::make_shared<VLEntity>(Private{}, context);
    entity->extend(std::move(callbacks));
    return entity;
}

// The names are copied into the entity, so registering and deregistering use the same texts even
// if the context's record changes later. Without a record in the context, the defaults of
// VLEntityNotifications apply.
VLEntity::VLEntity(Private, Context& context)
    : context_(context),
      names_(context.find<VLEntityNotifications>() ? *context.find<VLEntityNotifications>() : VLEntityNotifications{}),
      timers_(context),
      transitions_(context.get<VLTransitionImproved>()) {}

VLEntity::~VLEntity() = default;

void VLEntity::extend(std::optional<Callbacks> callbacks) {
    // Registrations stand only between init() and finish(), so a live entity drops them here and a
    // finished one has none left to drop. Clearing both flags afterwards lets init() pass its
    // guard again. Timers and tweens are not touched.
    if (initialized_ && !finished_) stopListening();
    initialized_ = false;
    finished_ = false;
    if (callbacks) callbacks_ = std::move(*callbacks);
}

void VLEntity::listen() {
    auto& center = context_.get<VLNotification>();
    auto self = shared_from_this();
    auto on = [&](const std::string& name, const char* method, void (VLEntity::*action)()) {
        // The throw leaves init() before onInit is called and before initialized_ is set.
        if (name.empty()) throw Error("ERROR : VLNotification : register - undefined signal for VLEntity." + std::string(method));
        // The method text is part of the registration's identity: stopListening() has to pass the
        // same name and text pairs. The handler works on the entity the center hands it and
        // captures just the action.
        center.registerObserver(name, self, method,
                                [action](VLEntity& entity, VLNotification&, const nlohmann::json&) { (entity.*action)(); });
    };
    on(names_.pause, "doPause", &VLEntity::doPause);
    on(names_.resume, "resume", &VLEntity::resume);
    on(names_.restart, "restart", &VLEntity::restart);
    // Two signals lead to finish() under separate method texts, so each can be deregistered by
    // itself. When both arrive, the second finds finished_ set and does nothing.
    on(names_.gameOver, "gameOver", &VLEntity::finish);
    on(names_.exitGame, "exitGame", &VLEntity::finish);
}

void VLEntity::stopListening() {
    auto& center = context_.get<VLNotification>();
    center.deregisterObserver(names_.pause, this, "doPause");
    center.deregisterObserver(names_.resume, this, "resume");
    center.deregisterObserver(names_.restart, this, "restart");
    center.deregisterObserver(names_.gameOver, this, "gameOver");
    center.deregisterObserver(names_.exitGame, this, "exitGame");
}

void VLEntity::init() {
    // A finished entity stays finished until extend() or restart() clears the flags; calling
    // init() on it has no effect.
    if (finished_ || initialized_) return;
    listen();
    call(callbacks_.onInit);
    initialized_ = true;
}

void VLEntity::doPause() {
    // Timers and tweens are halted before the hook runs, so what onPause starts is not caught by
    // this pause. There is no guard against repetition: a second pause calls the hook again.
    timers_.pauseAllTimers();
    transitions_.pauseAllTransitions();
    call(callbacks_.onPause);
}

void VLEntity::resume() {
    timers_.resumeAllTimers();
    transitions_.resumeAllTransitions();
    call(callbacks_.onResume);
}

void VLEntity::finish() {
    // This guard looks at finished_ alone, so an entity that was never initialised can be finished
    // too, and its onFinish runs.
    if (finished_) return;
    timers_.stopAllTimers();
    transitions_.cancelAllTransitions();
    stopListening();
    // The hook comes after the timers are stopped, the tweens cancelled and the listeners removed,
    // so a timer or tween it starts is not ended by this call.
    call(callbacks_.onFinish);
    finished_ = true;
}

void VLEntity::restart() {
    // On an entity already finished this returns at once, and the restart amounts to a new init().
    // On a live one onFinish runs first, then onInit, and the listeners are registered afresh.
    finish();
    initialized_ = false;
    finished_ = false;
    init();
}

}  // namespace vl
