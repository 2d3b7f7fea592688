// Tests of the collectibles: states, sounds, pools.
#include "pondvault/run/Collectible.h"

#include "RunFixture.h"
#include "platform/physics/PhysicsWorld.h"

using enum pv::CollectibleInput;
using enum pv::CollectibleState;

// Each case gets its own fixture and drives it by hand: it creates a collectible or takes one from
// the pools, sends it through stick and collect, and reads back state, physics body and recorded
// sounds. The stick sound is recorded at once, while a collect sound waits for a timer, so its
// count only changes after the runtime has been advanced. The pool cases call initCache before the
// first retrieve and end a collectible's use by handing it back.
class Collectible : public runtest::RunFixture {
protected:
    pv::CollectiblePools& pools() { return context.get<pv::CollectiblePools>(); }
};

TEST_F(Collectible, StickThenCollectPlaysEachSoundOnceAtItsPitch) {
    auto sounds = listenToSounds();
    auto fly = pv::Collectible::create(context, "kCollectibleType3");
    EXPECT_EQ(fly->state(), kCollectibleStateIdle);
    // Damping tells the two states apart in physics: 100 while idle, 0 once stuck.
    EXPECT_DOUBLE_EQ(physics->linearDamping(fly->body()), 100);
    fly->transitionWithInput(kCollectibleInputStick);
    fly->transitionWithInput(kCollectibleInputStick);  // a second link: not stuck again
    EXPECT_EQ(fly->state(), kCollectibleStateStuck);
    EXPECT_DOUBLE_EQ(physics->linearDamping(fly->body()), 0);
    ASSERT_EQ(sounds->played.size(), 1u);
    // Either attach sound may be picked, and the pitch varies from 0.9 up to but not including
    // 1.1, so the test checks a set and a range.
    EXPECT_TRUE(sounds->played[0].name == "kSFXRopeAttach1" || sounds->played[0].name == "kSFXRopeAttach2");
    EXPECT_GE(sounds->played[0].pitch, 0.9);
    EXPECT_LT(sounds->played[0].pitch, 1.1);

    fly->collect();
    EXPECT_EQ(fly->state(), kCollectibleStateCollected);
    EXPECT_DOUBLE_EQ(fly->sprite()->alpha(), 0);
    EXPECT_FALSE(physics->isActive(fly->body()));
    EXPECT_EQ(sounds->count("kSFXCoin1"), 0);  // on the next timer tick
    runtime.advance(1);
    EXPECT_EQ(sounds->count("kSFXCoin1"), 1);

    auto magnet = pv::Collectible::create(context, "kCollectibleType7");
    magnet->collect();
    runtime.advance(10);
    // The two sounds are the firefly's attach and coin sounds; collecting the magnet adds none.
    EXPECT_EQ(sounds->played.size(), 2u);  // the magnet bug has no collected sound
}

// The texts are the ones the library's state machine sees.
TEST_F(Collectible, StatesAndInputsAnswerTheirNames) {
    EXPECT_EQ(pv::name(kCollectibleStateIdle), "kCollectibleStateIdle");
    EXPECT_EQ(pv::name(kCollectibleStateStuck), "kCollectibleStateStuck");
    EXPECT_EQ(pv::name(kCollectibleStateCollected), "kCollectibleStateCollected");
    EXPECT_EQ(pv::name(kCollectibleInputStick), "kCollectibleInputStick");
    EXPECT_EQ(pv::name(kCollectibleInputCollected), "kCollectibleInputCollected");
}

TEST_F(Collectible, AWithdrawOfEightPlaysSixSoundsFiftyMillisecondsApart) {
    auto sounds = listenToSounds();
    std::vector<std::shared_ptr<pv::Collectible>> carried;
    const double start = runtime.nowMs();
    for (int n = 0; n < 8; ++n) {
        carried.push_back(pv::Collectible::create(context, "kCollectibleType4"));
        carried.back()->transitionWithInput(kCollectibleInputStick);
    }
    // Drops what sticking has played, so that the count of six covers collect sounds alone.
    sounds->played.clear();
    for (int n = 0; n < 8; ++n) {
        // The index in the withdraw decides both values: six of the eight sound, 50 ms apart, and
        // two must come back silent.
        auto [silent, delay] = pv::Collectible::withdrawSoundFor(n);
        carried[static_cast<std::size_t>(n)]->collect(silent, delay);
    }
    runtime.advance(1000);
    ASSERT_EQ(sounds->played.size(), 6u);
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(sounds->played[n].name, "kSFXDoubleCoin1");
        // Sounds start on a timer tick rather than at the exact delay, hence the tolerance: the
        // one for n = 4 may come 183 to 217 ms after the start.
        EXPECT_NEAR(sounds->played[n].atMs - start, 50.0 * static_cast<double>(n), 17) << n;
    }
}

TEST_F(Collectible, PausingDelaysThePendingSoundAndPoolingCancelsIt) {
    auto sounds = listenToSounds();
    auto bug = pv::Collectible::create(context, "kCollectibleType6");
    bug->collect(false, 200);
    runtime.advance(100);
    bug->pause();
    // Half of the 200 ms delay has run by now. The 500 ms of pause must not count, and the 150 ms
    // after resuming cover the 100 ms left.
    runtime.advance(500);
    EXPECT_EQ(sounds->count("kSFXToken1"), 0);
    bug->resume();
    runtime.advance(150);
    EXPECT_EQ(sounds->count("kSFXToken1"), 1);

    pools().initCache();
    auto fly = pools().retrieve("kCollectibleType3");
    fly->collect(false, 100);
    fly->collected = true;
    // Goes back with 100 ms still to run on its sound. Pooling has to drop that timer and clear
    // the collected flag, or the next user would inherit both.
    pools().addCollectibleToCache(fly);
    runtime.advance(300);
    EXPECT_EQ(sounds->count("kSFXCoin1"), 0);
    EXPECT_FALSE(fly->collected);
}

TEST_F(Collectible, PoolsOfThirtyEightHandBackFreshCollectibles) {
    pools().initCache();
    std::size_t total = 0;
    for (const pv::CollectibleKind& kind : pv::collectibleKinds()) total += pools().pooledCount(kind.collectibleType);
    EXPECT_EQ(total, 38u);
    EXPECT_EQ(pools().builtCount(), 38u);

    auto bubble = pools().retrieve("kCollectibleType1");
    bubble->collect();
    // Collecting and turning the bubble spoils its state on purpose, so that the checks below
    // prove a reset.
    bubble->group()->setRotation(30);
    pools().addCollectibleToCache(bubble);
    auto other = pools().retrieve("kCollectibleType1");
    // The pool hands out its oldest entry first: after the return it holds the other bubble and
    // then this one, so the second retrieve gives this one back.
    auto again = pools().retrieve("kCollectibleType1");
    ASSERT_EQ(again, bubble);
    EXPECT_EQ(bubble->state(), kCollectibleStateIdle);
    EXPECT_TRUE(bubble->group()->isVisible());
    EXPECT_DOUBLE_EQ(bubble->sprite()->alpha(), 1);
    EXPECT_DOUBLE_EQ(bubble->group()->rotation(), 0);
    EXPECT_TRUE(physics->isActive(bubble->body()));
    EXPECT_EQ(pools().builtCount(), 38u);
    auto extra = pools().retrieve("kCollectibleType1");  // the pool of two is empty: a new one
    EXPECT_EQ(pools().builtCount(), 39u);
    EXPECT_TRUE(pools().addCollectibleToCache(bubble));
    EXPECT_TRUE(pools().addCollectibleToCache(other));
    // With two returned the pool is full again, and the third bubble is refused with false.
    EXPECT_FALSE(pools().addCollectibleToCache(extra));

    struct Value {
        const char* type;
        int value;
    };
    for (const Value& v : {Value{"kCollectibleType3", 1}, Value{"kCollectibleType4", 5}, Value{"kCollectibleType5", 10},
                           Value{"kCollectibleType6", 1}}) {
        EXPECT_EQ(pv::collectibleKind(v.type)->value, v.value) << v.type;
    }
}
