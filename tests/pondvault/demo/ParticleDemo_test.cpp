/*
 * Sends a tap through a display and advances the runtime to see its burst live and then end.
 */
#include "pondvault/demo/ParticleDemo.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Touch.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"

TEST(ParticleDemo, AnOpenTapLeavesABurstThatGoesAwayByItself) {
    testsupport::TempDir temp;
    platform::Runtime runtime;
    platform::Files files(platform::Files::layoutFor(temp.path(), platform::Files::defaultResourceDir()));
    platform::Random random(1);
    platform::Display display(runtime, platform::Files::defaultResourceDir());
    vl::Context context(vl::ContextPlatform{&runtime, &files, nullptr, &random, nullptr});
    // The empty deleter lets the context share a display owned by this stack frame; the default
    // one would try to delete it.
    context.set(std::shared_ptr<platform::Display>(&display, [](platform::Display*) {}));
    pv::demo::ParticleDemo demo(context, display);
    display.touch().began(1, 100, 100);
    // The listener reacts to the ended phase alone, so this pair makes one burst.
    display.touch().ended(1, 100, 100);
    runtime.advance(100);
    EXPECT_EQ(demo.liveBursts(), 1u);
    runtime.advance(10000);
    EXPECT_EQ(demo.liveBursts(), 0u);
}
