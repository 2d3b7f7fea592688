// Tests of the earlier transition module: recorded tweens with cancel-all,
// per-owner weak records, and the current modules left as they were.
#include "vlplinthlibrary/old/VLTransitionV1.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/objects/ObjectsFixture.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"

using vl::TransitionId;

namespace {

struct VLTransitionV1Fixture : ::testing::Test {
    testsupport::ObjectsWorld world;
    vl::VLTransitionV1 module{world.tweens};
    std::shared_ptr<platform::PropertyRecord> record = std::make_shared<platform::PropertyRecord>();

    platform::TweenParams toX(double x, int* cancelled = nullptr) {
        platform::TweenParams params;
        params.values = {{"x", x}};
        params.time = 1000;
        if (cancelled) params.onCancel = [cancelled] { ++*cancelled; };
        return params;
    }
};
using VLTransitionV1 = VLTransitionV1Fixture;

TEST_F(VLTransitionV1, CancelAllCancelsOnlyRecordedTweens) {
    int recordedCancels = 0, unrecordedCancels = 0;
    module.to(record, toX(100, &recordedCancels));
    auto other = std::make_shared<platform::PropertyRecord>();
    module.to(other, toX(50, &unrecordedCancels), false);
    module.cancel(nullptr);  // nothing to cancel: no effect
    module.cancelAll();
    EXPECT_EQ(recordedCancels, 1);
    EXPECT_EQ(unrecordedCancels, 0);
    world.runtime.advance(1100);
    EXPECT_DOUBLE_EQ((*other)["x"], 50);
}

TEST_F(VLTransitionV1, RecordsHoldTweensWeakly) {
    module.to(record, toX(10));
    EXPECT_EQ(module.recordedCount(), 1u);
    world.runtime.advance(1100);  // ended, and nobody else keeps it
    EXPECT_EQ(module.recordedCount(), 0u);
}

TEST_F(VLTransitionV1, OwnerControlsRegisterByIndexAndById) {
    auto controls = module.addTransitionControlsToTable();
    int cancelA = 0, cancelB = 0, cancelIndexed = 0;
    auto a = module.to(record, toX(1, &cancelA), false);
    auto b = module.to(record, toX(2, &cancelB), false);
    EXPECT_EQ(controls.startTransition(TransitionId{std::string("move")}, a), TransitionId{std::string("move")});
    controls.startTransition(TransitionId{std::string("move")}, b);
    EXPECT_EQ(cancelA, 1);
    controls.cancelTransition(TransitionId{std::string("move")});
    EXPECT_EQ(cancelB, 1);
    controls.cancelTransition(TransitionId{std::string("nothing here")});

    auto first = module.to(record, toX(3, &cancelIndexed), false);
    auto second = module.to(record, toX(4, &cancelIndexed), false);
    EXPECT_EQ(controls.startTransition(first), TransitionId{1LL});
    EXPECT_EQ(controls.startTransition(second), TransitionId{2LL});
    auto third = module.to(record, toX(5, &cancelIndexed), false);
    controls.startTransition(TransitionId{std::string("named")}, third);
    controls.cancelAllTransitions();
    EXPECT_EQ(cancelIndexed, 3);
}

TEST_F(VLTransitionV1, DissolveFadesOneIntoTheOther) {
    auto source = std::make_shared<platform::PropertyRecord>();
    source->values["alpha"] = 1;
    auto destination = std::make_shared<platform::PropertyRecord>();
    destination->values["alpha"] = 1;
    module.dissolve(source, destination, 500, 0);
    world.runtime.advance(600);
    EXPECT_DOUBLE_EQ((*source)["alpha"], 0);
    EXPECT_DOUBLE_EQ((*destination)["alpha"], 1);
}

TEST(VLTransitionV1Module, LoadsByVersionedNameBesideTheCurrentModule) {
    testsupport::ObjectsWorld world;
    vl::registerLibraryModules(world.context.get<vl::VLModuleRegistry>(), "vlplinthlibrary.");
    auto& loader = world.context.get<vl::VLRequire>();
    vl::Module old = loader.require("vlplinthlibrary.VLTransition-v1");
    ASSERT_TRUE(old.as<vl::VLTransitionV1>());
    vl::Module current = loader.require("vlplinthlibrary.VLTransition");
    ASSERT_TRUE(current.as<vl::VLTransition>());
    // The current module keeps the plain facility.
    EXPECT_EQ(current.as<vl::VLTransition>()->tweens(), &world.tweens);
}

}  // namespace
