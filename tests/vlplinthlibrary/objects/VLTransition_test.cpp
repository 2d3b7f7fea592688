#include "vlplinthlibrary/objects/VLTransition.h"

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLColorTransition.h"
#include "vlplinthlibrary/objects/VLCompatibleTransition.h"
#include "vlplinthlibrary/objects/VLTransitionImproved.h"

using vl::TransitionId;

namespace {

struct VLTransition : ::testing::Test {
    testsupport::ObjectsWorld world;
    vl::VLTransition controls{world.context};
    std::shared_ptr<platform::PropertyRecord> record = std::make_shared<platform::PropertyRecord>();

    platform::TweenParams toX(double x, double time = 1000) {
        platform::TweenParams params;
        params.values = {{"x", x}};
        params.time = time;
        return params;
    }
};

TEST_F(VLTransition, AnIdInUseCancelsItsTweenFirst) {
    int cancelled = 0;
    auto first = toX(100);
    first.onCancel = [&] { ++cancelled; };
    controls.transitionTo(record, first, TransitionId{std::string("move")});
    controls.transitionTo(record, toX(-100), TransitionId{std::string("move")});
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(controls.liveCount(), 1u);
    world.runtime.advance(1100);
    EXPECT_DOUBLE_EQ((*record)["x"], -100);
}

TEST_F(VLTransition, NumberedIdsReuseTheFirstGap) {
    EXPECT_EQ(controls.transitionTo(record, toX(1)), TransitionId{1LL});
    EXPECT_EQ(controls.transitionTo(record, toX(2)), TransitionId{2LL});
    controls.cancelTransition(TransitionId{1LL});
    EXPECT_EQ(controls.transitionTo(record, toX(3)), TransitionId{1LL});
    EXPECT_EQ(controls.transitionTo(record, toX(4)), TransitionId{3LL});
}

TEST_F(VLTransition, FinishedTweensLapse) {
    controls.transitionTo(record, toX(1, 100));
    world.runtime.advance(200);
    EXPECT_EQ(controls.liveCount(), 0u);
    EXPECT_EQ(controls.transitionTo(record, toX(2)), TransitionId{1LL});
}

TEST_F(VLTransition, PauseResumeAndCancelAll) {
    controls.transitionTo(record, toX(100));
    world.runtime.advance(500);
    controls.pauseAllTransitions();
    const double paused = (*record)["x"];
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ((*record)["x"], paused);
    controls.resumeAllTransitions();
    world.runtime.advance(200);
    controls.cancelAllTransitions();
    const double cancelledAt = (*record)["x"];
    controls.pauseAllTransitions();
    controls.resumeAllTransitions();
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ((*record)["x"], cancelledAt);
    EXPECT_LT(cancelledAt, 100);
}

TEST_F(VLTransition, AddTransitionHandleRegistersAForeignTween) {
    auto handle = world.tweens.to(record, toX(100));
    auto id = controls.addTransitionHandle(handle);
    EXPECT_EQ(controls.transition(id), handle);
    controls.pauseTransition(id);
    EXPECT_TRUE(handle->isPaused());
    controls.resumeTransition(id);
    controls.cancelTransition(id);
    EXPECT_TRUE(handle->isFinished());
    controls.pauseTransition(TransitionId{std::string("nothing")});  // unknown ids do nothing
}

TEST(VLCompatibleTransition, ThePlatformPathTakesThePlatformCurveOfTheName) {
    testsupport::ObjectsWorld world;
    vl::VLTransition controls{world.context};
    auto record = std::make_shared<platform::PropertyRecord>();
    record->values["alpha"] = 0;
    vl::VLCompatibleTweenParams params;
    params.values = {{"alpha", 1}};
    params.time = 1000;
    params.transition = "outBack";
    vl::VLCompatibleTransition::performTransition(controls, record, params, TransitionId{std::string("alphaTransition")});
    EXPECT_EQ(params.curve, platform::easing::outBack);
    EXPECT_TRUE(params.transition.empty());
    world.runtime.advance(500);
    EXPECT_NEAR((*record)["alpha"], platform::easing::outBack(0.5), 0.03);
    EXPECT_TRUE(controls.transition(TransitionId{std::string("alphaTransition")}));
}

TEST(VLCompatibleTransition, TheOwnEnginePathRegistersWithStartTransition) {
    testsupport::ObjectsWorld world;
    auto& engine = world.context.get<vl::VLTransitionImproved>();
    vl::VLTransitionControls controls(engine);
    auto record = std::make_shared<vl::VLTweenRecord>();
    vl::VLCompatibleTweenParams params;
    params.values = {{"xScale", 2}};
    params.time = 400;
    bool done = false;
    params.onComplete = [&] { done = true; };
    vl::VLCompatibleTransition::performTransition(controls, engine, record, params, std::string("scaleTransition"));
    world.runtime.advance(200);
    controls.pauseTransition(std::string("scaleTransition"));
    world.runtime.advance(1000);
    EXPECT_FALSE(done);
    controls.resumeTransition(std::string("scaleTransition"));
    world.runtime.advance(300);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(record->get(vl::TweenProperty::XScale), 2);
}

TEST(VLColorTransition, BlendsEveryChannelAndAlphaOnlyWhenBothColoursHaveOne) {
    testsupport::ObjectsWorld world;
    auto rect = platform::Rect::create(10, 10);
    rect->setFillColor({1, 1, 1, 0.25f});
    vl::VLColorTransitionParams params;
    params.colorFrom = {1, 0, 0};
    params.colorTo = {0, 0, 1, 0.5};
    auto handle = vl::VLColorTransition::colorTransition(world.tweens, rect, params);
    world.runtime.advance(500);
    EXPECT_NEAR(rect->fillColor().r, 0.5, 0.02);
    EXPECT_NEAR(rect->fillColor().b, 0.5, 0.02);
    EXPECT_FLOAT_EQ(rect->fillColor().a, 0.25f);
    world.tweens.pause(handle);
    const float frozen = rect->fillColor().r;
    world.runtime.advance(1000);
    EXPECT_FLOAT_EQ(rect->fillColor().r, frozen);
}

TEST(VLColorTransition, DefaultsFadeFromWhiteToBlackInOneSecond) {
    testsupport::ObjectsWorld world;
    auto rect = platform::Rect::create(10, 10);
    rect->setFillColor({0.3f, 0.3f, 0.3f, 0.3f});
    bool done = false;
    vl::VLColorTransitionParams params;
    params.onComplete = [&] { done = true; };
    vl::VLColorTransition::colorTransition(world.tweens, rect, params);
    world.runtime.advance(250);
    EXPECT_NEAR(rect->fillColor().r, 0.75, 0.02);
    EXPECT_FLOAT_EQ(rect->fillColor().a, 1);
    world.runtime.advance(800);
    EXPECT_TRUE(done);
    EXPECT_EQ(rect->fillColor(), (platform::Color{0, 0, 0, 1}));
}

TEST(VLColorTransition, TheColourProxySetsTheTargetsFill) {
    auto rect = platform::Rect::create(10, 10);
    auto proxy = vl::VLColorTransition::addFeaturesTo(rect);
    proxy->setProperty("2", 0);
    EXPECT_EQ(rect->fillColor(), (platform::Color{1, 0, 1, 1}));
    proxy->setColor({0, 0, 0});
    EXPECT_EQ(rect->fillColor(), (platform::Color{0, 0, 0, 1}));
    EXPECT_FALSE(proxy->getProperty("5"));
    EXPECT_FALSE(proxy->setProperty("other", 1));
}

}  // namespace
