// Tests of the tongue: link counts, the shared link pool, layout, welds and listeners.
#include "pondvault/run/Chain.h"

#include <cmath>

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "pondvault/config/CollisionFilters.h"

namespace {

// The smallest thing a link can weld: it supplies a body, while attachedLink, which the weld test
// reads, comes from the base.
struct Bead : pv::LinkWeldable {
    platform::BodyHandle body;
    platform::BodyHandle weldBody() const override { return body; }
};

}  // namespace

class Chain : public runtest::RunFixture {
protected:
    // The pool is filled for this tongue type before a test asks for a tongue.
    Chain() { pool().initCache("kTongueType1"); }
    pv::ChainLinkPool& pool() { return context.get<pv::ChainLinkPool>(); }
    std::shared_ptr<pv::Chain> tongue(double length) {
        // With finalY at 0, finalX alone is the length that sets the link count.
        return pv::Chain::create(context, {.chainType = "kTongueType1", .finalX = length, .finalY = 0});
    }
    // A sensor reports contacts without pushing the links. The caller may drop the returned Bead
    // at once, as the listener test does, because the body stays in the world.
    std::shared_ptr<Bead> bead(double x, double y) {
        auto made = std::make_shared<Bead>();
        platform::BodyDef def;
        def.x = x, def.y = y;
        def.fixtures = {platform::FixtureDef{.shape = platform::CircleShape{4}, .isSensor = true,
                                             .filter = pv::collisionFilterFor("collectible")}};
        made->body = physics->createBody(def);
        return made;
    }
};

TEST_F(Chain, LinkCountsAndThePoolNeverBuildsPastItsTwentyOne) {
    struct Case {
        double length;
        int links;
        std::size_t builtAfter;  // links and tips the pool has built in all
    };
    const std::size_t initial = pool().builtCount();
    EXPECT_EQ(initial, 21u);
    EXPECT_EQ(pool().pooledCount("link"), 20u);
    EXPECT_EQ(pool().pooledCount("tip"), 1u);
    // The counts fit one link for each started 12 units, with a minimum of two: 100 / 12 rounds up
    // to 9, 252 / 12 is exactly 21, and 253 needs a 22nd.
    const Case cases[] = {{0, 2, 21}, {100, 9, 21}, {252, 21, 21}, {253, 22, 22}};
    for (const Case& c : cases) {
        // Refilling before the count is taken keeps the pool's own building out of the difference
        // below.
        pool().initCache("kTongueType1");
        const std::size_t before = pool().builtCount();
        auto chain = tongue(c.length);
        EXPECT_EQ(static_cast<int>(chain->links().size()), c.links) << c.length;
        // Taking off the 21 pooled pieces leaves what the tongue itself had to add: nothing up to
        // length 252, and one link at 253.
        EXPECT_EQ(pool().builtCount() - before, c.builtAfter - 21) << c.length;
        EXPECT_EQ(chain->links().front()->cacheId, "tip");
        chain->teardown();
        EXPECT_TRUE(chain->links().empty());
        // Teardown gives back 20 links and the tip; a 22nd link is destroyed.
        EXPECT_EQ(pool().pooledCount("link"), 20u);
        EXPECT_EQ(pool().pooledCount("tip"), 1u);
    }
    EXPECT_EQ(pv::Chain::linkCountFor(12), 2);
    EXPECT_EQ(pv::Chain::linkCountFor(24.5), 3);
}

TEST_F(Chain, AFreshTongueHangsFromItsTipAndExtendLaysItOnTheLine) {
    auto chain = tongue(120);
    ASSERT_EQ(chain->links().size(), 10u);
    const auto& links = chain->links();
    // Before extend the links hang 12 units apart, with the tip at the top.
    EXPECT_NEAR(physics->position(links[1]->body).y - physics->position(links[0]->body).y, 12, 1e-4);
    // A link from the pool is white and upright until the tongue tints it.
    pool().initCache("kTongueType1");
    auto pooled = pool().getChainLinkFromCache("link");
    ASSERT_TRUE(pooled);
    EXPECT_TRUE(pooled->sprite->isVisible());
    EXPECT_EQ(pooled->sprite->rotation(), 0);
    pool().addChainLinkToCache(pooled);
    // Ten units would fill less than one link, so this tongue gets the minimum of two.
    auto tinted = pv::Chain::create(context, {.finalX = 10, .finalY = 0, .currentColor = {1, 0, 0, 1}});
    EXPECT_EQ(tinted->links().size(), 2u);

    chain->extend(0, 0, 120, 0);
    for (const auto& link : links) {
        // The line runs to the right, so the upright links turn by 90 degrees. The tip lies at the
        // far end, at x 120, and the next link 12 units nearer the start, at 108.
        EXPECT_NEAR(physics->rotation(link->body), 90, 1e-4);
        EXPECT_TRUE(link->sprite->isVisible());
    }
    EXPECT_NEAR(physics->position(links[0]->body).x, 120, 1e-4);
    EXPECT_NEAR(physics->position(links[1]->body).x, 108, 1e-4);
    EXPECT_NEAR(physics->position(links[1]->body).y, 0, 1e-4);
    chain->contract();
    // contract hides the links but keeps them in the chain, so the tongue can be extended again;
    // teardown is what empties the list.
    for (const auto& link : links) EXPECT_FALSE(link->sprite->isVisible());
}

TEST_F(Chain, WeldsHoldOneLinkAtATimeAndLetGoOnContractAndTeardown) {
    auto chain = tongue(60);
    chain->extend(0, 0, 60, 0);
    const auto& links = chain->links();
    auto firefly = bead(60, 0);
    // Counted after extend, so that the checks below see the weld and not the tongue's own joints.
    const std::size_t joints = physics->jointCount();
    links[0]->attachObject(firefly, 60, 0);
    EXPECT_EQ(physics->jointCount(), joints + 1);
    EXPECT_EQ(firefly->attachedLink.lock(), links[0]);
    links[1]->attachObject(firefly, 60, 0);  // already welded to the tip
    // A repeat on the same link is ignored just like the attempt on another one, so the count
    // stays at one weld.
    links[0]->attachObject(firefly, 60, 0);
    EXPECT_EQ(physics->jointCount(), joints + 1);
    EXPECT_TRUE(links[1]->attachedObjects.empty());
    links[1]->unattachObject(firefly);  // not this link's
    EXPECT_EQ(physics->jointCount(), joints + 1);
    chain->contract();
    EXPECT_TRUE(firefly->attachedLink.expired());
    EXPECT_EQ(physics->jointCount(), joints);

    chain->extend(0, 0, 60, 0);
    // The third link lies at 60 - 2 * 12 = 36. This second weld is left in place to show that
    // teardown lets go too, without a contract before it.
    links[2]->attachObject(firefly, 36, 0);
    chain->teardown();
    EXPECT_TRUE(firefly->attachedLink.expired());
}

TEST_F(Chain, AListenerReachesEveryLinkAndGoesFromEveryLink) {
    auto chain = tongue(60);
    chain->extend(0, 0, 60, 0);
    int contacts = 0;
    const int token = chain->addEventListener([&](const platform::CollisionEvent& event) {
        if (event.phase == platform::ContactPhase::Began) ++contacts;
    });
    // Puts one bead on each link. Beads have a radius of 4 and lie 12 apart, so each is expected
    // to start a single contact.
    for (const auto& link : chain->links()) bead(physics->position(link->body).x, 0);
    physics->step(1.0 / 60);
    EXPECT_EQ(contacts, static_cast<int>(chain->links().size()));
    chain->removeEventListener(token);
    // Fresh beads on the same spots would double the count if a link still had the listener.
    for (const auto& link : chain->links()) bead(physics->position(link->body).x, 0);
    physics->step(1.0 / 60);
    EXPECT_EQ(contacts, static_cast<int>(chain->links().size()));
}
