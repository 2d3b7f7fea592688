// ControlsLoading: how the controls reach a module of another subsystem that
// is not handed to them (the skeletal-animation runtime): by name, through
// the library's module loader, under configVL's library path. (The
// presentation's style, bitmap texts and sound player are handed to them
// instead: VLControlsStyle.h.)
// A module that is missing, or that does not offer the interface, answers
// null after the loader has reported it; the caller then does nothing visible.
#pragma once

#include <memory>
#include <string>

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"

namespace vl {

template <class T>
std::shared_ptr<T> requireLibraryModule(Context& context, const std::string& name) {
    const auto* root = context.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    return context.get<VLRequire>().require<T>(libPath + name);
}

}  // namespace vl
