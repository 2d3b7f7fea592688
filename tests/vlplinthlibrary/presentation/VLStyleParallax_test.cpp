// Tests of VLStyle's parallaxes from style records.
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLParallax.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

using nlohmann::json;


TEST(VLStyleParallax, ParallaxesComeFromTheirRecord) {
    // The context holds raw pointers to the runtime and the random source, so both are declared
    // first and outlive it.
    platform::Runtime runtime;
    platform::Random random{3};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
    context.set(std::make_shared<platform::Display>(runtime, platform::Files::defaultResourceDir()));
    vl::VLStyle style(context);
    // The grid's only image entry is null, so the layer needs no picture file, and the test can
    // check the record's numbers alone.
    style.configureDefaultStyleSheet(json{
        {"parallax", {{"1", {{"velocity", 2},
                             {"layers", {{{"velocityFactorX", 0.5},
                                          {"grid", {{"width", 30}, {"height", 20}, {"images", {{nullptr}}}}}}}}}}}}});
    // Empty parameters select style 1, so the velocity of 2 and the factor of 0.5 can only come
    // from the record.
    json params = json::object();
    auto parallax = style.newParallax(params);
    ASSERT_TRUE(parallax);
    EXPECT_DOUBLE_EQ(parallax->velocity, 2);
    ASSERT_EQ(parallax->layers().size(), 1u);
    EXPECT_DOUBLE_EQ(parallax->layers()[0].factorX, 0.5);
}
