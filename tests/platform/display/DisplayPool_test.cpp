// Tests of the display objects' pool: blocks on cache lines, neighbours made
// one after another, freed blocks reused, and shared_ptr/weak_ptr ownership
// exactly as with make_shared.
#include "platform/display/DisplayPool.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/Shapes.h"

namespace {

using platform::SlabPool;

// Turns pointers into integers, so that the tests can take remainders and distances of addresses.
// The first tests drive a SlabPool directly through allocate and release, where release takes the
// size a block was asked for along with its address. The later ones look at real display objects:
// where their values lie in memory and who keeps them alive.
std::uintptr_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

TEST(DisplayPool, BlocksLieOnCacheLinesOneAfterAnotherPerSizeClass) {
    SlabPool pool;
    struct Case {
        size_t bytes, stride;
    };
    // Sizes are rounded up to whole 64-byte lines, and the pairs sit on both sides of the edges:
    // 64 still fits one line, 65 needs two (128), and 416 needs seven (448).
    for (const Case& sizes : {Case{1, 64}, Case{64, 64}, Case{65, 128}, Case{416, 448}, Case{1024, 1024}}) {
        void* first = pool.allocate(sizes.bytes);
        void* second = pool.allocate(sizes.bytes);
        EXPECT_EQ(address(first) % SlabPool::kLine, 0u) << sizes.bytes;
        EXPECT_EQ(address(second) - address(first), sizes.stride) << sizes.bytes;
        pool.release(second, sizes.bytes);
        pool.release(first, sizes.bytes);
    }
}

TEST(DisplayPool, AReleasedBlockIsReusedByItsClassAndSlabsGrowOnDemand) {
    SlabPool pool;
    void* block = pool.allocate(300);
    pool.release(block, 300);
    // 290 and 300 both round up to 320, so they share a class; 100 rounds up to 128 and opens a
    // slab of its own.
    EXPECT_EQ(pool.allocate(290), block);   // same class: reused, newest first
    EXPECT_NE(pool.allocate(100), block);  // another class never shares it
    const size_t slabs = pool.slabCount();
    std::set<void*> distinct;
    // The 290-byte block is still in use and takes one place in the first slab of its class. These
    // perSlab + 1 blocks therefore cannot all fit there, and exactly one more slab is opened.
    const size_t perSlab = SlabPool::kSlabBytes / 320;
    for (size_t i = 0; i < perSlab + 1; ++i) distinct.insert(pool.allocate(300));
    EXPECT_EQ(distinct.size(), perSlab + 1);
    EXPECT_EQ(pool.slabCount(), slabs + 1);
    for (void* used : distinct) pool.release(used, 300);
}

// Each slab of a class doubles the last, up to one huge page, which starts
// on a huge page boundary.
TEST(DisplayPool, SlabsDoubleUpToAHugePageOnItsBoundary) {
    SlabPool pool;
    constexpr size_t kBlock = SlabPool::kLargestBlock;
    std::vector<void*> blocks;
    size_t slabBytes = SlabPool::kSlabBytes;
    // Fills every slab smaller than the largest to its last block: kSlabBytes / kBlock blocks,
    // then twice as many, and so on. Only with all of them full does the next allocation have to
    // open the huge page, with its first block at the page's start.
    for (; slabBytes < SlabPool::kLargestSlab; slabBytes *= 2) {
        for (size_t i = 0; i < slabBytes / kBlock; ++i) blocks.push_back(pool.allocate(kBlock));
    }
    const size_t smallerSlabs = pool.slabCount();
    void* first = pool.allocate(kBlock);
    EXPECT_EQ(pool.slabCount(), smallerSlabs + 1);
    EXPECT_EQ(address(first) % SlabPool::kLargestSlab, 0u);
    pool.release(first, kBlock);
    for (void* block : blocks) pool.release(block, kBlock);
}

TEST(DisplayPool, LargeBlocksComeFromTheSystem) {
    SlabPool pool;
    // One byte over the limit is enough to bypass the slabs, yet the block must still start on a
    // line.
    void* block = pool.allocate(SlabPool::kLargestBlock + 1);
    EXPECT_EQ(address(block) % SlabPool::kLine, 0u);
    EXPECT_EQ(pool.slabCount(), 0u);
    pool.release(block, SlabPool::kLargestBlock + 1);
}

// The values tweens and particles touch every frame share one cache line.
TEST(DisplayPool, AnObjectsFrameValuesShareOneCacheLine) {
    if (!platform::displayObjectsPooled()) GTEST_SKIP() << "objects are allocated one by one in this build";
    std::vector<std::shared_ptr<platform::DisplayObject>> objects{
        platform::Rect::create(4, 4), platform::Circle::create(3), platform::Group::create(),
        platform::Image::create(nullptr, 4, 4), platform::RoundedRect::create(4, 4, 1)};
    const platform::Property kWritten[] = {platform::Property::X, platform::Property::Y, platform::Property::Rotation,
                                           platform::Property::XScale, platform::Property::YScale};
    for (const auto& object : objects) {
        const std::uintptr_t line = address(object->frameValues()) / SlabPool::kLine;
        for (const platform::Property property : kWritten) {
            const std::uintptr_t value = address(object->valueSlot(property));
            EXPECT_EQ(value / SlabPool::kLine, line) << platform::propertyName(property);
            // The last byte is checked as well as the first: a double starting at byte 60 of a
            // 64-byte line would begin in the right line and end in the next.
            EXPECT_EQ((value + sizeof(double) - 1) / SlabPool::kLine, line) << platform::propertyName(property);
        }
    }
}

TEST(DisplayPool, PooledObjectsKeepSharedAndWeakOwnership) {
    auto group = platform::Group::create();
    std::weak_ptr<platform::Rect> watched;
    {
        auto rect = platform::Rect::create(4, 4);
        watched = rect;
        group->insert(rect);
        EXPECT_EQ(rect->shared_from_this(), rect);
        // Two owners: the local variable and the group. The weak pointer does not count, so
        // leaving the block brings the count down to one.
        EXPECT_EQ(watched.use_count(), 2);
    }
    ASSERT_FALSE(watched.expired());  // held by its group
    // The temporary from lock() keeps the rectangle alive while it leaves its group; it is gone at
    // the end of this statement, and the object with it.
    watched.lock()->removeSelf();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(watched.lock(), nullptr);
}

}  // namespace
