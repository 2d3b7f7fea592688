// ButtonOld: ButtonBaseOld followed by the touch layer.
#include "vlplinthlibrary/controls/ButtonOld.h"

namespace vl {

std::shared_ptr<ButtonBaseOld> ButtonOld::create(Context& context, ButtonOldConfig config) {
    auto button = ButtonBaseOld::create(context, std::move(config));
    VLButton::addFeaturesTo(context, button, button->config);
    return button;
}

}  // namespace vl
