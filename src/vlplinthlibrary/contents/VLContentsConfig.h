// VLContentsConfig: the library configuration (`configVL`) as the standard
// contents read it: the game's when it set one, else the defaults.
#pragma once

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

inline ConfigVL contentsConfigVL(const Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root != nullptr ? root->configVL : ConfigVL{};
}

}  // namespace vl
