// VLStateButton: one push-button widget per state, one shown at a time.
#include "vlplinthlibrary/controls/VLStateButton.h"

#include "vlplinthlibrary/controls/VLButton.h"
#include "vlplinthlibrary/controls/VLUI.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

// Builds a group with one widget per state and keeps the current state's widget visible. buttons_
// and names_ grow in step, so position i in both belongs to state number i + 1, while states_
// leads from a name to that number. Numbers, names and the next and previous steps all end in
// goTo, the one place that changes visibility and the recorded state together. newImageCycle is
// separate: it returns a plain group whose release handlers do the switching themselves, with no
// VLStateButton behind them.
std::shared_ptr<VLStateButton> VLStateButton::newButton(WidgetKit& kit, const VLStateButtonParams& params) {
    VLButton::installTouchReceivers(kit.context());
    auto group = std::make_shared<VLStateButton>();
    group->setAnchorChildren(true);
    group->initialState_ = params.initialState;
    for (const VLStateButtonState& state : params.states) {
        auto button = kit.newButton(state.button);
        group->insert(button);
        group->buttons_.push_back(button);
        group->names_.push_back(state.state);
        // The size is read after the push, so the first state gets number 1. emplace keeps an
        // existing entry, so a name used twice leads to the earlier state.
        if (state.state) group->states_.emplace(*state.state, static_cast<int>(group->buttons_.size()));
    }
    // The variant picks the setState overload, by number or by name. If nothing matches,
    // currentStateIndex_ stays 0 and the next and previous steps do nothing.
    std::visit([&](const auto& initial) { group->setState(initial); }, params.initialState);
    return group;
}

void VLStateButton::goTo(int index) {
    if (index < 1 || index > static_cast<int>(buttons_.size())) return;
    // Sets all the widgets, not just the old and new one, because on the first call no state is
    // current yet and the others must be hidden too.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setVisible(static_cast<int>(i) + 1 == index);
    currentState_ = names_[index - 1];
    currentStateIndex_ = index;
}

void VLStateButton::setState(int index) { goTo(index); }

void VLStateButton::setState(const VLStateName& name) {
    auto found = states_.find(name);
    if (found != states_.end()) goTo(found->second);
}

void VLStateButton::goToNextState() {
    if (currentStateIndex_ == 0) return;  // no state is current
    // With three states, 1 % 3 + 1 gives 2 and 3 % 3 + 1 wraps to 1. A nonzero index also proves
    // that there are buttons, so the divisor is not zero.
    goTo(currentStateIndex_ % static_cast<int>(buttons_.size()) + 1);
}

void VLStateButton::goToPreviousState() {
    if (currentStateIndex_ == 0) return;
    const int count = static_cast<int>(buttons_.size());
    // Adding count keeps the left side of % from going negative: with three states, state 1 gives
    // (1 + 3 - 2) % 3 + 1 = 3.
    goTo((currentStateIndex_ + count - 2) % count + 1);
}

std::shared_ptr<WidgetButton> VLStateButton::getButtonForState(int index) const {
    if (index < 1 || index > static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[index - 1];
}

std::shared_ptr<WidgetButton> VLStateButton::getButtonForState(const VLStateName& name) const {
    auto found = states_.find(name);
    return found == states_.end() ? nullptr : buttons_[found->second - 1];
}

void VLStateButton::removeTouchListeners() {
    for (auto& button : buttons_) button->removeTouchListeners();
}

std::optional<VLStateName> VLStateButton::stateOf(const WidgetButton* button) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].get() == button) return names_[i];
    }
    // An empty result has two meanings: the button is not in this group, or its state has no name.
    return std::nullopt;
}

std::shared_ptr<platform::Group> VLStateButton::newImageCycle(VLUI& ui, VLImageCycleParams params) {
    // buttonsOver may be longer than buttons; the surplus is ignored. This check keeps the
    // indexing in the loop below within range.
    if (params.buttons.size() < 2 || params.buttonsOver.size() < params.buttons.size()) {
        throw Error("VLStateButton: new - at least two images, each with its pressed image, are required");
    }
    auto group = platform::Group::create();
    // Read before params is moved from, after which its vectors can no longer be relied on for the
    // count.
    const size_t count = params.buttons.size();
    auto shared = std::make_shared<VLImageCycleParams>(std::move(params));
    // Shared by the release handlers and filled as the loop runs, so each handler can reach a
    // button made after it. The pointers are weak because a button holding its own list strongly
    // would keep itself alive.
    auto states = std::make_shared<std::vector<std::weak_ptr<VLUIButton>>>();
    for (size_t i = 0; i < count; ++i) {
        VLUIButtonParams button;
        button.defaultSrc.object = shared->buttons[i];
        button.overSrc.object = shared->buttonsOver[i];
        button.onPress = [shared, i](const platform::TouchEvent&) {
            if (i < shared->onPressArray.size() && shared->onPressArray[i]) shared->onPressArray[i]();
            return false;
        };
        button.onRelease = [shared, states, i, count](const platform::TouchEvent&) {
            auto current = (*states)[i].lock(), next = (*states)[(i + 1) % count].lock();
            if (current) current->setVisible(false);
            if (next) next->setVisible(true);
            if (i < shared->onReleaseArray.size() && shared->onReleaseArray[i]) shared->onReleaseArray[i]();
            return false;
        };
        auto made = ui.newButton(std::move(button));
        // defaultVisible counts from 1; a value outside the range leaves all the images hidden.
        made->setVisible(static_cast<int>(i) + 1 == shared->defaultVisible);
        group->insert(made);
        states->push_back(made);
    }
    return group;
}

}  // namespace vl
