// ControlTweens: the platform tweens of one control, marked with a tag of
// its own, so the control can pause, resume or cancel all of them at once.
// Without the context's tween facility every call does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

class ControlTweens {
public:
    ControlTweens(Context& context, std::string_view kind, const void* owner)
        : context_(context), tag_(std::string(kind) + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(owner))) {}

    const std::string& tag() const { return tag_; }
    void pause() const {
        if (auto* tweens = context_.find<platform::Tweens>()) tweens->pauseTag(tag_);
    }
    void resume() const {
        if (auto* tweens = context_.find<platform::Tweens>()) tweens->resumeTag(tag_);
    }
    // A cancelled tween never runs its completion.
    void cancel() const {
        if (auto* tweens = context_.find<platform::Tweens>()) tweens->cancelTag(tag_);
    }

private:
    Context& context_;
    std::string tag_;
};

}  // namespace vl
