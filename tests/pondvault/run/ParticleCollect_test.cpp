// Tests of the collect burst and of what the four particle presets share:
// emitter names, one-shot counts, stopping, deleting and a frozen engine.
#include "pondvault/run/ParticleCollect.h"

#include "RunFixture.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/ParticlePresets.h"

class ParticleCollect : public runtest::RunFixture {
protected:
    // The engine has run a while, as it has in a game.
    ParticleCollect() { frames(2); }
    pv::ParticleCollect& collect() { return context.get<pv::ParticleCollect>(); }
    // The runtime moves on first and the engine updates after it, so each update sees the time of
    // the new frame.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.advanceFrames(1);
            particles->Update();
        }
    }
    // Starts the emitter in one shot and answers the sparks of the next update.
    int burst(const std::string& name) {
        // Sparks of earlier bursts are subtracted, so bursts may follow one another directly. The
        // answer would be too low if an older spark died in this same frame.
        const int before = particles->CountParticles();
        particles->StartEmitter(name, true);
        frames(1);
        return particles->CountParticles() - before;
    }
};

TEST_F(ParticleCollect, NamesCountOnAndABurstIsFourToSevenSparksAtOnce) {
    EXPECT_EQ(collect().currentCount(), 0);
    // This emitter is made but never started, which is why its name is still listed after the
    // others have gone.
    const std::string first = collect().newEmitter(pv::kCollectEmitterType1);
    EXPECT_EQ(first, "collectEmitterId1");
    for (const auto type : {pv::kCollectEmitterType2, pv::kCollectEmitterType3, pv::kCollectEmitterType4,
                            pv::kCollectEmitterType5, pv::kCollectEmitterType6, pv::kCollectEmitterType7}) {
        // Each call makes a new emitter, so types 2 to 7 take the numbers 2 to 7 and the count
        // ends at 7.
        auto [emitter, name] = collect().retrieveEmitter(type);
        EXPECT_TRUE(emitter) << type;
        const int sparks = burst(name);
        EXPECT_GE(sparks, 4) << type;
        EXPECT_LE(sparks, 7) << type;
    }
    EXPECT_EQ(collect().currentCount(), 7);
    EXPECT_EQ(collect().emitterNames().back(), "collectEmitterId7");
    EXPECT_EQ(pv::ParticleCollect::particleTypeFor(pv::kCollectEmitterType6), "bronzeCollectParticleId");
    EXPECT_EQ(particles->GetParticleType("tealCollectParticleId")->colorStart, (std::array<double, 3>{0, 186, 255}));
    // A refused type uses up no number: the next emitter made below is number 8.
    EXPECT_THROW(collect().newEmitter("kCollectEmitterType8"), vl::Error);
    // The sparks shrink away within 400 ms and the emitters delete themselves.
    frames(90);
    EXPECT_EQ(particles->CountParticles(), 0);
    EXPECT_FALSE(particles->GetEmitter("collectEmitterId2"));
    // A new burst forgets the names of those gone, and the end of the run
    // asks the engine for none of them.
    EXPECT_EQ(collect().newEmitter(pv::kCollectEmitterType1), "collectEmitterId8") << "the count goes on";
    EXPECT_EQ(collect().emitterNames(), (std::vector<std::string>{"collectEmitterId1", "collectEmitterId8"}))
        << "the first was never started";
    frames(90);
    // The engine's complaint about an unknown name is looked for on standard output, so the output
    // is captured around the teardown alone. Numbers 1 and 8 were never started and still exist; a
    // leftover name from 2 to 7 would be asked for in vain.
    testing::internal::CaptureStdout();
    collect().deleteEmitters();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("NOT FOUND"), std::string::npos) << printed;
    EXPECT_TRUE(collect().emitterNames().empty());
}

// The presets end differently. Stopping a collect emitter also clears its sparks, while stopping
// the lily pad's leaves the petals flying until deleteEmitters clears them.
TEST_F(ParticleCollect, StoppingACollectBurstTakesItsSparksOthersLive) {
    auto [spark, sparkName] = collect().retrieveEmitter(pv::kCollectEmitterType1);
    ASSERT_GT(burst(sparkName), 0);
    collect().stopEmitter(sparkName);
    frames(1);
    EXPECT_EQ(particles->CountParticles(), 0);

    auto& petals = context.get<pv::ParticlePresets>().preset(pv::kParticleLillypadModule);
    auto [pad, padName] = petals.retrieveEmitter();
    EXPECT_EQ(padName, "lillypadEmitterId1");
    const int count = burst(padName);
    EXPECT_GE(count, 10);
    EXPECT_LE(count, 15);
    petals.stopEmitter(padName);
    frames(1);
    // The count must be exactly that of the burst: stopping neither removes petals nor lets
    // another one out.
    EXPECT_EQ(particles->CountParticles(), count);
    petals.deleteEmitters();
    frames(1);
    EXPECT_EQ(particles->CountParticles(), 0);
    EXPECT_TRUE(petals.emitterNames().empty());

    // deleteEmitter forgets the one name.
    const std::string kept = collect().newEmitter(pv::kCollectEmitterType2);
    const std::string dropped = collect().newEmitter(pv::kCollectEmitterType3);
    collect().deleteEmitter(dropped);
    EXPECT_FALSE(particles->GetEmitter(dropped));
    // The dropped name was the last in the list, so the one made before it moves up to the end.
    EXPECT_EQ(collect().emitterNames().back(), kept);
}

TEST_F(ParticleCollect, ContinuousPresetsAndAFrozenEngine) {
    auto& curtain = context.get<pv::ParticlePresets>().preset(pv::kParticleHighScoreModule);
    auto& turbo = context.get<pv::ParticlePresets>().preset(pv::kParticleTurboModule);
    auto [mark, markName] = curtain.retrieveEmitter();
    // The argument is the emission rate in particles a second, used in place of the preset's own.
    auto [puffs, puffName] = turbo.retrieveEmitter(50);
    EXPECT_EQ(markName, "highScoreEmitterId1");
    EXPECT_EQ(puffName, "turboEmitterId1");
    EXPECT_EQ(puffs->rotation(), 180);
    EXPECT_TRUE(puffs->loop);
    particles->StartEmitter(puffName);
    frames(60);
    // The limit lies well below 50, since the count also depends on when within the run each puff
    // starts and dies.
    EXPECT_GT(particles->CountParticles(), 30) << "about 50 puffs a second";
    turbo.stopEmitter(puffName);
    frames(1);
    EXPECT_GT(particles->CountParticles(), 0) << "stopping lets the puffs live on";
    turbo.deleteEmitters();
    frames(1);
    EXPECT_EQ(particles->CountParticles(), 0);

    particles->Freeze();
    particles->StartEmitter(markName);
    // An unknown emitter gives no answer, and value_or(true) counts that as active. The check
    // therefore passes only if the emitter still exists and did not start.
    EXPECT_FALSE(particles->EmitterIsActive(markName).value_or(true)) << "a frozen engine refuses to start";
    particles->WakeUp();
    curtain.deleteEmitters();
    EXPECT_FALSE(particles->GetEmitter(markName));
}
