// ButtonMultiState: a button that shows one base of the button kinds at a time
// as its current state and lends it a touch layer of its own. Graphics hooks
// are forwarded to the current base (called with the base, so the layer's
// default pressing reaches the base's own pressed look) and action hooks too
// (called with the multi-state button); the lookups happen at every touch
// event, so a change of state during a touch takes effect at once, and the
// new state shows pressed while the finger is held inside. A state builder
// must answer a base (a group without the touch layer).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "vlplinthlibrary/controls/VLButton.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

class Context;
class ButtonMultiState;

struct ButtonMultiStateConfig {
    double width = 0, height = 0;  // the touch area (required)
    std::map<std::string, std::function<std::shared_ptr<VLButtonGroup>(ButtonMultiState&)>> stateBuilders;
    std::string initialState;  // required
    VLGameObjectCallbacks gameObjectCallbacks;
    VLGameObjectNotifications gameObjectNotifications;
    VLButtonEventHook onEvent;  // called by tinted states in place of their own
};

class ButtonMultiState : public VLButtonGroup {
public:
    static std::shared_ptr<ButtonMultiState> create(Context& context, ButtonMultiStateConfig config);

    // Replaces the current state (throws vl::Error for a builder that answers a wrapped button).
    void setState(const std::string& stateName);

    const std::string& currentState() const { return currentState_; }
    const std::shared_ptr<VLButtonGroup>& current() const { return current_; }
    platform::Group& contentGroup() const { return *contentGroup_; }
    const ButtonMultiStateConfig& kindConfig() const { return kind_; }
    const std::shared_ptr<VLButton>& touchLayer() const { return layer_; }

private:
    void forwardHooks();

    ButtonMultiStateConfig kind_;
    std::shared_ptr<platform::Group> contentGroup_;
    std::shared_ptr<VLButtonGroup> current_;
    std::string currentState_;
    std::shared_ptr<VLButton> layer_;
};

}  // namespace vl
