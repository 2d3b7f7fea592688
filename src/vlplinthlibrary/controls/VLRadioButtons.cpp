// VLRadioButtons: building the buttons and keeping one selected.
#include "vlplinthlibrary/controls/VLRadioButtons.h"

#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"

namespace vl {

// Builds one two-state button per entry and keeps the selection purely in the buttons' own states,
// with no separate record of the selected index. A release on either look goes through
// `selectButton` or `deselectButton`, which change states and call the caller's callbacks.
std::shared_ptr<VLRadioButtons> VLRadioButtons::create(Context& context, VLRadioButtonsParams params) {
    auto group = std::make_shared<VLRadioButtons>();
    group->p_ = std::move(params);
    auto style = controlsStyle<contract::StyleStateButtons>(context);
    std::weak_ptr<VLRadioButtons> weak = group;
    const auto& entries = group->p_.buttonsParams;
    for (int i = 1; i <= static_cast<int>(entries.size()); ++i) {
        const auto& [selected, deselected] = entries[static_cast<size_t>(i - 1)];
        // The selected look asks for an unforced deselect, which is refused for the last selected
        // button; the deselected look asks for a select. The weak pointer keeps the buttons'
        // handlers from owning the group that holds them.
        auto wrap = [weak, i](bool select, VLRadioRelease own) {
            return [weak, i, select, own](const platform::TouchEvent& event) {
                if (auto self = weak.lock()) select ? self->selectButton(i) : self->deselectButton(i);
                if (own) own(event);
            };
        };
        std::vector<contract::StyleStateRequest> states{{selected.params, wrap(false, selected.onRelease)},
                                                        {deselected.params, wrap(true, deselected.onRelease)}};
        auto made = style ? style->newStateButton(states, i == group->p_.initialIndex ? 1 : 2) : nullptr;
        auto button = std::dynamic_pointer_cast<VLStateButton>(made);
        if (made) {
            made->setPosition((i - 1) * group->p_.buttonOffsetX, (i - 1) * group->p_.buttonOffsetY);
            group->insert(made);
        }
        // Pushed even when null, so that a button's place stays equal to its entry's index.
        group->buttons_.push_back(button);
    }
    return group;
}

VLStateButton* VLRadioButtons::at(int index) const {
    if (index < 1 || index > static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(index - 1)].get();
}

int VLRadioButtons::indexOf(const VLStateButton& button) const {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].get() == &button) return static_cast<int>(i) + 1;
    }
    return 0;
}

void VLRadioButtons::selectButton(int index) {
    VLStateButton* button = at(index);
    if (button == nullptr) return;
    // Covers the button itself too: selecting one that is already selected runs its deselect
    // callback and then its select callback.
    deselectAllButtons();
    button->setState(1);
    if (p_.onSelectButton) p_.onSelectButton(*button, index);
}

void VLRadioButtons::deselectButton(int index, bool force) {
    VLStateButton* button = at(index);
    if (button == nullptr || button->currentStateIndex() == 2) return;
    // Counted before the change: with one button selected, 1 - 1 < 1 refuses the request, while
    // with two it passes.
    if (!force && selectedButtonsCount() - 1 < 1) return;
    button->setState(2);
    if (p_.onDeselectButton) p_.onDeselectButton(*button, index);
}

void VLRadioButtons::deselectAllButtons() {
    for (int i = 1; i <= static_cast<int>(buttons_.size()); ++i) deselectButton(i, true);
}

int VLRadioButtons::selectedButtonsCount() const {
    int count = 0;
    for (const auto& button : buttons_) count += button && button->currentStateIndex() == 1 ? 1 : 0;
    return count;
}

}  // namespace vl
