// Tests of a pause after the frog's fall: the run's own timers and the
// particle engine wait with the world and go on where they stopped.
#include "pondvault/screens/ScreenGame/RunPlay.h"
#include "vlplinthlibrary/particles/VLParticles.h"

TEST(GamePause, APauseDuringTheFallDelaysTheDeathReportByThePauseAndFreezesTheParticles) {
    runplay::World world(10);
    world.listenToRun();
    auto game = runplay::startRun(world);
    auto& center = world.context.get<vl::VLNotification>();
    auto& particles = world.context.get<vl::VLParticles>();
    world.runtime.advance(200);
    game->killCharacter();
    world.runtime.advance(1000);

    center.notify(pv::kPauseNotification);
    EXPECT_NE(particles.gSystemFrozen, 0);
    world.runtime.advance(3000);
    EXPECT_FALSE(world.posted("characterDeath"));

    center.notify(pv::kResumeNotification);
    EXPECT_EQ(particles.gSystemFrozen, 0);
    world.runtime.advance(450);
    EXPECT_FALSE(world.posted("characterDeath"));  // 500 ms of the 1500 were left
    world.runtime.advance(100);
    EXPECT_TRUE(world.posted("characterDeath"));
}
