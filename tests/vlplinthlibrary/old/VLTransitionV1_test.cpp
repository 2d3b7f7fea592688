// Tests of the earlier transition module: once loaded, every tween the
// facility starts is recorded for cancel-all; per-owner weak records; the
// facility's own operations kept unrecorded.
#include "vlplinthlibrary/old/VLTransitionV1.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/objects/ObjectsFixture.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLOld.h"
#include "vlplinthlibrary/core/VLRequire.h"

using vl::TransitionId;

namespace {

// Checks which tweens the module's cancel-all reaches, using a tween facility on a virtual clock.
// A new world is built for each test and the library's names are registered, but the module itself
// arrives with load(), so a test can start tweens on either side of that moment. Tweens started
// straight through world.tweens after loading are recorded too, while those started through VLOld
// or with a false last argument stay out. The counters given to toX show who was cancelled, and
// advancing the clock past 1000 ms lets the survivors reach their end value.
struct VLTransitionV1Fixture : ::testing::Test {
    testsupport::ObjectsWorld world;
    std::shared_ptr<platform::PropertyRecord> record = std::make_shared<platform::PropertyRecord>();

    // Registering makes the names loadable without loading them; the test that expects an error
    // from the owner controls depends on the module still being absent here.
    VLTransitionV1Fixture() {
        vl::registerLibraryModules(world.context.get<vl::VLModuleRegistry>(), "vlplinthlibrary.");
    }
    // Throws because the gtest ASSERT macros need a function returning void, and a failed load
    // leaves no module to refer to.
    vl::VLTransitionV1& load() {
        auto module = world.context.get<vl::VLRequire>().require<vl::VLTransitionV1>("vlplinthlibrary.VLTransition-v1");
        if (!module) throw std::runtime_error("VLTransition-v1 did not load");
        return *module;
    }
    // The callback keeps the bare pointer, so the counter has to outlive the tween. With no
    // counter given, onCancel stays unset.
    static platform::TweenParams toX(double x, int* cancelled = nullptr) {
        platform::TweenParams params;
        params.values = {{"x", x}};
        params.time = 1000;
        if (cancelled) params.onCancel = [cancelled] { ++*cancelled; };
        return params;
    }
    std::shared_ptr<platform::PropertyRecord> fresh() { return std::make_shared<platform::PropertyRecord>(); }
};
using VLTransitionV1 = VLTransitionV1Fixture;

TEST_F(VLTransitionV1, CancelAllCancelsEveryTweenTheFacilityStartedAfterLoading) {
    int before = 0, direct = 0, recorded = 0, unrecorded = 0, original = 0;
    // This tween is absent from the record that cancelAll walks, so its counter stays at 0.
    world.tweens.to(fresh(), toX(1, &before));  // before the module loaded
    auto& module = load();
    world.tweens.to(fresh(), toX(2, &direct));  // any part of the program, straight through the facility
    world.tweens.from(fresh(), toX(3, &direct));
    module.to(fresh(), toX(4, &recorded));
    module.from(fresh(), toX(5, &recorded), true);
    auto kept = fresh();
    module.to(kept, toX(50, &unrecorded), false);
    // VLOld holds the facility's operations without the recording, so this tween is started after
    // loading and still survives cancelAll.
    world.context.get<vl::VLOld>().transitionTo(fresh(), toX(6, &original));

    module.cancelAll();
    EXPECT_EQ(before, 0);
    EXPECT_EQ(direct, 2);
    EXPECT_EQ(recorded, 2);
    EXPECT_EQ(unrecorded, 0);
    EXPECT_EQ(original, 0);
    // Running on after the cancel proves that the unrecorded tween was left working: its x arrives
    // at 50.
    world.runtime.advance(1100);
    EXPECT_DOUBLE_EQ((*kept)["x"], 50);
}

TEST_F(VLTransitionV1, CancelOfNothingDoesNothing) {
    auto& module = load();
    int cancelled = 0;
    module.to(record, toX(10, &cancelled));
    // Null does not mean "everything": the running tween keeps its count of 0 and still arrives at
    // 10.
    EXPECT_NO_THROW(module.cancel(nullptr));
    EXPECT_NO_THROW(world.context.get<vl::VLOld>().transitionCancel(nullptr));
    EXPECT_EQ(cancelled, 0);
    world.runtime.advance(1100);
    EXPECT_DOUBLE_EQ((*record)["x"], 10);
}

TEST_F(VLTransitionV1, KeepsTheFacilitysOperationsInVLOld) {
    load();
    auto& old = world.context.get<vl::VLOld>();
    ASSERT_TRUE(old.transitionTo && old.transitionFrom && old.transitionDissolve && old.transitionCancel);
    record->values["x"] = 0;
    auto moving = old.transitionTo(record, toX(100));
    auto starting = fresh();
    starting->values["x"] = 7;
    old.transitionFrom(starting, toX(1));
    EXPECT_DOUBLE_EQ((*starting)["x"], 1);  // jumps to the given value, then moves back
    // Half of the 1000 ms tween, so x must lie strictly between 0 and 100 when it is cancelled.
    world.runtime.advance(500);
    old.transitionCancel(moving);
    const double stoppedAt = (*record)["x"];
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 100);
    // Long enough to finish the cancelled tween had it gone on, and to bring the other one, now
    // 1500 ms old, back to 7.
    world.runtime.advance(1000);
    EXPECT_DOUBLE_EQ((*record)["x"], stoppedAt);
    EXPECT_DOUBLE_EQ((*starting)["x"], 7);
}

TEST_F(VLTransitionV1, RecordsHoldTweensWeakly) {
    auto& module = load();
    // The returned handle is dropped here, so the test itself does not keep the tween alive.
    module.to(record, toX(10));
    EXPECT_EQ(module.recordedCount(), 1u);
    world.runtime.advance(1100);  // ended, and nobody else keeps it
    EXPECT_EQ(module.recordedCount(), 0u);
}

TEST_F(VLTransitionV1, OwnerControlsRegisterByIndexAndById) {
    auto& module = load();
    auto controls = vl::addTransitionControlsToTable(world.context);
    int cancelA = 0, cancelB = 0, cancelIndexed = 0;
    // Passing false keeps these tweens out of the module's own record, so their cancels are the
    // owner controls' doing and not cancelAll's.
    auto a = module.to(record, toX(1, &cancelA), false);
    auto b = module.to(record, toX(2, &cancelB), false);
    EXPECT_EQ(controls.startTransition(TransitionId{std::string("move")}, a), TransitionId{std::string("move")});
    // Registering under an id already in use cancels the tween held there: a goes and b takes over
    // "move".
    controls.startTransition(TransitionId{std::string("move")}, b);
    EXPECT_EQ(cancelA, 1);
    controls.cancelTransition(TransitionId{std::string("move")});
    EXPECT_EQ(cancelB, 1);
    controls.cancelTransition(TransitionId{std::string("nothing here")});

    auto first = module.to(record, toX(3, &cancelIndexed), false);
    auto second = module.to(record, toX(4, &cancelIndexed), false);
    // Without an id the controls hand out whole numbers from 1; the earlier use of "move" does not
    // shift the count.
    EXPECT_EQ(controls.startTransition(first), TransitionId{1LL});
    EXPECT_EQ(controls.startTransition(second), TransitionId{2LL});
    auto third = module.to(record, toX(5, &cancelIndexed), false);
    controls.startTransition(TransitionId{std::string("named")}, third);
    // Reaches the two numbered tweens and the named one, hence a count of 3.
    controls.cancelAllTransitions();
    EXPECT_EQ(cancelIndexed, 3);
}

TEST_F(VLTransitionV1, OwnerControlsNeedTheLoadedModule) {
    // load() is left out on purpose: the controls must refuse to be built before the module
    // exists.
    EXPECT_THROW(vl::addTransitionControlsToTable(world.context), vl::Error);
}

TEST_F(VLTransitionV1, DissolveFadesOneIntoTheOther) {
    auto& module = load();
    auto source = fresh();
    source->values["alpha"] = 1;
    auto destination = fresh();
    destination->values["alpha"] = 1;
    module.dissolve(source, destination, 500, 0);
    world.runtime.advance(600);
    EXPECT_DOUBLE_EQ((*source)["alpha"], 0);
    EXPECT_DOUBLE_EQ((*destination)["alpha"], 1);
}

TEST_F(VLTransitionV1, LoadsByVersionedNameBesideTheCurrentModule) {
    ASSERT_NO_THROW(load());
    vl::Module current = world.context.get<vl::VLRequire>().require("vlplinthlibrary.VLTransition");
    ASSERT_TRUE(current.as<vl::VLTransition>());
    // Both versions load in one context, and the current one works on the same tween facility as
    // the fixture.
    EXPECT_EQ(current.as<vl::VLTransition>()->tweens(), &world.tweens);
}

}  // namespace
