// GameObjectSeam: the life-cycle routines in their order.
#include "vlplinthlibrary/core/GameObjectSeam.h"

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

GameObjectSeam::GameObjectSeam(Context& context, VLTimerControls& timers, Hooks hooks,
                               GameObjectNotifications notifications)
    : context_(context), timers_(timers), hooks_(std::move(hooks)), notifications_(std::move(notifications)) {}

GameObjectSeam::~GameObjectSeam() { stopListening(); }

void GameObjectSeam::listen(const std::string& name, void (GameObjectSeam::*action)()) {
    if (name.empty()) return;
    tokens_.push_back(context_.get<VLNotification>().registerListener(
        name, [this, action](VLNotification&, const nlohmann::json&) { (this->*action)(); }));
}

void GameObjectSeam::stopListening() {
    if (tokens_.empty()) return;
    if (auto* center = context_.find<VLNotification>()) {
        for (const auto& token : tokens_) center->deregister(token);
    }
    tokens_.clear();
}

void GameObjectSeam::start() {
    if (state_ != State::Dead) return;
    state_ = State::Alive;
    listen(notifications_.pause, &GameObjectSeam::pause);
    listen(notifications_.resume, &GameObjectSeam::resume);
    listen(notifications_.stop, &GameObjectSeam::stop);
    if (hooks_.onStart) hooks_.onStart();
}

void GameObjectSeam::stop() {
    if (state_ == State::Dead) return;
    if (state_ == State::Paused) {
        if (hooks_.onResume) hooks_.onResume();
        timers_.resumeAllTimers();
    }
    state_ = State::Dead;
    stopListening();
    if (hooks_.onStop) hooks_.onStop();
    timers_.stopAllTimers();
}

void GameObjectSeam::pause() {
    if (state_ != State::Alive) return;
    state_ = State::Paused;
    if (hooks_.onPause) hooks_.onPause();
    timers_.pauseAllTimers();
}

void GameObjectSeam::resume() {
    if (state_ != State::Paused) return;
    state_ = State::Alive;
    if (hooks_.onResume) hooks_.onResume();
    timers_.resumeAllTimers();
}

}  // namespace vl
