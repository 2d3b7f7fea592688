// VLRadioButtons: a group of two-state style buttons of which one is
// selected by touch (module "VLRadioButtons"): releasing a deselected button
// selects it and deselects the others; releasing the selected one keeps it.
// State 1 shows the selected look, state 2 the deselected one. Buttons come
// from VLStyle's `newStateButton` through the module loader.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/controls/VLButtonCollection.h"
#include "platform/display/Group.h"

namespace vl {

class Context;
class VLStateButton;

// The caller's release handler of a look: run with the release's touch after
// the selection changed.
using VLRadioRelease = std::function<void(const platform::TouchEvent&)>;

struct VLRadioLook {
    nlohmann::json params;  // the style's button params of this look
    VLRadioRelease onRelease;
};

struct VLRadioButtonsParams {
    std::vector<std::pair<VLRadioLook, VLRadioLook>> buttonsParams;  // (selected, deselected) per button
    double buttonOffsetX = 100, buttonOffsetY = 0;
    std::function<void(VLStateButton&, int index)> onSelectButton, onDeselectButton;
    int initialIndex = 1;  // any other number selects none
};

class VLRadioButtons : public platform::Group, public VLButtonCollection {
public:
    static std::shared_ptr<VLRadioButtons> create(Context& context, VLRadioButtonsParams params);

    // A button by its index from 1 or by itself (its first place in
    // buttons()); an index out of range or a button not in the group changes
    // nothing.
    void selectButton(int index);
    void selectButton(const VLStateButton& button) { selectButton(indexOf(button)); }
    // Without force the last selected button stays selected.
    void deselectButton(int index, bool force = false);
    void deselectButton(const VLStateButton& button, bool force = false) { deselectButton(indexOf(button), force); }
    void deselectAllButtons();
    int selectedButtonsCount() const;
    const std::vector<std::shared_ptr<VLStateButton>>& buttons() const { return buttons_; }
    std::vector<std::shared_ptr<platform::DisplayObject>> buttonObjects() const override {
        return buttonObjectsOf(buttons_);
    }

private:
    VLStateButton* at(int index) const;
    int indexOf(const VLStateButton& button) const;  // 0 when not in the group

    VLRadioButtonsParams p_;
    std::vector<std::shared_ptr<VLStateButton>> buttons_;  // null where the style made none
};

}  // namespace vl
