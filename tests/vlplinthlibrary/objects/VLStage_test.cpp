/*
 * Tests how a stage turns buffered params into items on a display group and takes them off again.
 * An update removes queued items and items that have left the frames, asks for more params when
 * the buffer is low, and builds an item for each waiting entry whose trigger point and tick are
 * due. Positions are judged on the screen, after the group's transform, so the tests move the
 * group to bring items in or out. Listeners and builders may change the stage, the buffer or the
 * group in the middle of this work, and the later tests pin down what must still hold then.
 */
#include "vlplinthlibrary/objects/VLStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Group.h"
#include "platform/display/ObjectEvents.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"

using vl::VLStage;
using vl::VLStageItemParams;

namespace {

// Screen: the default landscape area, 0..480 by 0..320; insert frame -30..510 by -30..350.
struct VLStageRun : ::testing::Test {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    std::shared_ptr<platform::Group> group = platform::Group::create();
    std::vector<std::string> events;

    // The listener is added once the stage exists, so the events list holds nothing raised during
    // construction. The stage takes the group the fixture holds at that moment, which a test may
    // replace beforehand.
    std::unique_ptr<VLStage> makeStage(vl::VLStageConfiguration configuration = {}) {
        auto stage = std::make_unique<VLStage>(context, VLStage::Params{group, configuration});
        stage->addListener([this](const vl::VLStageEvent& event) { events.push_back(std::string(event.phase)); });
        return stage;
    }
    // The rectangle is made when the stage calls the builder, not here, and is centred on the
    // trigger point.
    static vl::VLStageParamsHandle point(double x, double y, double size = 10) {
        auto params = std::make_shared<VLStageItemParams>();
        params->triggerX = x;
        params->triggerY = y;
        params->newItem = [size](VLStageItemParams& p) {
            auto rect = platform::Rect::create(size, size);
            rect->setPosition(p.triggerX, p.triggerY);
            return rect;
        };
        return params;
    }
};

}  // namespace

TEST_F(VLStageRun, PointTriggersAtTheInsertFrameEdge) {
    auto stage = makeStage();
    // The edge itself belongs to the insert frame: -30 triggers and -31 does not.
    auto inside = point(-30, 100);
    auto outside = point(-31, 100);
    stage->addParamsToBuffer(inside);
    stage->addParamsToBuffer(outside);
    stage->update();
    ASSERT_EQ(stage->items().size(), 1u);
    EXPECT_EQ(stage->items()[0]->params, inside);
    EXPECT_EQ(stage->bufferSize(), 1u);  // not removable: waits
    EXPECT_EQ(events, (std::vector<std::string>{"add"}));
    EXPECT_EQ(group->numChildren(), 1);
}

TEST_F(VLStageRun, TriggerTicksCountFromTheFirstSighting) {
    auto stage = makeStage();
    // Sets the counter before the params are added, so that the first sighting (10) differs from
    // the tick at which they were buffered (9). Due at 10 + 3 = 13; counting from 9 would insert
    // the item at 12.
    stage->update(9);
    auto params = point(100, 100);
    params->triggerTick = 3;
    stage->addParamsToBuffer(params);
    for (long tick : {10, 11, 12}) {
        stage->update(tick);
        EXPECT_TRUE(stage->items().empty()) << tick;
    }
    EXPECT_EQ(params->startingTick, 10);
    stage->update(13);
    EXPECT_EQ(stage->items().size(), 1u);
}

TEST_F(VLStageRun, TickCounter) {
    auto stage = makeStage();
    stage->update();
    stage->update();
    EXPECT_EQ(stage->tick(), 2);
    // A given tick replaces the counter instead of adding to it, and the next plain update counts
    // on from there.
    stage->update(50);
    stage->update();
    EXPECT_EQ(stage->tick(), 51);
}

TEST_F(VLStageRun, RemovableParamsAreDroppedOthersWait) {
    auto stage = makeStage();
    // Both points lie right of the insert frame's edge at 510, so neither can trigger. The
    // removable one is dropped after a single failed test.
    auto kept = point(2000, 100);
    auto dropped = point(2000, 200);
    dropped->isRemovable = true;
    stage->addParamsToBuffer(kept);
    stage->addParamsToBuffer(dropped);
    stage->update();
    ASSERT_EQ(stage->bufferSize(), 1u);
    EXPECT_EQ(stage->itemParamsBuffer()[0], kept);
}

TEST_F(VLStageRun, ItemsLeaveOnlyWhenClearOfBothFramesWithEventsAroundTheHook) {
    vl::VLStageConfiguration configuration;
    // Puts the left edge of the remove frame at -100, further out than the insert frame's -30. The
    // item's right edge is 105 plus the group's x, so -205 leaves it touching at -100 and -206
    // brings it to -101.
    configuration.stageExitOffsetLeft = -100;
    auto stage = makeStage(configuration);
    stage->addParamsToBuffer(point(100, 100, 10));
    stage->update();
    auto item = stage->firstItem();
    ASSERT_TRUE(item);
    group->setX(-205);  // item spans -110..-100: touches the remove frame
    stage->update();
    EXPECT_EQ(stage->items().size(), 1u);
    group->setX(-206);  // -111..-101: clear of both
    events.clear();
    stage->update();
    EXPECT_TRUE(stage->items().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"remove", "didRemove"}));
    EXPECT_EQ(group->numChildren(), 0);
}

TEST_F(VLStageRun, LowBufferAtCreationAndEveryUpdateAndTheHook) {
    vl::VLStageConfiguration configuration;
    configuration.minimumBufferSize = 2;
    int hookCalls = 0;
    // The hook adds nothing, so the buffer stays below 2 and the hook is due each time: once in
    // the constructor and once in each of two updates. It has to be in the configuration before
    // the stage is built for the first call to happen.
    configuration.addNewItemParamsToBuffer = [&](VLStage&) { ++hookCalls; };
    auto stage = std::make_unique<VLStage>(context, VLStage::Params{group, configuration});
    EXPECT_EQ(hookCalls, 1);
    stage->update();
    stage->update();
    EXPECT_EQ(hookCalls, 3);
    EXPECT_EQ(stage->configuration().maximumBufferSize, 20u);
}

TEST_F(VLStageRun, QueuedRemovalAndUnknownItems) {
    auto stage = makeStage();
    stage->addParamsToBuffer(point(100, 100));
    stage->update();
    auto item = stage->firstItem();
    // Queuing does not take the item off at once; the next update does, although the item is still
    // well inside the frames.
    stage->removeItemOnUpdate(item);
    stage->update();
    EXPECT_TRUE(stage->items().empty());
    events.clear();
    // The test's own handle outlives the item's stay on the stage. Removing it again must raise no
    // event.
    stage->removeItemFromStage(item);  // no longer on the stage
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stage->firstItem(), nullptr);
    EXPECT_EQ(stage->lastItem(), nullptr);
}

// The group's transform is worked out once per update, yet a move of the
// group in mid-update, by a builder, a listener or the low-buffer hook, is
// seen by the insertion tests that follow.
TEST_F(VLStageRun, AGroupMovedInMidUpdateIsSeenByTheTestsThatFollow) {
    enum class Mover { Builder, AddListener, RemoveListener, LowBufferHook };
    for (Mover mover : {Mover::Builder, Mover::AddListener, Mover::RemoveListener, Mover::LowBufferHook}) {
        // Each round needs a fresh group, because the previous round left its own at -1000.
        group = platform::Group::create();
        bool armed = false;
        // Holds armed by reference, so the copies given to builders, listeners and the hook stay
        // idle during the setup update and act once the flag is set.
        auto moveAway = [this, &armed] {
            if (armed) group->setX(-1000);
        };
        vl::VLStageConfiguration configuration;
        if (mover == Mover::LowBufferHook) {
            // The buffer never holds more than two entries here, so a minimum of 10 makes the hook
            // run in the armed update too.
            configuration.minimumBufferSize = 10;
            configuration.addNewItemParamsToBuffer = [moveAway](VLStage&) { moveAway(); };
        }
        auto stage = makeStage(configuration);
        stage->addParamsToBuffer(point(100, 200));
        stage->update();
        ASSERT_EQ(stage->items().size(), 1u);
        auto first = point(100, 100), second = point(200, 100);
        if (mover == Mover::Builder) {
            // The capture copies the old builder before the assignment replaces it, so the new
            // builder can still call it.
            first->newItem = [build = first->newItem, moveAway](VLStageItemParams& p) {
                moveAway();
                return build(p);
            };
        }
        stage->addListener([mover, moveAway](const vl::VLStageEvent& event) {
            if ((mover == Mover::AddListener && event.phase == "add") ||
                (mover == Mover::RemoveListener && event.phase == "remove")) {
                moveAway();
            }
        });
        // Gives the armed update a removal to report. It must be handled before the insertion
        // tests for them to see the moved group.
        if (mover == Mover::RemoveListener) stage->removeItemOnUpdate(stage->firstItem());
        stage->addParamsToBuffer(first);
        stage->addParamsToBuffer(second);
        armed = true;
        stage->update();
        const auto& buffer = stage->itemParamsBuffer();
        // With the group at -1000 the second point lies at -800, outside the frame, so it must
        // still be waiting. The first is not checked, since a builder or add listener moves the
        // group when that entry has already triggered.
        EXPECT_NE(std::find(buffer.begin(), buffer.end(), second), buffer.end()) << static_cast<int>(mover);
    }
}

TEST_F(VLStageRun, BuilderAddingToTheBufferDoesNotMisplaceTheRemoval) {
    auto stage = makeStage();
    auto later = point(5000, 100);
    auto first = point(100, 100);
    auto original = first->newItem;
    first->newItem = [&, original](VLStageItemParams& p) {
        // New entries go to the front: the buffer turns from first, other into later, first,
        // other. The built entry moves from index 0 to 1, so removing by the old index would drop
        // the wrong one.
        stage->addParamsToBuffer(later);  // shifts positions while this entry is being built
        return original(p);
    };
    auto other = point(4000, 100);
    stage->addParamsToBuffer(other);
    stage->addParamsToBuffer(first);
    stage->update();
    // The built entry left the buffer; the others stay.
    ASSERT_EQ(stage->bufferSize(), 2u);
    EXPECT_EQ(stage->itemParamsBuffer()[0], later);
    EXPECT_EQ(stage->itemParamsBuffer()[1], other);
}

TEST_F(VLStageRun, FinishRemovesOldestFirstAndGlobalListenersHearEveryStage) {
    std::vector<std::string> global;
    // These listeners belong to the context and not to a stage, so they can be added before the
    // stage is made.
    context.get<vl::VLStageEvents>().addListener(
        [&](const vl::VLStageEvent& event) { global.push_back(std::string(event.phase)); });
    std::vector<std::string> order;  // who heard each event, in turn
    group->events().add("stage", std::make_shared<const platform::ObjectEventFunction>([&](const nlohmann::json& event) {
        order.push_back("group " + event["phase"].get<std::string>());
        return false;
    }));
    context.get<vl::VLStageEvents>().addListener(
        [&](const vl::VLStageEvent& event) { order.push_back("global " + std::string(event.phase)); });
    auto stage = makeStage();
    auto a = point(100, 100), b = point(200, 100);
    stage->addParamsToBuffer(a);
    stage->addParamsToBuffer(b);
    stage->update();
    // One insertion is announced to the group's own listeners first and to the global ones after
    // that.
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 2),
              (std::vector<std::string>{"group add", "global add"}));
    std::vector<vl::VLStageParamsHandle> removed;
    stage->addListener([&](const vl::VLStageEvent& event) {
        if (event.phase == "remove") removed.push_back((*event.item)->params);
    });
    bool finished = false;
    stage->onFinish = [&](VLStage&) { finished = true; };
    stage->finish();
    EXPECT_TRUE(finished);
    EXPECT_EQ(removed, (std::vector<vl::VLStageParamsHandle>{a, b}));
    EXPECT_EQ(global.size(), 6u);  // two adds, two removes, two didRemoves
    EXPECT_EQ(stage->bufferSize(), 0u);
}

TEST_F(VLStageRun, RemoveListenersMayEmptyTheStageOrRemoveListeners) {
    auto stage = makeStage();
    for (double x : {100.0, 150.0, 200.0}) stage->addParamsToBuffer(point(x, 100));
    stage->update();
    ASSERT_EQ(stage->items().size(), 3u);
    // The first listener needs the id of the second, which exists only after both are added, so it
    // reads this variable by reference when it runs.
    size_t other = 0;
    int otherCalls = 0;
    stage->addListener([&](const vl::VLStageEvent& event) {
        if (event.phase != "remove") return;
        stage->removeListener(other);     // the next listener is not called again
        // The removals made here can call this listener again while its first call is still
        // running, so both calls have to bear being repeated.
        stage->removeAllItemsFromStage();  // game over on the first removal
    });
    other = stage->addListener([&](const vl::VLStageEvent&) { ++otherCalls; });
    stage->removeItemFromStage(stage->firstItem());
    EXPECT_TRUE(stage->items().empty());
    // Added after the three insertions and placed behind the removing listener, this one would
    // hear the remove event next. A count of 0 shows that a listener removed during an event is
    // skipped in that same event.
    EXPECT_EQ(otherCalls, 0);
    EXPECT_EQ(group->numChildren(), 0);
}
