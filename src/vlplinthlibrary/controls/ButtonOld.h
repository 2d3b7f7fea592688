// ButtonOld: the two-image button (ButtonBaseOld's look) with the button touch
// layer added, the kind the standard contents and the test ad networks build.
#pragma once

#include <memory>

#include "vlplinthlibrary/controls/ButtonBaseOld.h"

namespace vl {

struct ButtonOld {
    static std::shared_ptr<ButtonBaseOld> create(Context& context, ButtonOldConfig config);
};

}  // namespace vl
