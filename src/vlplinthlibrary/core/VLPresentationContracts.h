// VLPresentationContracts: what the controls call on the presentation
// modules, reached by name through the module loader. A module offers an
// operation by adding the interface as a facet of its value, e.g.
//     return Module::of(style).with<contract::StyleFactories>(style);
// Until the module offers it, the caller's call does nothing visible.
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

// VLAudio: `playSound` of a sound descriptor.
struct SoundPlayer {
    virtual ~SoundPlayer() = default;
    virtual void playSound(const nlohmann::json& sound) = 0;
};

}  // namespace vl::contract
