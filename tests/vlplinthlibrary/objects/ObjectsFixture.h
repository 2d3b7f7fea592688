// A runtime on the virtual clock with a library context and the platform's
// tween facility (and, for DisplayWorld, the display), for the game-object tests.
#pragma once

#include <memory>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace testsupport {

struct ObjectsWorld {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    platform::Tweens& tweens = context.set(std::make_shared<platform::Tweens>(runtime));
};

struct DisplayWorld : ObjectsWorld {
    platform::Display& display =
        context.set(std::make_shared<platform::Display>(runtime, platform::Files::defaultResourceDir()));
};

}  // namespace testsupport
