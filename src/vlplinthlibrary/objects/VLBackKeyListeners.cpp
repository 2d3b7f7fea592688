// VLBackKeyListeners: the back-key chain, its locks and the confirm-exit alert.
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

BackKeyListener makeBackKeyListener(std::function<void()> action) {
    return std::make_shared<const std::function<void()>>(std::move(action));
}

// --- an instance ---

VLBackKeyInstance::VLBackKeyInstance(VLBackKeyListeners& module) : module_(module), locks_(module.debug()) {
    module_.lockSets_.push_back(&locks_);
    VLGameObject::Callbacks callbacks;
    callbacks.onStart = [this](const nlohmann::json&) {
        keyListener_ = module_.context().runtime().events().addListener(
            "key", [this](const platform::Event& event) {
                if (backKeyListener(event.data)) event.answer = true;
            });
    };
    callbacks.onStop = [this](const nlohmann::json&) {
        module_.context().runtime().events().removeListener(keyListener_);
        keyListener_ = 0;
    };
    gameObject_ = VLGameObject::create(module_.context(), std::move(callbacks));
}

VLBackKeyInstance::~VLBackKeyInstance() {
    if (keyListener_ != 0) module_.context().runtime().events().removeListener(keyListener_);
    auto& sets = module_.lockSets_;
    sets.erase(std::remove(sets.begin(), sets.end(), &locks_), sets.end());
}

void VLBackKeyInstance::insertBackKeyListener(BackKeyListener listener, std::size_t index) {
    if (!listener) return;
    const std::size_t position = std::min(std::max<std::size_t>(index, 1) - 1, listeners_.size());
    listeners_.insert(listeners_.begin() + static_cast<std::ptrdiff_t>(position), std::move(listener));
}

void VLBackKeyInstance::addBackKeyListener(BackKeyListener listener) {
    listeners_.clear();
    if (listener) listeners_.push_back(std::move(listener));
}

void VLBackKeyInstance::removeFirst(const BackKeyListener& listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void VLBackKeyInstance::removeBackKeyListener(const BackKeyListener& listener) {
    if (!listener) {
        listeners_.clear();
        return;
    }
    removeFirst(listener);
}

void VLBackKeyInstance::addHomeBackKeyListener() { listeners_.push_back(module_.confirmExitHandler()); }
void VLBackKeyInstance::removeHomeBackKeyListener() { removeFirst(module_.confirmExitHandler()); }
void VLBackKeyInstance::addConfirmExit() { insertBackKeyListener(module_.confirmExitHandler(), 1); }
void VLBackKeyInstance::removeConfirmExit() { removeFirst(module_.confirmExitHandler()); }

bool VLBackKeyInstance::backKeyListener(const nlohmann::json& event) {
    const std::string keyName = event.value("keyName", std::string());
    const bool isBackKey = keyName == "back" || (keyName == "b" && module_.isSimulator());
    if (!isBackKey || event.value("phase", std::string()) != "up") return false;
    if (!module_.isLocked() && !listeners_.empty() && !isLocked()) {
        // Taken before the call: the listener may change the chain freely.
        BackKeyListener first = listeners_.front();
        (*first)();
    }
    return true;
}

// --- the module ---

VLBackKeyListeners::VLBackKeyListeners(Context& context) : context_(context) {
    confirmExit_ = makeBackKeyListener([this] { confirmExit(); });
    shared_ = std::make_unique<VLBackKeyInstance>(*this);
    shared_->gameObject().start();
    // A lock taken twice or released unheld is an error of debug builds.
    if (const auto* root = context.find<VLConfigRoot>()) setDebug(root->configVL.debug);
}

VLBackKeyListeners::~VLBackKeyListeners() { shared_.reset(); }

void VLBackKeyListeners::setDebug(bool debug) {
    debug_ = debug;
    locks_.setDebug(debug);
    for (VLTracker* set : lockSets_) set->setDebug(debug);
}

bool VLBackKeyListeners::isSimulator() const {
    const auto* device = context_.find<platform::DeviceInfo>();
    return device != nullptr && device->isSimulator;
}

VLBackKeyListeners::AlertPresenter VLBackKeyListeners::platformAlerts() const {
    auto alerts = context_.findShared<platform::Alerts>();
    if (!alerts) return nullptr;
    std::weak_ptr<platform::Alerts> weak = alerts;
    return [weak](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  std::function<void(int)> answered) {
        if (auto service = weak.lock()) {
            service->show(title, message, buttons, [answered](const platform::AlertAnswer& answer) {
                answered(answer.cancelled ? 0 : answer.index);
            });
        }
    };
}

void VLBackKeyListeners::confirmExit() {
    if (confirmExitShown_) return;
    AlertPresenter present = presenter_ ? presenter_ : platformAlerts();
    if (!present) {
        std::puts("WARNING : VLBackKeyListeners : no alert service to confirm the exit");
        return;
    }
    confirmExitShown_ = true;
    auto text = [this](const char* key) { return translate_ ? translate_(key) : std::string(key); };
    present(text("VLBackKeyListenerExitTitle"), text("VLBackKeyListenerExitDescription"),
               {text("VLBackKeyListenerConfirmExit"), text("VLBackKeyListenerCancelExit")}, [this](int button) {
                   confirmExitShown_ = false;
                   if (button == 1) context_.runtime().requestExit();
               });
}

}  // namespace vl
