// Tests of the compatible tween call: the platform path and the own engine.
#include "vlplinthlibrary/objects/VLCompatibleTransition.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLTransition.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

using vl::TransitionId;

namespace {

TEST(VLCompatibleTransition, ThePlatformPathTakesThePlatformCurveOfTheName) {
    testsupport::ObjectsWorld world;
    vl::VLTransition controls{world.context};
    auto record = std::make_shared<platform::PropertyRecord>();
    record->values["alpha"] = 0;
    vl::VLCompatibleTweenParams params;
    params.values = {{"alpha", 1}};
    params.time = 1000;
    params.transition = "outBack";
    // The call rewrites the caller's params: the curve found for the name is put in curve and the
    // name is emptied, so the params no longer hold the name afterwards.
    vl::VLCompatibleTransition::performTransition(controls, record, params, TransitionId{std::string("alphaTransition")});
    EXPECT_EQ(params.curve, platform::easing::outBack);
    EXPECT_TRUE(params.transition.empty());
    world.runtime.advance(500);
    // Alpha runs from 0 to 1, so halfway through its value is the curve itself at 0.5; the
    // tolerance leaves room for the frame step.
    EXPECT_NEAR((*record)["alpha"], platform::easing::outBack(0.5), 0.03);
    // The tween is filed in controls under the given id and can still be found there while it
    // runs.
    EXPECT_TRUE(controls.transition(TransitionId{std::string("alphaTransition")}));
}

TEST(VLCompatibleTransition, TheOwnEnginePathRegistersWithStartTransition) {
    testsupport::ObjectsWorld world;
    auto& engine = world.context.get<vl::VLTransitionImproved>();
    // These controls wrap the same engine that performTransition gets, so pausing by id reaches
    // the tween that runs there.
    vl::VLTransitionControls controls(engine);
    auto record = std::make_shared<vl::VLTweenRecord>();
    vl::VLCompatibleTweenParams params;
    params.values = {{"xScale", 2}};
    params.time = 400;
    bool done = false;
    params.onComplete = [&] { done = true; };
    vl::VLCompatibleTransition::performTransition(controls, engine, record, params, std::string("scaleTransition"));
    // At 200 of 400 ms the tween is paused. The 1000 ms that follow would be enough to end it, so
    // done staying false shows that the pause holds.
    world.runtime.advance(200);
    controls.pauseTransition(std::string("scaleTransition"));
    world.runtime.advance(1000);
    EXPECT_FALSE(done);
    controls.resumeTransition(std::string("scaleTransition"));
    // After the resume 200 ms remain, which 300 ms cover, and xScale lands exactly on 2.
    world.runtime.advance(300);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(record->get(vl::TweenProperty::XScale), 2);
}

}  // namespace
