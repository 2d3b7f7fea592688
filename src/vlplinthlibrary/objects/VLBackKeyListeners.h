// VLBackKeyListeners: the hardware back key, handled in one place. Each
// instance keeps an ordered chain of listeners; when the back key is released
// only the first listener is called, and only while neither the module-level
// lock set nor the instance's own lock set holds a token. The release is
// always consumed. The confirm-exit handler (one for every instance) asks the
// player through a native alert whether to leave the application.
//
// The module is a context service: `context.get<VLBackKeyListeners>()` makes
// it with its shared instance, started at once (listening to the runtime's
// "key" event). The key "b" is the back key only on the simulator.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/objects/VLGameObject.h"
#include "vlplinthlibrary/objects/VLTracker.h"

namespace vl {

class Context;
class VLBackKeyListeners;

// A listener is compared by identity: keep the pointer to remove it later.
using BackKeyListener = std::shared_ptr<const std::function<void()>>;
BackKeyListener makeBackKeyListener(std::function<void()> action);

inline constexpr std::string_view kBackKeyBlockerToken = "VLBackKeyListenersBlockerToken";

class VLBackKeyInstance {
public:
    explicit VLBackKeyInstance(VLBackKeyListeners& module);
    ~VLBackKeyInstance();
    VLBackKeyInstance(const VLBackKeyInstance&) = delete;
    VLBackKeyInstance& operator=(const VLBackKeyInstance&) = delete;

    // Start: listen to the hardware key; stop: no longer.
    VLGameObject& gameObject() { return *gameObject_; }
    const std::vector<BackKeyListener>& listeners() const { return listeners_; }

    // `index` is 1-based (1: the front); beyond the end it appends.
    void insertBackKeyListener(BackKeyListener listener, std::size_t index = 1);
    void addBackKeyListener(BackKeyListener listener);
    // Removes the first occurrence; null empties the chain.
    void removeBackKeyListener(const BackKeyListener& listener = nullptr);
    void addHomeBackKeyListener();
    void removeHomeBackKeyListener();
    void addConfirmExit();
    void removeConfirmExit();
    void lock(const VLTracker::Token& token) { locks_.track(token); }
    void unlock(const VLTracker::Token& token) { locks_.untrack(token); }
    bool isLocked() const { return locks_.isTracked(); }
    bool isLockedBy(const VLTracker::Token& token) const { return locks_.isTrackedBy(token); }
    void addBackKeyBlocker() { lock(std::string(kBackKeyBlockerToken)); }
    void removeBackKeyBlocker() { unlock(std::string(kBackKeyBlockerToken)); }
    void addQuitAppEvent() {}
    void removeQuitAppEvent() {}

    // The handler of the hardware-key event {phase, keyName}: true when consumed.
    bool backKeyListener(const nlohmann::json& event);

private:
    void removeFirst(const BackKeyListener& listener);

    VLBackKeyListeners& module_;
    std::shared_ptr<VLGameObject> gameObject_;
    std::vector<BackKeyListener> listeners_;
    VLTracker locks_;
    platform::ListenerId keyListener_ = 0;
};

class VLBackKeyListeners {
public:
    // Shows an alert; `answered` gets the 1-based index of the pressed button,
    // or 0 when the alert was dismissed otherwise.
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message,
                                              const std::vector<std::string>& buttons,
                                              std::function<void(int button)> answered)>;
    using Translator = std::function<std::string(const std::string& key)>;

    explicit VLBackKeyListeners(Context& context);
    ~VLBackKeyListeners();
    VLBackKeyListeners(const VLBackKeyListeners&) = delete;
    VLBackKeyListeners& operator=(const VLBackKeyListeners&) = delete;

    std::unique_ptr<VLBackKeyInstance> newInstance() { return std::make_unique<VLBackKeyInstance>(*this); }
    VLBackKeyInstance& getSharedInstance() { return *shared_; }

    // Forwarded to the shared instance.
    void addBackKeyListener(BackKeyListener listener) { shared_->addBackKeyListener(std::move(listener)); }
    void insertBackKeyListener(BackKeyListener listener, std::size_t index = 1) {
        shared_->insertBackKeyListener(std::move(listener), index);
    }
    void removeBackKeyListener(const BackKeyListener& listener = nullptr) { shared_->removeBackKeyListener(listener); }
    void addHomeBackKeyListener() { shared_->addHomeBackKeyListener(); }
    void removeHomeBackKeyListener() { shared_->removeHomeBackKeyListener(); }
    void addConfirmExit() { shared_->addConfirmExit(); }
    void removeConfirmExit() { shared_->removeConfirmExit(); }
    void addBackKeyBlocker() { shared_->addBackKeyBlocker(); }
    void removeBackKeyBlocker() { shared_->removeBackKeyBlocker(); }
    void addQuitAppEvent() {}
    void removeQuitAppEvent() {}

    // The module-level locks, which suppress the key for every instance.
    void lock(const VLTracker::Token& token) { locks_.track(token); }
    void unlock(const VLTracker::Token& token) { locks_.untrack(token); }
    bool isLocked() const { return locks_.isTracked(); }
    bool isLockedBy(const VLTracker::Token& token) const { return locks_.isTrackedBy(token); }

    // Debug builds raise the tracker errors (for every lock set).
    void setDebug(bool debug);
    bool debug() const { return debug_; }
    // Where the alert goes (by default the context's platform::Alerts) and
    // where its texts come from (by default the keys themselves).
    void setAlertPresenter(AlertPresenter presenter) { presenter_ = std::move(presenter); }
    void setTranslator(Translator translator) { translate_ = std::move(translator); }
    bool isConfirmExitShown() const { return confirmExitShown_; }
    const BackKeyListener& confirmExitHandler() const { return confirmExit_; }

    Context& context() const { return context_; }
    bool isSimulator() const;

private:
    friend class VLBackKeyInstance;
    void confirmExit();
    // The platform's native alerts of the context, when there are any.
    AlertPresenter platformAlerts() const;
    std::vector<VLTracker*> lockSets_;

    Context& context_;
    VLTracker locks_;
    bool debug_ = false;
    bool confirmExitShown_ = false;
    AlertPresenter presenter_;
    Translator translate_;
    BackKeyListener confirmExit_;
    std::unique_ptr<VLBackKeyInstance> shared_;
};

}  // namespace vl
