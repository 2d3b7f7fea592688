// ButtonSkeleton: ButtonBaseSkeleton followed by the touch layer.
#include "vlplinthlibrary/controls/ButtonSkeleton.h"

namespace vl {

std::shared_ptr<ButtonBaseSkeleton> ButtonSkeleton::create(Context& context, ButtonSkeletonConfig config) {
    auto button = ButtonBaseSkeleton::create(context, std::move(config));
    VLButton::addFeaturesTo(context, button, button->config);
    return button;
}

}  // namespace vl
