/*
 * Tests a pool of fixed size that hands shared objects back oldest first, and an owner that keeps
 * such pools by id. The items are numbered, so tests check identity by pointer and order by id. A
 * pool is made by an explicit call with a size or on first use of its id, and emptying it can pass
 * its items to a callback.
 */
#include "vlplinthlibrary/core/VLCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
struct Link {
    int id = 0;
};
using LinkPtr = std::shared_ptr<Link>;
LinkPtr makeLink(int id) { return std::make_shared<Link>(Link{id}); }
}  // namespace

TEST(VLCache, PoolKeepsItsSizeAndIdentity) {
    vl::VLCachePool<Link> pool(2);
    LinkPtr a = makeLink(1), b = makeLink(2), c = makeLink(3);
    EXPECT_TRUE(pool.addObjectToCache(a));
    EXPECT_TRUE(pool.addObjectToCache(b));
    EXPECT_FALSE(pool.addObjectToCache(c));
    // The pool is full, but a is already in it, so adding it again succeeds and the count stays at
    // 2.
    EXPECT_TRUE(pool.addObjectToCache(a));
    EXPECT_EQ(pool.count(), 2u);
    EXPECT_EQ(pool.getObjectFromCache(), a);
    EXPECT_EQ(pool.getObjectFromCache(), b);
    EXPECT_EQ(pool.getObjectFromCache(), nullptr);
    // The ring wraps around.
    EXPECT_TRUE(pool.addObjectToCache(c));
    EXPECT_TRUE(pool.addObjectToCache(a));
    EXPECT_EQ(pool.getObjectFromCache(), c);
}

TEST(VLCache, TakingFromAnUnknownIdMakesADefaultPool) {
    vl::VLCache<Link> owner;
    // The lookup finds nothing but leaves behind a pool with the default size of 10. Cleaning up
    // an unknown id, as done below, does not create one.
    EXPECT_EQ(owner.getObjectFromCacheId("links"), nullptr);
    ASSERT_TRUE(owner.hasCacheForId("links"));
    EXPECT_EQ(owner.getCacheForId("links").size(), 10u);
    owner.cleanupCacheId("fireflies");
    EXPECT_FALSE(owner.hasCacheForId("fireflies"));
}

TEST(VLCache, ReplacingAPoolDropsItsItemsWithoutCallback) {
    vl::VLCache<Link> owner;
    owner.addCacheForId("links", 3);
    owner.addObjectToCacheId("links", makeLink(1));
    int cleaned = 0;
    owner.addCacheForId("links", 5);
    owner.cleanupAllCaches([&](const LinkPtr&) { ++cleaned; });
    EXPECT_EQ(cleaned, 0);
    EXPECT_EQ(owner.getCacheForId("links").size(), 5u);
}

TEST(VLCache, CleanupAllHandsOverItemsOldestFirstAndLeavesPoolsUsable) {
    vl::VLCache<Link> owner;
    owner.addObjectToCacheId("a", makeLink(1));
    owner.addObjectToCacheId("a", makeLink(2));
    owner.addObjectToCacheId("b", makeLink(3));
    std::string order;
    owner.cleanupCacheId("a", [&](const LinkPtr& link) { order += std::to_string(link->id); });
    EXPECT_EQ(order, "12");
    // Pool "a" was emptied by the call above, so only item 3 of "b" is added to the text.
    owner.cleanupAllCaches([&](const LinkPtr& link) { order += std::to_string(link->id); });
    EXPECT_EQ(order, "123");
    EXPECT_TRUE(owner.addObjectToCacheId("b", makeLink(4)));
    EXPECT_EQ(owner.getObjectFromCacheId("b")->id, 4);
}
