// VLPresentationContracts: what the controls call on the style module,
// reached by name through the module loader. The module offers it by adding
// the interface as a facet of its value, e.g.
//     return Module::of(style).with<contract::StyleFactories>(style);
// Until it does, the caller's call does nothing visible. (The sound player's
// contract is in VLStartupContracts.h.)
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class DisplayObject;
}

namespace vl::contract {

// VLStyle: `newImage` (image parameters: `name` with `imageSheet` and
// `sheetInfo` paths, or a file with `width` and `height`) and `newText`
// ({style {font, size, color}, label, width, align}).
struct StyleFactories {
    virtual ~StyleFactories() = default;
    virtual std::shared_ptr<platform::DisplayObject> newImage(const nlohmann::json& params) = 0;
    virtual std::shared_ptr<platform::DisplayObject> newText(const nlohmann::json& params) = 0;
};

}  // namespace vl::contract
