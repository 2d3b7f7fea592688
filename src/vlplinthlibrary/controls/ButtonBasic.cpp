// ButtonBasic: ButtonBaseBasic followed by the touch layer.
#include "vlplinthlibrary/controls/ButtonBasic.h"

namespace vl {

std::shared_ptr<ButtonBaseBasic> ButtonBasic::create(Context& context, ButtonBasicConfig config) {
    auto button = ButtonBaseBasic::create(std::move(config));
    VLButton::addFeaturesTo(context, button, button->config);
    return button;
}

}  // namespace vl
