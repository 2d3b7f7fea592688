// ButtonBasic: the tinted button (ButtonBaseBasic's look) with the button
// touch layer added.
#pragma once

#include <memory>

#include "vlplinthlibrary/controls/ButtonBaseBasic.h"

namespace vl {

class Context;

struct ButtonBasic {
    static std::shared_ptr<ButtonBaseBasic> create(Context& context, ButtonBasicConfig config);
};

}  // namespace vl
