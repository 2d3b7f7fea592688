// A runtime on the virtual clock with a library context and the platform's
// tween facility, for the game-object tests.
#pragma once

#include <memory>

#include "platform/Runtime.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace testsupport {

struct ObjectsWorld {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    platform::Tweens& tweens = context.set(std::make_shared<platform::Tweens>(runtime));
};

}  // namespace testsupport
