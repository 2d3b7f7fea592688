// VLStateButton: the multi-state button. It holds one push-button widget per
// state, in state order, and shows only the current state's; a state is
// addressed by its number (its place, from 1) or by its name (a truth value
// or a text). Pressing the shown button runs that state's own listeners; the
// state changes only when a caller asks (setState, goToNextState,
// goToPreviousState), typically from those listeners. The group anchors its
// children as one block, so its position places the block's centre.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vlplinthlibrary/controls/VLButtonCollection.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/controls/WidgetButton.h"

namespace vl {

class WidgetKit;
class VLUI;

// The older image-cycle button: one image button per state, each release
// showing the next state's (the first after the last) and then calling the
// released state's callback; callbacks get no arguments.
struct VLImageCycleParams {
    std::vector<std::shared_ptr<platform::DisplayObject>> buttons;      // at least two, one per state
    std::vector<std::shared_ptr<platform::DisplayObject>> buttonsOver;  // the pressed image of each
    std::vector<std::function<void()>> onPressArray, onReleaseArray;    // per state; may be empty
    int defaultVisible = 1;
};

// A state's name: the toggles use true and false, other callers texts.
using VLStateName = std::variant<bool, std::string>;

struct VLStateButtonState {
    WidgetButtonOptions button;
    std::optional<VLStateName> state;
};

struct VLStateButtonParams {
    std::vector<VLStateButtonState> states;
    std::variant<int, VLStateName> initialState = 1;
};

class VLStateButton : public platform::Group, public VLButtonCollection {
public:
    static std::shared_ptr<VLStateButton> newButton(WidgetKit& kit, const VLStateButtonParams& params);
    // The older constructor `new`; throws vl::Error for fewer than two images.
    static std::shared_ptr<platform::Group> newImageCycle(VLUI& ui, VLImageCycleParams params);

    // A number outside 1..count, or a name no state has, changes nothing.
    void setState(int index);
    void setState(const VLStateName& name);
    void goToNextState();
    void goToPreviousState();
    // Null when there is no such state.
    std::shared_ptr<WidgetButton> getButtonForState(int index) const;
    std::shared_ptr<WidgetButton> getButtonForState(const VLStateName& name) const;
    std::shared_ptr<WidgetButton> currentStateButton() const { return getButtonForState(currentStateIndex_); }
    // Silences the press, drag and release listeners of every state's button.
    void removeTouchListeners();

    const std::vector<std::shared_ptr<WidgetButton>>& buttons() const { return buttons_; }
    std::vector<std::shared_ptr<platform::DisplayObject>> buttonObjects() const override {
        return buttonObjectsOf(buttons_);
    }
    // The shown state's name (none when it has none) and number (0: no state shown).
    const std::optional<VLStateName>& currentState() const { return currentState_; }
    int currentStateIndex() const { return currentStateIndex_; }
    const std::variant<int, VLStateName>& initialState() const { return initialState_; }
    // The name of the state a button shows, when it has one.
    std::optional<VLStateName> stateOf(const WidgetButton* button) const;

private:
    void goTo(int index);

    std::vector<std::shared_ptr<WidgetButton>> buttons_;
    std::vector<std::optional<VLStateName>> names_;
    std::map<VLStateName, int> states_;
    std::variant<int, VLStateName> initialState_ = 1;
    std::optional<VLStateName> currentState_;
    int currentStateIndex_ = 0;
};

}  // namespace vl
