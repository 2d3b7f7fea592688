// ButtonSkeleton: the skeleton button (ButtonBaseSkeleton's look) with the
// button touch layer added.
#pragma once

#include <memory>

#include "vlplinthlibrary/controls/ButtonBaseSkeleton.h"

namespace vl {

struct ButtonSkeleton {
    static std::shared_ptr<ButtonBaseSkeleton> create(Context& context, ButtonSkeletonConfig config);
    static VLSkeletonConfig defaultSkeletonConfig() { return ButtonBaseSkeleton::defaultSkeletonConfig(); }
};

}  // namespace vl
