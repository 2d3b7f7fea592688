// Tests of the particle engine on the virtual clock: emission timing, one-shot
// bursts, freezing, kill events, force fields, slot reuse, sounds and the
// engine's messages, plus a headless picture of a burst.
#include "vlplinthlibrary/particles/VLParticles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/display/SdlRenderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/Allocations.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "PvBuildPaths.h"

using vl::Context;
using vl::ContextPlatform;
using vl::FXFieldEvent;
using vl::Particle;
using vl::ParticleProperties;
using vl::VLParticlesParams;
using nlohmann::json;

namespace {

// Drives the particle engine by hand on a virtual clock and checks births, motion, deaths, fields
// and messages against numbers worked out beforehand. The usual path is to create an emitter and a
// particle type, attach one to the other, call Update once to set the time base, start the emitter
// and then step with update(ms). Particles are read by slot number, counted from 1, and a null
// result means that the slot holds no live particle. Messages are collected in a list, so refusals
// can be checked word for word.
class VLParticles : public ::testing::Test {
protected:
    platform::Runtime runtime;
    platform::Random random{7};
    platform::Display display{runtime, PV_GENERATED_ASSETS_DIR};
    platform::Audio audio{runtime, platform::AudioParams{.silent = true}};
    Context context{ContextPlatform{&runtime, nullptr, nullptr, &random}};
    std::vector<std::string> lines;
    // The list of lines is declared before the engine because the message callback writes to it.
    // The null argument is the physics world, which the physics test supplies in an engine of its
    // own.
    vl::VLParticles engine{context, VLParticlesParams{&display, &audio, nullptr,
                                                  [this](const std::string& line) { lines.push_back(line); }}};
    std::shared_ptr<platform::ImageSheet> sheet = display.newImageSheet("Particles/particles-sheet.json");

    // The engine reads a last-update time of 0 as "none yet": start later.
    VLParticles() { runtime.virtualClock()->setMs(1000); }

    // Moves the clock by `ms` and runs one update by hand.
    void update(double ms) {
        // The engine sees one step of exactly this length, which is what makes the worked numbers
        // in the tests hold.
        runtime.virtualClock()->setMs(runtime.nowMs() + ms);
        engine.Update();
    }
    ParticleProperties sparks() const {
        ParticleProperties properties;
        properties.ImageSheet = sheet;
        properties.frames = std::vector<std::string>{"pickup_particle", "spark"};
        // Keeps the edges out of play, so a particle dies from what the test sets and not from
        // leaving the screen.
        properties.killOutsideScreen = false;
        return properties;
    }
    // An emitter "e" at (240, 160) with type "t" attached.
    void emitter(double rate, double duration, ParticleProperties properties, bool loop = false,
                 bool autoDestroy = false) {
        // Positions are in the emitter's parent group. The last two arguments decide whether a run
        // repeats and whether the emitter is deleted when its run ends.
        engine.CreateEmitter("e", 240, 160, 0, false, loop, autoDestroy);
        engine.CreateParticleType("t", properties);
        engine.AttachParticleType("e", "t", rate, duration, 0);
    }
    // Compares whole lines, so a message split over two prints has to be looked up piece by piece.
    bool printed(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

}  // namespace

// Ten per second is 0.01 per ms, or 0.16 per update. Six updates collect 0.96 and make nothing;
// the seventh reaches 1.12, makes one particle and carries 0.12 over.
TEST_F(VLParticles, TenPerSecondAtSixteenMsFramesMakesTheFirstParticleOnTheSeventhUpdate) {
    emitter(10, 100000, sparks());
    engine.Update();  // sets the time base
    engine.StartEmitter("e");
    for (int i = 1; i <= 6; ++i) {
        update(16);
        EXPECT_EQ(engine.CountParticles(), 0) << "update " << i;
    }
    update(16);
    EXPECT_EQ(engine.CountParticles(), 1);
    EXPECT_NEAR(engine.GetEmitter("e")->attachment("t")->particlesToEmit, 0.12, 1e-9);
}

TEST_F(VLParticles, FirstUpdateAfterCleanUpTakesTheMinimumStep) {
    // Forgets the time of the last update, so the next one has no earlier time to measure from.
    engine.CleanUp();
    ParticleProperties properties = sparks();
    properties.velocityStart = 1000;  // 1 unit per ms, upwards
    emitter(1000, 100000, properties);
    // A jump of four seconds that must not turn into motion. At 1000 per second the
    // one-millisecond step still makes exactly one particle, which moves from y 160 to 159.
    runtime.virtualClock()->setMs(5000);
    engine.StartEmitter("e");
    update(1);
    ASSERT_NE(engine.GetParticle(1), nullptr);
    EXPECT_NEAR(engine.GetParticle(1)->y, 159, 1e-9);  // one ms of motion, not five seconds
}

TEST_F(VLParticles, OneShotBurstMakesExactlyTheCountAndEndsTheRun) {
    emitter(5, 1000, sparks(), false, true);
    engine.Update();
    // In a one-shot start the rate is read as a plain count: a rate of 5 gives five particles at
    // once.
    engine.StartEmitter("e", true);
    update(16);
    EXPECT_EQ(engine.CountParticles(), 5);
    EXPECT_EQ(engine.GetEmitter("e"), nullptr) << "a non-looping auto-destroying emitter goes after its burst";
    update(16);
    // The particles outlive the emitter that made them, and the deleted emitter adds no more.
    EXPECT_EQ(engine.CountParticles(), 5);
}

TEST_F(VLParticles, LoopingOneShotBurstsAgainOnTheNextUpdate) {
    // With looping on, the one-shot run does not end after its burst, so each update adds another
    // five.
    emitter(5, 1000, sparks(), true);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    EXPECT_EQ(engine.CountParticles(), 5);
    EXPECT_TRUE(*engine.EmitterIsActive("e"));
    update(16);
    EXPECT_EQ(engine.CountParticles(), 10);
}

TEST_F(VLParticles, FreezeKeepsTheRemainingLife) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 400;
    emitter(1, 1000, properties);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    ASSERT_EQ(engine.CountParticles(), 1);
    // Kept as a plain number to compare later with the engine's own clock.
    const double killTime = engine.GetParticle(1)->killTime;

    runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    // The freeze has a kind: 2 is the system's and 1 the game's own.
    EXPECT_EQ(engine.gSystemFrozen, 2);
    update(60000);  // a long suspension: nothing moves or dies
    runtime.dispatchSystemEvent(platform::system_event::kResume);
    EXPECT_EQ(engine.gSystemFrozen, 0);
    // The minute asleep is left out of the engine's clock, so the whole 400 ms remain. That is why
    // the particle is there after 390 ms more and gone after 410.
    EXPECT_NEAR(killTime - engine.now(), 400 - 0, 1e-9);
    update(390);
    EXPECT_NE(engine.GetParticle(1), nullptr);
    update(20);
    EXPECT_EQ(engine.GetParticle(1), nullptr);
}

TEST_F(VLParticles, TheSystemNeverUndoesAFreezeOfTheGame) {
    engine.Freeze();
    runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    // A suspend and resume pair must leave the game's freeze as it was, hence still 1 and not 0.
    runtime.dispatchSystemEvent(platform::system_event::kResume);
    EXPECT_EQ(engine.gSystemFrozen, 1);
    engine.CreateEmitter("e", 0, 0);
    engine.StartEmitter("e");
    EXPECT_TRUE(printed("!!! Sparkwell.StartEmitter(): CANNOT START EMITTER WHILE SYSTEM IS FROZEN. RESUME FIRST!"));
    EXPECT_FALSE(*engine.EmitterIsActive("e"));
    // True marks a wake-up by the system, which does not lift a freeze made by the game.
    engine.WakeUp(true);
    EXPECT_EQ(engine.gSystemFrozen, 1);
    // The clock passes 250 ms while frozen, and the wake-up books exactly that as lost time.
    update(250);
    engine.WakeUp();
    EXPECT_EQ(engine.gSystemFrozen, 0);
    EXPECT_DOUBLE_EQ(engine.gLostTime, 250);

    engine.Freeze(true);
    engine.Freeze();
    EXPECT_EQ(engine.gSystemFrozen, 2) << "the first freeze keeps its kind";
    // The other way round there is no such bar: a plain wake-up lifts the system's freeze as well.
    engine.WakeUp();
    EXPECT_EQ(engine.gSystemFrozen, 0);
}

TEST_F(VLParticles, EachDeathSendsParticleKilledWithItsEmitter) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 100;
    emitter(3, 1000, properties);
    std::vector<json> kills;
    // Copies the event's data, so the checks can run after the update that sent it.
    engine.SetEmitterListener("e", [&](const platform::Event& event) { kills.push_back(event.data); });
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    ASSERT_EQ(engine.CountParticles(), 3);
    update(120);
    ASSERT_EQ(kills.size(), 3u);
    std::vector<int> slots;
    for (const json& kill : kills) {
        EXPECT_EQ(kill["name"], "particleKilled");
        EXPECT_EQ(kill["emitterName"], "e");
        EXPECT_EQ(kill["typeName"], "t");
        slots.push_back(kill["particleIndex"].get<int>());
    }
    // Deaths in one update are reported in slot order.
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(engine.GetMaxParticles(), 1) << "one until the particles are cleared";
    engine.ClearParticles();
    EXPECT_EQ(engine.GetMaxParticles(), 0);

    // Particles made while the emitter had no listener send nothing, even once it has one.
    engine.SetEmitterListener("e", nullptr);
    // The first burst ended the run but did not delete the emitter, so it can be started again,
    // this time with no listener.
    engine.StartEmitter("e", true);
    update(16);
    engine.SetEmitterListener("e", [&](const platform::Event& event) { kills.push_back(event.data); });
    update(120);
    // Still the three from the first burst: setting a listener later does not reach particles
    // already born.
    EXPECT_EQ(kills.size(), 3u);
}

// Deaths leave their group together, yet a "particleKilled" listener finds
// the images of the deaths before its own already gone.
TEST_F(VLParticles, DeadImagesHaveLeftTheirGroupWhenAKillListenerRuns) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 100;
    engine.CreateEmitter("quiet", 240, 160);
    engine.CreateParticleType("t", properties);
    engine.AttachParticleType("quiet", "t", 3, 1000, 0);
    emitter(3, 1000, properties);
    const int before = display.defaultLayer()->numChildren();
    std::vector<int> childrenSeen;
    engine.SetEmitterListener("e", [&](const platform::Event&) {
        // Counts the children at the moment of the event, not after the update, because that is
        // where a postponed removal would show.
        childrenSeen.push_back(display.defaultLayer()->numChildren());
    });
    engine.Update();
    // Started first, so its particles die first and have sent no event by the time the other
    // emitter's deaths are reported.
    engine.StartEmitter("quiet", true);
    engine.StartEmitter("e", true);
    update(16);
    ASSERT_EQ(engine.CountParticles(), 6);
    ASSERT_EQ(display.defaultLayer()->numChildren(), before + 6);
    update(120);
    // The three quiet images are gone by the first event, leaving before + 3 with the reported
    // image still in place. Each later event finds one fewer.
    EXPECT_EQ(childrenSeen, (std::vector<int>{before + 3, before + 2, before + 1}));
    EXPECT_EQ(display.defaultLayer()->numChildren(), before);
}

TEST_F(VLParticles, FreedSlotsAreReusedLowestFirstWithTheirImages) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 100;
    emitter(100, 100000, properties);  // one every 10 ms, about ten alive
    engine.Update();
    engine.StartEmitter("e");
    // About 480 ms, nearly five lives, which brings births and deaths into balance before the
    // counts are taken.
    for (int i = 0; i < 30; ++i) update(16);
    const int children = display.defaultLayer()->numChildren();
    const int highest = engine.GetMaxParticles();
    for (int i = 0; i < 200; ++i) update(16);
    EXPECT_EQ(display.defaultLayer()->numChildren(), children) << "steady emission makes no new display objects";
    EXPECT_EQ(engine.GetMaxParticles(), highest);
    // A 100 ms life at one birth per 10 ms gives about ten alive; the bound leaves room for births
    // and deaths that fall on 16 ms steps.
    EXPECT_LE(engine.GetMaxParticles(), 14);

    // Freed in the order 2, 1 so that a reuse in order of freeing could be told from one that
    // takes the lowest slot first.
    engine.DeleteParticle(2);
    engine.DeleteParticle(1);
    EXPECT_EQ(engine.GetParticle(1), nullptr);
    engine.StopEmitter("e");
    // One particle per ms, so the 2 ms update below makes two, just enough to fill slots 1 and 2.
    engine.ChangeEmissionRate("e", "t", 1000);
    engine.StartEmitter("e");
    update(2);
    EXPECT_NE(engine.GetParticle(1), nullptr);
    EXPECT_NE(engine.GetParticle(2), nullptr);
}

TEST_F(VLParticles, ForceFieldModesPushAndPullTheRightWay) {
    struct Case {
        int mode;
        double startX, startY, xSpeed, ySpeed;  // particle start (field at 240, 160, radius 100)
        double rotation;
        const char* expectation;
    };
    // Mode 0 starts 50 to the right of the centre and mode 1 starts 50 above it, both inside the
    // radius of 100. Modes 3 and 4 start at the centre, where only the field's rotation can give a
    // direction.
    const Case cases[] = {
        {0, 290, 160, 0, 0, 0, "attract: pulled left towards the centre"},
        {1, 240, 110, 0, 0.2, 0, "repel: flying down at the centre, sent back up"},
        {3, 240, 160, 0, 0, 90, "wind: blown towards the right"},
        {4, 240, 160, 0, 0, 90, "stream: set moving right at strength / 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectation);
        // Frees the names and slot 1, both of which are used again in the next round.
        engine.CleanUp();
        ParticleProperties properties = sparks();
        // The table holds units per ms and the property takes units per second, so 0.2 becomes
        // 200.
        properties.velocityStart = c.ySpeed * 1000;
        properties.directionStart = 180;                   // downwards
        engine.CreateEmitter("e", c.startX, c.startY);
        engine.CreateParticleType("t", properties);
        engine.AttachParticleType("e", "t", 1, 1000, 0);
        engine.CreateFXField("f", c.mode, 240, 160, 100, 100);
        // A rotation of 0 points up and 90 to the right, the same convention as the particles'
        // directions.
        engine.GetFXField("f")->setRotation(c.rotation);
        engine.Update();
        engine.StartEmitter("e", true);
        // One update is enough: the particle is born, feels the field and moves in the same step.
        update(16);
        const Particle* particle = engine.GetParticle(1);
        ASSERT_NE(particle, nullptr);
        switch (c.mode) {
            case 0:
                EXPECT_LT(particle->xSpeed, 0);
                EXPECT_LT(particle->x, c.startX);
                break;
            case 1:
                EXPECT_NEAR(particle->xSpeed, 0, 1e-12);
                // The speed keeps its size and turns round: 0.2 downwards becomes 0.2 upwards.
                EXPECT_NEAR(particle->ySpeed, -0.2, 1e-12);
                break;
            case 3:
                EXPECT_GT(particle->xSpeed, 0);
                EXPECT_GT(particle->x, c.startX);
                break;
            case 4:
                EXPECT_NEAR(particle->xSpeed, 0.1, 1e-12);
                EXPECT_NEAR(particle->ySpeed, 0, 1e-12);
                // Strength 100 / 1000 is 0.1 per ms, so the 16 ms step moves it by 1.6.
                EXPECT_NEAR(particle->x, c.startX + 0.1 * 16, 1e-9);
                break;
        }
    }
}

TEST_F(VLParticles, KillFieldKillsWithTheEventAndOtherFieldNumbersAreLeftAlone) {
    emitter(1, 1000, sparks());
    int kills = 0;
    engine.SetEmitterListener("e", [&](const platform::Event&) { ++kills; });
    // Same mode, place and radius as the killing field below; the field number 3 is what makes the
    // particle ignore it.
    engine.CreateFXField("other", 2, 240, 160, 1, 50, false, 3);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    EXPECT_EQ(engine.CountParticles(), 1) << "a field of another number does nothing";
    engine.CreateFXField("kill", 2, 240, 160, 1, 50);
    update(16);
    // A death by field is reported like a death of age, through the emitter's listener.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(engine.GetParticle(1), nullptr);
}

TEST_F(VLParticles, FieldListenersHearEnterAndLeaveAndOnlyTheLatestIsRemoved) {
    ParticleProperties properties = sparks();
    properties.velocityStart = 1000;  // 1 unit per ms upwards
    properties.lifeTime = 100000;
    emitter(1, 1000, properties);
    // The particle climbs 10 per update from y 160, so it meets the circle around y 100 at about
    // 120 and has left it below 80.
    engine.CreateFXField("f", 7, 240, 100, 1, 20);  // a mode without an effect of its own
    std::vector<std::string> first, second;
    std::vector<std::uintptr_t> fieldSeen;  // the particle's current field as the listener sees it
    engine.AddFXListener("f", [&](const FXFieldEvent& event) {
        first.push_back(event.phase);
        // Reads the engine from inside the event, because the moment at which the current field
        // changes is part of what is tested.
        fieldSeen.push_back(engine.GetParticle(event.particleIndex)->currFXField);
    });
    engine.AddFXListener("f", [&](const FXFieldEvent& event) {
        second.push_back(std::string(event.phase) + " " + event.name + " " + event.particleType);
    });
    engine.Update();
    engine.StartEmitter("e", true);
    // Twelve steps take the particle to y 40, well past the field.
    for (int i = 0; i < 12; ++i) update(10);
    EXPECT_EQ(first, (std::vector<std::string>{"enter", "leave"})) << "the earlier listener keeps hearing";
    EXPECT_EQ(second, (std::vector<std::string>{"enter f t", "leave f t"}));
    const std::uintptr_t id = engine.GetFXField("f")->uniqueID;
    EXPECT_EQ(fieldSeen, (std::vector<std::uintptr_t>{0, id})) << "set after enter, cleared after leave";

    engine.RemoveFXListener("f");  // the latest goes; the earlier one is no longer asked either
    first.clear(), second.clear();
    // The first particle has already passed, so a second one is sent through the field to give a
    // listener something to hear.
    engine.StartEmitter("e", true);
    for (int i = 0; i < 12; ++i) update(10);
    EXPECT_TRUE(first.empty() && second.empty());
    engine.AddFXListener("missing", [](const FXFieldEvent&) {});
    EXPECT_TRUE(printed("--> Sparkwell.AddFXListener(): SPECIFIED FX FIELD 'missing' DOES NOT EXIST."));
}

TEST_F(VLParticles, DeletingAnEmitterLeavesTheSoundItStartedPlaying) {
    const platform::SoundHandle sound = audio.loadSound(std::filesystem::path(PV_GENERATED_ASSETS_DIR) / "Sounds" /
                                                        "bgm_menu.ogg");
    ASSERT_TRUE(sound.isSet());
    emitter(1, 100000, sparks());
    platform::PlayOptions options;
    // A fixed channel lets the test ask for this sound by number before and after the deletion.
    options.channel = 3;
    options.loops = -1;
    engine.SetEmitterSound("e", sound, 0, false, options);
    engine.Update();
    engine.StartEmitter("e");
    update(16);
    // The emitter notes its channel once the sound has started, which happens in an update and not
    // in StartEmitter.
    ASSERT_EQ(engine.GetEmitter("e")->soundChannel, 3);
    EXPECT_TRUE(audio.isChannelPlaying(3));
    engine.DeleteEmitter("e");
    EXPECT_TRUE(audio.isChannelPlaying(3));
    // Neither the emitter's deletion nor anything else here has ended the sound, so the test stops
    // it itself.
    audio.stop(3);
}

TEST_F(VLParticles, RefusalsPrintTheirMessagesAndChangeNothing) {
    engine.CreateEmitter("e", 1, 2);
    engine.CreateEmitter("e", 5, 5);
    EXPECT_TRUE(printed("!!! Sparkwell.CreateEmitter(): EMITTER 'e' NOT CREATED - (ALREADY EXISTS)! NAME MUST BE UNIQUE."));
    // The refused second call would have moved the emitter to 5.
    EXPECT_EQ(engine.GetEmitter("e")->x(), 1);
    lines.clear();
    EXPECT_EQ(engine.GetEmitter("nope"), nullptr);
    // GetEmitter is a silent lookup that gives null for an unknown name, while GetEmitterScale
    // prints a message and returns an empty value.
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(engine.GetEmitterScale("nope").has_value());
    EXPECT_TRUE(printed("!!! Sparkwell.GetEmitterScale(): COULD NOT FIND EMITTER 'nope'"));

    engine.CreateParticleType("t", std::nullopt);
    EXPECT_TRUE(printed("!!! Sparkwell.CreateParticleType(): 't' NOT CREATED - PLEASE SPECIFY A PROPERTIES TABLE AS PARAMETER!"));
    ParticleProperties properties;
    // A scale below zero is raised to 0.0001 when the type is created, so it never stands at zero
    // or less.
    properties.scaleStart = -1;
    // Setting by name accepts a single string for a property that is stored as a list and wraps it
    // as one element.
    properties.set("imagePath", "Particles/particles.png");
    engine.CreateParticleType("t", properties);
    EXPECT_DOUBLE_EQ(engine.GetParticleType("t")->scaleStart, 0.0001);
    EXPECT_EQ(engine.GetParticleType("t")->imagePath, std::vector<std::string>{"Particles/particles.png"});
    lines.clear();
    // An unknown property gives two lines, the message and then the name, which is why the whole
    // list is compared.
    engine.SetParticleProperty("t", "TapListener", true);
    EXPECT_EQ(lines, (std::vector<std::string>{"!!! Sparkwell.SetParticleProperty(): YOU TRIED TO SET AN UNKNOWN PROPERTY: ",
                                               "TapListener"}));
    // Changes are given per second and stored per ms: -255 becomes -0.255.
    engine.SetParticleProperty("t", "colorChange", json::array({0, 0, -255}));
    EXPECT_DOUBLE_EQ(engine.GetParticleType("t")->ccB, -0.255);

    engine.AttachParticleType("e", "t", 1, 1, 0);
    // The second attachment is refused, so the rate stays at 1 per second, stored as 0.001 per ms,
    // and not at 9.
    engine.AttachParticleType("e", "t", 9, 9, 0);
    EXPECT_TRUE(printed("!!! Sparkwell.AddParticleType(): PARTICLE TYPE 't' ALREADY ATTACHED TO EMITTER 'e'."));
    EXPECT_DOUBLE_EQ(engine.GetEmitter("e")->attachment("t")->emissionRate, 0.001);

    lines.clear();
    engine.ListEmitters();
    EXPECT_TRUE(printed("|-t'"));
    EXPECT_TRUE(printed("1 EMITTERS:"));

    engine.CleanUp();
    EXPECT_EQ(engine.CountEmitters(), 0);
    EXPECT_EQ(engine.CountParticles(), 0);
    EXPECT_EQ(engine.GetMaxParticles(), 0);
    EXPECT_EQ(engine.gSystemFrozen, 0);
}

TEST_F(VLParticles, RingStepsAndFacingAwayFromTheCentre) {
    ParticleProperties properties = sparks();
    properties.emissionShape = 2;
    properties.emissionRadius = 10;
    properties.emissionStep = 90;
    // With facing switched off the particles fly outwards from the ring's centre.
    properties.faceEmitter = false;
    properties.velocityStart = 1000;
    emitter(5, 1000, properties);
    // An odd angle on purpose: the expected directions are plain quarter turns, so the emitter's
    // rotation must not leak into them.
    engine.GetEmitter("e")->setRotation(33);
    engine.Update();
    engine.StartEmitter("e", true);
    update(1);
    // Steps of 90 degrees from the top: up, right, down, left, and up again for the fifth
    // particle.
    const double expected[][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int slot = 1; slot <= 5; ++slot) {
        const Particle* particle = engine.GetParticle(slot);
        ASSERT_NE(particle, nullptr);
        EXPECT_NEAR(particle->xSpeed, expected[slot - 1][0], 1e-9) << slot;
        EXPECT_NEAR(particle->ySpeed, expected[slot - 1][1], 1e-9) << slot;
    }
    // After the fifth particle the stored step has wrapped round to 0 and does not stand at 360.
    EXPECT_DOUBLE_EQ(engine.GetParticleType("t")->lastEmissionStep, 0);
}

TEST_F(VLParticles, BurstHalfwayThroughItsLifeDrawsHeadless) {
    auto renderer = platform::SdlRenderer::offscreen(480, 320);
    ASSERT_NE(renderer, nullptr);
    // The display takes the size of the offscreen picture, so (240, 160) is the middle of both.
    display.resize(480, 320);
    ParticleProperties properties = sparks();
    properties.velocityStart = 150;
    properties.velocityVariation = 60;
    properties.directionVariation = 360;
    properties.lifeTime = 1000;
    // A fade of 1 per second without delay, so after about half a second the particles are drawn
    // at roughly half strength.
    properties.fadeOutSpeed = -1;
    properties.fadeOutDelay = 0;
    properties.blendMode = "add";
    properties.colorStart = {255, 200, 80};
    properties.scaleStart = 0.8;
    properties.scaleVariation = 0.4;
    emitter(40, 1000, properties);
    engine.Update();
    engine.StartEmitter("e", true);
    for (int i = 0; i < 31; ++i) update(16);  // about 500 ms: half of the life
    EXPECT_EQ(engine.CountParticles(), 40);
    display.render(*renderer);
    // The picture goes beside the generated assets folder and is left there, so it can be looked
    // at after the run.
    const auto path = std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "particles-burst.png";
    ASSERT_TRUE(renderer->savePng(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    const std::uint32_t centre = renderer->pixelAt(240, 160);
    // The mask drops the top byte and compares the colour alone: the pixel must be black.
    EXPECT_EQ(centre & 0xFFFFFF, 0u) << "the burst has left its centre";
}

TEST_F(VLParticles, EdgesBounceKillOrLetParticlesFlyOn) {
    struct Case {
        bool bounceX, kill;
        const char* expectation;
    };
    // The first case has both bouncing and killing switched on, and bouncing wins.
    for (const Case& c : {Case{true, true, "bounces back"}, Case{false, true, "dies"}, Case{false, false, "flies on"}}) {
        SCOPED_TRACE(c.expectation);
        engine.CleanUp();
        ParticleProperties properties = sparks();
        properties.velocityStart = 1000;
        properties.directionStart = -90;  // to the left
        properties.bounceX = c.bounceX;
        properties.bounciness = 0.5;
        properties.killOutsideScreen = c.kill;
        // Left, top, right and bottom. The left edge at 230 is 10 from the birth place, so the
        // first step ends on the edge and the second goes 10 beyond it.
        properties.drawArea = std::array<double, 4>{230, 0, 480, 320};
        emitter(1, 1000, properties);
        engine.Update();
        engine.StartEmitter("e", true);
        for (int i = 0; i < 2; ++i) update(10);  // born at 240 moving left 1 unit/ms: x 230, then 220
        const Particle* particle = engine.GetParticle(1);
        if (c.bounceX) {
            ASSERT_NE(particle, nullptr);
            // The speed of -1 is reversed and halved by the bounciness, and the particle is put
            // back on the edge at 230.
            EXPECT_DOUBLE_EQ(particle->xSpeed, 0.5);
            EXPECT_DOUBLE_EQ(particle->x, 230);
        } else if (c.kill) {
            EXPECT_EQ(particle, nullptr);
        } else {
            ASSERT_NE(particle, nullptr);
            EXPECT_DOUBLE_EQ(particle->x, 220);
        }
    }
}

TEST_F(VLParticles, FadingAndScalingEndOrLoopAParticle) {
    ParticleProperties fading = sparks();
    fading.fadeOutDelay = 100;
    // -10 per second is -0.01 per ms, so the fade runs from 100 ms to 200 ms of age, far ahead of
    // the 10000 ms life.
    fading.fadeOutSpeed = -10;  // gone 100 ms after the fade begins
    fading.lifeTime = 10000;
    ParticleProperties floor = fading;
    // The fade stops at the floor, and a particle that cannot reach zero is not ended by fading.
    floor.alphaMin = 0.5;
    ParticleProperties looping = sparks();
    looping.scaleStart = 1;
    // Shrinks from 1 to 0 in 200 ms, about the length of this test. The loop then starts it again
    // near full size instead of ending it, hence the check for at least 0.9.
    looping.scaleOutSpeed = -5;
    looping.scaleLoop = true;
    looping.lifeTime = 10000;
    ParticleProperties capped = sparks();
    // Grows by 0.01 per ms and reaches the maximum of 2 after about 100 ms, where it stays.
    capped.scaleInSpeed = 10;
    capped.scaleMax = 2;
    engine.CreateEmitter("e", 240, 160);
    int index = 0;
    // Attached in this order with a count of one each, so the four types land in slots 1 to 4.
    for (const ParticleProperties& properties : {fading, floor, looping, capped}) {
        const std::string name = "t" + std::to_string(++index);
        engine.CreateParticleType(name, properties);
        engine.AttachParticleType("e", name, 1, 1000, 0);
    }
    engine.Update();
    engine.StartEmitter("e", true);
    for (int i = 0; i < 20; ++i) update(10);
    EXPECT_EQ(engine.GetParticle(1), nullptr) << "faded out before its life time";
    ASSERT_NE(engine.GetParticle(2), nullptr) << "the alpha floor keeps it";
    EXPECT_DOUBLE_EQ(engine.GetParticle(2)->alfa, 0.5);
    ASSERT_NE(engine.GetParticle(3), nullptr) << "the scale loop keeps it";
    EXPECT_GE(engine.GetParticle(3)->scale, 0.9);
    ASSERT_NE(engine.GetParticle(4), nullptr);
    EXPECT_DOUBLE_EQ(engine.GetParticle(4)->scale, 2);
    EXPECT_DOUBLE_EQ(engine.GetParticle(4)->object->xScale(), 2);
}

TEST_F(VLParticles, CustomShapeChainsItsSegmentsAndPlacesParticlesOnThem) {
    engine.CreateEmitter("e", 100, 100);
    // The list is read in pairs of length and angle, and the odd 7 at the end has no partner and
    // is dropped. The first segment runs 40 to the right, so the second begins at x 40, turned by
    // 90.
    engine.DefineEmissionShape("e", {40, 0, 40, 90, 7}, false, true);
    const auto& segments = engine.GetEmitter("e")->Shape->Segments;
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_DOUBLE_EQ(segments[1]->x(), 40);
    EXPECT_DOUBLE_EQ(segments[1]->rotation(), 90);
    engine.CreateParticleType("t", sparks());
    engine.AttachParticleType("e", "t", 20, 1000, 0);
    engine.Update();
    engine.StartEmitter("e", true);
    update(1);
    for (int slot = 1; slot <= 20; ++slot) {
        const Particle* particle = engine.GetParticle(slot);
        ASSERT_NE(particle, nullptr);
        // Corners only: the start of the first segment (the emitter) or of the second, 40 to the right.
        EXPECT_NEAR(particle->y, 100, 1e-9);
        // Both corners lie at y 100, and a particle anywhere between them would fail. The random
        // choice of corner is left open.
        EXPECT_TRUE(std::abs(particle->x - 100) < 1e-9 || std::abs(particle->x - 140) < 1e-9) << particle->x;
    }
}

TEST_F(VLParticles, EmittersFollowTheirTargetThroughGroups) {
    auto holder = display.newGroup();
    holder->setPosition(50, 20);
    // The target sits in a moved group, so its own (10, 10) is not its place on the screen.
    auto target = display.newRect(holder.get(), 10, 10, 4, 4);
    target->setRotation(30);
    emitter(10, 100000, sparks());
    engine.SetEmitterTarget("e", target, true, 180, 5, 0);
    engine.StartEmitter("e");
    engine.Update();
    auto group = engine.GetEmitter("e");
    // Group 50 + target 10 + offset 5 gives 65, and vertically 20 + 10 + 0 gives 30. The rotation
    // is the target's 30 plus the offset of 180.
    EXPECT_DOUBLE_EQ(group->x(), 65);
    EXPECT_DOUBLE_EQ(group->y(), 30);
    EXPECT_DOUBLE_EQ(group->rotation(), 210);
    // A null target ends the following and switches the rotation link off.
    engine.SetEmitterTarget("e", nullptr);
    EXPECT_FALSE(group->followRotation);
    EXPECT_DOUBLE_EQ(group->followXOff, 5) << "the offsets stay";
}

TEST_F(VLParticles, DetachingAndDeletingTypesLeaveTheEmitters) {
    emitter(10, 1000, sparks());
    engine.CreateEmitter("e2", 0, 0);
    engine.AttachParticleType("e2", "t", 10, 1000, 0);
    engine.StartEmitter("e2");
    engine.DeleteParticleType("t");
    // One deletion detaches the type from both emitters, the started one and the one at rest.
    EXPECT_TRUE(engine.GetEmitter("e")->PTypeSettings.empty());
    EXPECT_TRUE(engine.GetEmitter("e2")->PTypeSettings.empty());
    EXPECT_TRUE(*engine.EmitterIsActive("e2")) << "not stopped by the deletion";
    engine.Update();
    // The run ends in the next update, which finds nothing left to emit.
    EXPECT_FALSE(*engine.EmitterIsActive("e2")) << "with nothing attached its run ends";

    engine.CreateParticleType("a", sparks());
    engine.CreateParticleType("b", sparks());
    engine.AttachParticleType("e", "a", 1, 1, 0);
    engine.AttachParticleType("e", "b", 1, 1, 0);
    engine.SetEmitterSound("e", platform::SoundHandle{1, 1}, 100, true);
    // With no play options given, the channel is set to 1.
    EXPECT_EQ(engine.GetEmitter("e")->SoundProperties.channel, 1);
    engine.StartEmitter("e");
    engine.EnableDebug(true);
    // An empty type name means all attached types. Emptied this way the emitter is also stopped,
    // and its sound, delay and auto-stop flag are cleared.
    engine.DetachParticleTypes("e", "");
    EXPECT_TRUE(printed("--> Sparkwell.RemoveParticleType(): REMOVED 2 PARTICLE TYPE(S) FROM EMITTER 'e'."));
    auto group = engine.GetEmitter("e");
    EXPECT_FALSE(group->active);
    EXPECT_FALSE(group->Sound.has_value());
    EXPECT_FALSE(group->soundAutoStop);
    EXPECT_DOUBLE_EQ(group->soundDelay, 0);
}

TEST_F(VLParticles, ADeletedTypeIsLetGoByLiveParticlesAndFreeSlotsAlike) {
    // Slots freed by deaths keep their last type for the next particle; a
    // deletion must still free the record, also with other types about.
    ParticleProperties properties = sparks();
    properties.lifeTime = 100;
    emitter(60, 100000, properties);
    engine.CreateParticleType("other", sparks());
    engine.AttachParticleType("e", "other", 30, 100000, 0);
    engine.Update();
    engine.StartEmitter("e");
    for (int i = 0; i < 20; ++i) update(16);
    ASSERT_GT(engine.CountParticles(), 0);
    // A weak pointer watches the record without keeping it alive, so expiry proves that no slot,
    // live or free, still holds it.
    const std::weak_ptr<vl::ParticleType> deleted = engine.GetParticleType("t");
    engine.DeleteParticleType("t");
    EXPECT_TRUE(deleted.expired());
    // The deletion took the live particles of that type with it, and those of the other type stay
    // where they were.
    for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) {
        if (const Particle* particle = engine.GetParticle(slot)) {
            EXPECT_EQ(particle->typeName(), "other");
        }
    }
    for (int i = 0; i < 20; ++i) update(16);
    EXPECT_GT(engine.CountParticles(), 0) << "the other type goes on in the freed slots";
}

TEST_F(VLParticles, OwnAlphaBoundsAndEmitterLooksSitBesideTheDefaultsInOnePass) {
    // Particles with the default bounds and emitter looks take a shorter
    // way through the update than the others; in one pass both are right.
    ParticleProperties free = sparks();
    free.velocityStart = 60, free.directionStart = 90, free.lifeTime = 10000;
    ParticleProperties bounded = free;
    // Everything but the upper alpha bound is the same, so a difference between the two comes from
    // that bound alone.
    bounded.alphaMax = 0.5;
    engine.CreateEmitter("e", 100, 100);
    engine.CreateEmitter("big", 100, 200);
    engine.SetEmitterScale("big", 2);
    // Set on the emitter itself: the particle's own alpha stays 1 and just the drawn value becomes
    // 0.4.
    engine.GetEmitter("big")->setAlpha(0.4);
    engine.CreateParticleType("free", free);
    engine.CreateParticleType("bounded", bounded);
    engine.AttachParticleType("e", "free", 1, 100000, 0);
    engine.AttachParticleType("e", "bounded", 1, 100000, 0);
    engine.AttachParticleType("big", "free", 1, 100000, 0);
    engine.Update();
    engine.StartEmitter("e", true);
    engine.StartEmitter("big", true);
    for (int i = 0; i < 3; ++i) update(16);
    struct Case {
        const char* type;
        double y, alfa, shown, scale, x;
    };
    // 60 per second is 0.06 per ms, and three updates of 16 ms make 48 ms, so the particle travels
    // 2.88. Under the emitter scaled by 2 the image travels twice that, 5.76, and is drawn at
    // double size.
    const Case cases[] = {
        {"free", 100, 1, 1, 1, 100 + 48 * 0.06},
        {"bounded", 100, 0.5, 0.5, 1, 100 + 48 * 0.06},
        {"free", 200, 1, 0.4, 2, 100 + 48 * 0.06 * 2},
    };
    for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) if (const Particle* p = engine.GetParticle(slot)) printf("DBG %d %s %f %f %f %f %f\n", slot, p->typeName().c_str(), p->x, p->y, p->alfa, p->object->alpha(), p->object->xScale());
    ASSERT_EQ(engine.CountParticles(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.y));
        int at = 0;  // GetParticle's record is a snapshot: the slot is kept
        for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) {
            const Particle* p = engine.GetParticle(slot);
            // Two of the three particles share the type "free". They move sideways only, so y
            // tells their emitters apart.
            if (p != nullptr && p->typeName() == c.type && std::abs(p->y - c.y) < 1) at = slot;
        }
        const Particle* found = engine.GetParticle(at);
        ASSERT_NE(found, nullptr);
        EXPECT_DOUBLE_EQ(found->alfa, c.alfa);
        EXPECT_DOUBLE_EQ(found->object->alpha(), c.shown);
        EXPECT_DOUBLE_EQ(found->object->xScale(), c.scale);
        EXPECT_NEAR(found->object->x(), c.x, 1e-9);
    }
}

TEST_F(VLParticles, SpriteSetsWithoutAFacilityPrintTheNoticeAndSpendTheirParticles) {
    ParticleProperties properties;
    // A set is given but no facility to draw it, which is the state under test; the value behind
    // the pointer plays no part.
    properties.SpriteSet = std::make_shared<int>(1);
    emitter(2, 1000, properties);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    EXPECT_EQ(engine.CountParticles(), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "!!! Sparkwell.Update(): SPRITE API NOT SET! USE UseSpriteAPI() TO SET A REFERENCE!"),
              2);
    // The particles that could not be made count as emitted, so the run ends and does not print
    // the notice again in later updates.
    EXPECT_FALSE(*engine.EmitterIsActive("e"));
    engine.UseSpriteAPI(nullptr);
    EXPECT_TRUE(printed("--> Sparkwell.UseSpriteAPI() - SPRITE API NOT FOUND!"));
}

TEST_F(VLParticles, TimeScaleStretchesMotionButNotLife) {
    ParticleProperties properties = sparks();
    properties.velocityStart = 1000;
    properties.lifeTime = 100;
    emitter(1, 1000, properties);
    engine.Update();
    engine.StartEmitter("e", true);
    engine.timeScale = 0;
    // The scaled step would be 0, and the engine raises it to its minimum of 1 ms: y goes from 160
    // to 159.
    update(10);
    ASSERT_NE(engine.GetParticle(1), nullptr);
    EXPECT_DOUBLE_EQ(engine.GetParticle(1)->y, 159) << "a step of 0 moves by 1 ms";
    engine.timeScale = 2;
    // 10 ms at scale 2 count as 20, which takes y from 159 to 139.
    update(10);
    EXPECT_DOUBLE_EQ(engine.GetParticle(1)->y, 139);
    // The particle was born in the first update, so it is now 10 + 95 = 105 ms old on the unscaled
    // clock, past its 100.
    update(95);
    EXPECT_EQ(engine.GetParticle(1), nullptr) << "its life runs on the engine clock";
}

TEST_F(VLParticles, ColourChangeTintsOnTheZeroTo255Scale) {
    ParticleProperties properties = sparks();
    properties.colorStart = {255, 128, 255};
    properties.lifeTime = 100000;
    emitter(1, 1000, properties);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    // The tint belongs to images and not to display objects in general, hence the cast.
    auto image = std::dynamic_pointer_cast<platform::Image>(engine.GetParticle(1)->object);
    ASSERT_NE(image, nullptr);
    // Colours are given from 0 to 255 while the image's tint runs from 0 to 1.
    EXPECT_NEAR(image->tint().g, 128.0 / 255, 1e-6);
    // Set on the type after the birth; the live particle follows the change.
    engine.SetParticleProperty("t", "colorChange", json::array({0, 0, -255}));
    update(500);
    // -0.255 per ms over 500 ms takes 127.5 from 255. Another 1000 ms would go below zero, so the
    // value is held at 0.
    EXPECT_NEAR(engine.GetParticle(1)->currColor[2], 127.5, 1e-9);
    update(1000);
    EXPECT_DOUBLE_EQ(engine.GetParticle(1)->currColor[2], 0);
    EXPECT_FLOAT_EQ(image->tint().b, 0);
}

TEST(VLParticlesPhysics, PhysicsParticlesGetABodyThatFieldsDriveAndDeathRemoves) {
    platform::Runtime runtime;
    // The same late start as in the fixture, which this test cannot use because its engine has no
    // physics world.
    runtime.virtualClock()->setMs(1000);
    platform::Random random{5};
    platform::Display display{runtime, PV_GENERATED_ASSETS_DIR};
    platform::PhysicsWorld world{runtime};
    Context context{ContextPlatform{&runtime, nullptr, nullptr, &random}};
    vl::VLParticles engine{context, VLParticlesParams{&display, nullptr, &world, [](const std::string&) {}}};

    ParticleProperties properties;
    properties.ImageSheet = display.newImageSheet("Particles/particles-sheet.json");
    properties.frames = std::vector<std::string>{"spark"};
    properties.velocityStart = 60;
    properties.lifeTime = 100;
    platform::BodyDef body;
    platform::FixtureDef fixture;
    fixture.shape = platform::CircleShape{4};
    body.fixtures.push_back(fixture);
    // Giving a body definition is what turns the type's particles into physics particles; the JSON
    // properties are then applied to the body.
    properties.PhysicsMaterial = body;
    properties.PhysicsProperties = json{{"gravityScale", 0.0}};
    engine.CreateEmitter("e", 240, 160);
    engine.CreateParticleType("t", properties);
    engine.AttachParticleType("e", "t", 1, 1000, 0);
    // A stream field sets the speed outright, so the upward start of 60 must not show in the
    // result.
    engine.CreateFXField("stream", 4, 240, 160, 100, 50);
    engine.GetFXField("stream")->setRotation(90);
    engine.Update();
    engine.StartEmitter("e", true);
    runtime.virtualClock()->setMs(1016);
    engine.Update();

    const Particle* particle = engine.GetParticle(1);
    ASSERT_NE(particle, nullptr);
    ASSERT_TRUE(particle->isPhysicsParticle);
    EXPECT_EQ(world.bodyCount(), 1u);
    // The field's 0.1 per ms reaches the body as 100 per second.
    EXPECT_NEAR(world.linearVelocity(particle->body).x, 100, 1e-3);
    EXPECT_NEAR(world.linearVelocity(particle->body).y, 0, 1e-3);
    EXPECT_DOUBLE_EQ(world.gravityScale(particle->body), 0);
    // Born at 1016 with a life of 100, the particle is overdue at 1200, and its body must leave
    // the world with it.
    runtime.virtualClock()->setMs(1200);
    engine.Update();
    EXPECT_EQ(engine.GetParticle(1), nullptr);
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(VLParticles, ListenersMayDeleteFieldsAndParticlesInsideTheUpdate) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 50;
    emitter(3, 1000, properties);
    // Both fields cover the birth place, so a particle can meet both of them within one update.
    engine.CreateFXField("gone", 4, 240, 160, 100, 30);
    engine.CreateFXField("clear", 7, 240, 160, 1, 30);
    // Deletes the field while the engine is still working on it for the particle that has just
    // entered.
    engine.AddFXListener("gone", [&](const FXFieldEvent&) { engine.DeleteFXField("gone"); });
    engine.AddFXListener("clear", [&](const FXFieldEvent& event) { engine.DeleteParticle(event.particleIndex); });
    int kills = 0;
    engine.SetEmitterListener("e", [&](const platform::Event&) {
        ++kills;
        // Wipes emitters, particles and fields while the engine is in the middle of reporting a
        // death.
        engine.CleanUp();
    });
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    EXPECT_EQ(engine.GetFXField("gone"), nullptr);
    // Particle 1 deletes the first field and ends its own field step there, so it does not reach
    // the second. Particles 2 and 3 find just the second field and are deleted by its listener.
    EXPECT_NE(engine.GetParticle(1), nullptr) << "its field step ended with the field it was in";
    EXPECT_EQ(engine.GetParticle(2), nullptr) << "removed by the second field's listener";
    EXPECT_EQ(engine.GetParticle(3), nullptr);

    // The kill listener wipes the engine in the middle of the particle pass.
    update(100);
    // Particle 1 was the last one left. The two removed with DeleteParticle sent no kill event.
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(engine.CountEmitters(), 0);
    EXPECT_EQ(engine.GetParticle(1), nullptr);
}

TEST_F(VLParticles, AReusedImageGoesAboveWhatWasAddedSinceAsANewOneWould) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 100;
    emitter(100, 100000, properties);  // about ten alive, their images reused
    engine.Update();
    engine.StartEmitter("e");
    for (int i = 0; i < 30; ++i) update(16);
    platform::Group& layer = *display.defaultLayer();
    // A null group places the rectangle in the default layer, where the particles' images are as
    // well.
    auto cover = display.newRect(nullptr, 240, 160, 50, 50);
    for (int i = 0; i < 10; ++i) update(16);  // every live particle was born after the cover
    int checked = 0;
    for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) {
        const auto* particle = engine.GetParticle(slot);
        if (particle == nullptr) continue;
        // A higher index is drawn later and so lies above. An image reused at its old place would
        // still be under the cover.
        EXPECT_GT(layer.indexOf(particle->object.get()), layer.indexOf(cover.get())) << "slot " << slot;
        ++checked;
    }
    // Guards against passing without having compared anything.
    EXPECT_GE(checked, 5);
}

// Two lives on one emitter free slots out of the order of their births, so
// reused images come from anywhere in the group.
TEST_F(VLParticles, EachImageIsDrawnAboveThoseOfParticlesBornBeforeIt) {
    ParticleProperties brief = sparks();
    brief.lifeTime = 50;
    ParticleProperties lasting = sparks();
    lasting.lifeTime = 130;
    // Births of 300 and 200 per second with lives of 50 and 130 ms give several births and deaths
    // in each frame.
    emitter(300, 100000, brief);
    engine.CreateParticleType("lasting", lasting);
    engine.AttachParticleType("e", "lasting", 200, 100000, 0);
    engine.Update();
    engine.StartEmitter("e");
    const platform::Group& layer = *display.defaultLayer();
    for (int frame = 0; frame < 40; ++frame) {
        update(16);
        std::vector<std::pair<int, double>> placeAndBirth;
        for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) {
            const Particle* particle = engine.GetParticle(slot);
            if (particle == nullptr) continue;
            const int place = layer.indexOf(particle->object.get());
            // Places count from 1, so a place above 0 means that the image is in the layer.
            ASSERT_GT(place, 0) << "slot " << slot << " is drawn";
            // The time of birth is not read from the particle but worked out from its end and its
            // type's life.
            placeAndBirth.emplace_back(place, particle->killTime - particle->PType->lifeTime);
        }
        std::sort(placeAndBirth.begin(), placeAndBirth.end());
        for (size_t n = 1; n < placeAndBirth.size(); ++n) {
            // Equal times are allowed, because particles born in the same update share one birth
            // time.
            ASSERT_LE(placeAndBirth[n - 1].second, placeAndBirth[n].second)
                << "frame " << frame << ": an older particle is drawn above a newer one at place " << placeAndBirth[n].first;
        }
        // By the last frame enough particles must be alive for the comparison to mean something.
        if (frame == 39) {
            EXPECT_GE(placeAndBirth.size(), 8u);
        }
    }
}

TEST_F(VLParticles, ClearingManyParticlesRemovesAndFinalizesTheirImagesOnly) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 100000;
    emitter(3000, 1000, properties);  // a burst of 3,000
    // One rectangle goes in before the burst and one after it, so the images to be removed lie
    // between two objects that must stay.
    auto below = display.newRect(nullptr, 10, 10, 5, 5);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    auto above = display.newRect(nullptr, 20, 20, 5, 5);
    ASSERT_EQ(engine.CountParticles(), 3000);
    int finalized = 0;
    for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) {
        // Every slot up to the maximum is alive after this burst, so the result is used without a
        // null check.
        engine.GetParticle(slot)->object->addFinalizeListener([&finalized](platform::DisplayObject&) { ++finalized; });
    }
    const int others = display.defaultLayer()->numChildren() - 3000;
    engine.ClearParticles();
    // One call per image: none is missed and none is finalised twice.
    EXPECT_EQ(finalized, 3000);
    EXPECT_EQ(engine.GetParticle(1), nullptr);
    EXPECT_EQ(display.defaultLayer()->numChildren(), others);
    EXPECT_LT(display.defaultLayer()->indexOf(below.get()), display.defaultLayer()->indexOf(above.get()));
}

TEST_F(VLParticles, SteadyEmissionAllocatesNothing) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 200;
    // Takes just 0.1 of the alpha over the 200 ms life, so the particles die of age and not of
    // fading.
    properties.fadeOutSpeed = -0.5;
    properties.drawArea = std::array<double, 4>{-1000, -1000, 2000, 2000};
    // 500 per second with a life of 0.2 s keeps about a hundred alive. The huge duration keeps the
    // run from ending during the measurement.
    emitter(500, 1e9, properties);  // about a hundred alive, dying and born every frame
    engine.Update();
    engine.StartEmitter("e");
    // Lets the engine create the slots and images it needs; the measured 60 updates then have to
    // live off reuse.
    for (int i = 0; i < 60; ++i) update(16);
    const long before = testsupport::allocations();
    for (int i = 0; i < 60; ++i) update(16);
    EXPECT_EQ(testsupport::allocations() - before, 0);
    // Shows that the engine was busy, since an idle one would allocate nothing too.
    EXPECT_GT(engine.CountParticles(), 50);
}

namespace {

// The numbers and images of every live particle after `frames` updates of a
// scene with five types (one moving plainly, bouncing and fading, one that
// speeds up and turns along its path, tinted, a text one, and plain ones
// whose scale and alpha loop or never go out), and two of the kinds the game
// throws (never checked at the edges and tinted at birth: one growing to its
// maximum and fading, one shrinking away), thrown in turn by an emitter in a
// moved group, optionally beside a force field too far away to reach them.
std::vector<double> sceneAfter(int frames, bool distantField) {
    platform::Runtime runtime;
    // A fixed seed in a new engine per call gives two calls the same random numbers, without which
    // their results could not be compared.
    platform::Random random{11};
    platform::Display display{runtime, PV_GENERATED_ASSETS_DIR};
    Context context{ContextPlatform{&runtime, nullptr, nullptr, &random}};
    vl::VLParticles engine{context, VLParticlesParams{&display, nullptr, nullptr, [](const std::string&) {}}};
    runtime.virtualClock()->setMs(1000);
    ParticleProperties plain;
    plain.ImageSheet = display.newImageSheet("Particles/particles-sheet.json");
    plain.frames = std::vector<std::string>{"pickup_particle", "spark"};
    plain.velocityStart = 200, plain.velocityVariation = 100, plain.directionVariation = 360;
    plain.weight = 0.2, plain.rotationChange = 90, plain.scaleInSpeed = 0.5, plain.scaleMax = 1.3;
    plain.fadeOutSpeed = -1, plain.fadeOutDelay = 300, plain.alphaMinVariation = 0.2, plain.lifeTime = 900;
    plain.bounceX = plain.bounceY = true, plain.drawArea = std::array<double, 4>{200, 120, 280, 200};
    // The variants are copied from an earlier one and changed, so an edit to the plain type
    // carries over into the types built on it.
    ParticleProperties turning = plain;
    turning.velocityChange = 0.5, turning.autoOrientation = true, turning.bounceX = turning.bounceY = false;
    turning.colorChange = std::array<double, 3>{-100, 50, 0}, turning.scaleOutSpeed = -0.5;
    ParticleProperties text = plain;
    text.ImageSheet = nullptr, text.frames.reset(), text.text = "+";
    // Texts live on: a text's death takes it out of the group, and the other
    // particles there would be followed the long way in the pass after.
    text.fadeOutSpeed = 0, text.lifeTime = 1e9;
    // These two have the default alpha bounds, which the update takes a shorter way for.
    ParticleProperties looping = plain;
    looping.scaleOutSpeed = -0.8, looping.scaleOutDelay = 200, looping.scaleLoop = true, looping.fadeLoop = true;
    looping.alphaMinVariation = 0;
    ParticleProperties steady = plain;
    steady.fadeOutSpeed = 0, steady.bounceX = steady.bounceY = false, steady.alphaMinVariation = 0;
    ParticleProperties puff = plain;
    puff.killOutsideScreen = false, puff.bounceX = puff.bounceY = false, puff.alphaMinVariation = 0;
    puff.scaleStart = 0.3, puff.scaleVariation = 0.3, puff.scaleInSpeed = 1, puff.scaleMax = 2;
    puff.fadeOutDelay = 200, puff.fadeOutSpeed = -0.8, puff.colorStart = {0, 237, 255};
    ParticleProperties spark = puff;
    spark.scaleStart = 1, spark.scaleVariation = -0.2, spark.scaleInSpeed = 0, spark.scaleMax = 0;
    spark.scaleOutSpeed = -2.2, spark.fadeOutSpeed = 0, spark.lifeTime = 400, spark.colorStart = {255, 240, 0};
    auto moved = platform::Group::create();
    // The shift of (30, -20) puts the emitter's (210, 180) at (240, 160) on the screen, the middle
    // of the plain type's draw area.
    moved->setPosition(30, -20);
    display.defaultLayer()->insert(moved);
    engine.CreateEmitter("e", 210, 180);
    moved->insert(engine.GetEmitter("e"));
    engine.CreateParticleType("plain", plain);
    engine.CreateParticleType("turning", turning);
    engine.CreateParticleType("text", text);
    engine.CreateParticleType("looping", looping);
    engine.CreateParticleType("steady", steady);
    engine.CreateParticleType("puff", puff);
    engine.CreateParticleType("spark", spark);
    engine.AttachParticleType("e", "plain", 120, 1e9, 0);
    engine.AttachParticleType("e", "turning", 60, 1e9, 0);
    engine.AttachParticleType("e", "text", 30, 1e9, 0);
    engine.AttachParticleType("e", "looping", 300, 1e9, 0);  // runs of neighbours of one type
    engine.AttachParticleType("e", "steady", 300, 1e9, 0);
    engine.AttachParticleType("e", "puff", 300, 1e9, 0);
    engine.AttachParticleType("e", "spark", 300, 1e9, 0);
    // Reaches 10 units around a far corner, so it changes the way the engine goes through the
    // particles but not their values.
    if (distantField) engine.CreateFXField("far", 0, 5000, 5000, 1, 10);
    engine.Update();
    engine.StartEmitter("e");
    for (int i = 0; i < frames; ++i) {
        runtime.virtualClock()->setMs(runtime.nowMs() + 16);
        engine.Update();
    }
    // The number of particles comes first, then 15 values for each live slot, so a particle
    // missing in one run shows as well as a differing number.
    std::vector<double> seen{static_cast<double>(engine.CountParticles())};
    for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) {
        const Particle* p = engine.GetParticle(slot);
        if (p == nullptr) continue;
        const platform::DisplayObject& image = *p->object;
        seen.insert(seen.end(), {static_cast<double>(slot), p->x, p->y, p->rotation, p->xSpeed, p->ySpeed, p->alfa,
                                 p->scale, p->currColor[0], p->currColor[1], image.x(), image.y(), image.rotation(),
                                 image.xScale(), image.alpha()});
    }
    return seen;
}

}  // namespace

TEST(VLParticlesPasses, AFieldOutOfReachChangesNoParticle) {
    // With a field the engine steps every particle before writing any image;
    // without one it does both in one visit. The results are the same.
    const std::vector<double> alone = sceneAfter(90, false);
    // More than 100 values means at least seven particles, so the comparison does not pass on an
    // almost empty scene.
    EXPECT_GT(alone.size(), 100u);
    // Compared exactly and not within a tolerance: both ways must do the same arithmetic.
    EXPECT_EQ(sceneAfter(90, true), alone);
}

TEST_F(VLParticles, AKillListenerMayDeleteAParticleDueToDieAfterIt) {
    ParticleProperties properties = sparks();
    properties.lifeTime = 100;
    emitter(3, 1000, properties);
    std::vector<int> killed;
    engine.SetEmitterListener("e", [&](const platform::Event& event) {
        killed.push_back(event.data["particleIndex"].get<int>());
        // All three are due in this same update. The third is deleted before its turn, so it must
        // neither be reported nor be removed twice.
        if (killed.size() == 1) engine.DeleteParticle(3);
    });
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    for (int slot = 1; slot <= engine.GetMaxParticles(); ++slot) if (const Particle* p = engine.GetParticle(slot)) printf("DBG %d %s %f %f %f %f %f\n", slot, p->typeName().c_str(), p->x, p->y, p->alfa, p->object->alpha(), p->object->xScale());
    ASSERT_EQ(engine.CountParticles(), 3);
    update(120);
    EXPECT_EQ(killed, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine.GetParticle(3), nullptr);
    // One more update shows that the interrupted round of deaths left nothing behind.
    update(16);
    EXPECT_EQ(engine.CountParticles(), 0);
}

TEST_F(VLParticles, AnImagesWrittenValuesShareOneCacheLine) {
    ParticleProperties properties = sparks();
    emitter(3000, 1000, properties);
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    ASSERT_EQ(engine.CountParticles(), 3000);
    // Dividing an address by 64 gives the number of its cache line, so equal results mean the same
    // line.
    auto line = [](const double* value) { return reinterpret_cast<std::uintptr_t>(value) / 64; };
    // Steps of 97 sample about thirty images spread over the 3,000.
    for (int slot = 1; slot <= engine.GetMaxParticles(); slot += 97) {
        platform::DisplayObject& image = *engine.GetParticle(slot)->object;
        EXPECT_EQ(line(image.valueSlot(platform::Property::X)), line(image.valueSlot(platform::Property::YScale)))
            << "slot " << slot;
    }
}

TEST_F(VLParticles, TheEdgesAreCheckedInTheGroupAnImageIsInNow) {
    // The particle stays at (240, 160) in its group; the group `far` lies
    // outside the draw area. However the image gets there, it dies on the
    // first update after.
    struct Case {
        const char* route;
        std::function<void(platform::DisplayObject& image, platform::Group& far)> moveAway;
    };
    auto far = platform::Group::create();
    // Puts a particle standing at 240 in its group at 5240 on the screen, far outside the draw
    // area.
    far->setPosition(5000, 0);
    display.defaultLayer()->insert(far);
    const std::vector<Case> cases{
        {"moved there", [](platform::DisplayObject& image, platform::Group& to) { to.insert(image.shared_from_this()); }},
        {"removed, then inserted after an update",
         [this](platform::DisplayObject& image, platform::Group& to) {
             image.removeSelf();
             // The update in between runs while the image has no group, and the particle has to
             // survive it for the later move to be tested.
             update(16);
             to.insert(image.shared_from_this());
         }},
        {"its group cleared, then inserted",
         [](platform::DisplayObject& image, platform::Group& to) {
             // Holds the image through the clearing of its group, so that it can be inserted again
             // afterwards.
             auto keep = image.shared_from_this();
             image.parent()->removeAll();
             to.insert(keep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        engine.CleanUp();
        auto home = platform::Group::create();
        display.defaultLayer()->insert(home);
        ParticleProperties properties = sparks();
        properties.killOutsideScreen = true;
        properties.lifeTime = 100000;
        properties.drawArea = std::array<double, 4>{0, 0, 480, 320};
        emitter(1, 1000, properties);
        // Images go to the group of their emitter, so this makes home the group the particle
        // starts in.
        home->insert(engine.GetEmitter("e"));
        engine.Update();
        engine.StartEmitter("e", true);
        // Lets the engine check the image several times in its first group, so a place remembered
        // from there would show after the move.
        for (int i = 0; i < 3; ++i) update(16);
        const Particle* particle = engine.GetParticle(1);
        ASSERT_NE(particle, nullptr);
        c.moveAway(*particle->object, *far);
        update(16);
        EXPECT_EQ(engine.GetParticle(1), nullptr);
        // The next round builds a home of its own, so the old one is taken out of the layer.
        home->removeSelf();
    }
}

TEST_F(VLParticles, ATypeWhoseDrawAreaWasTakenAwayKeepsToTheScreen) {
    ParticleProperties properties = sparks();
    properties.killOutsideScreen = true;
    properties.velocityStart = 1000;
    properties.directionStart = 90;  // to the right, off the screen in a few frames
    properties.lifeTime = 100000;
    properties.drawArea = std::array<double, 4>{-1e6, -1e6, 1e6, 1e6};
    emitter(1, 1000, properties);
    // Changes the type after its creation, behind any values the engine may have worked out from
    // the area then.
    engine.GetParticleType("t")->drawArea.reset();  // a caller takes the area away
    engine.Update();
    engine.StartEmitter("e", true);
    update(16);
    ASSERT_NE(engine.GetParticle(1), nullptr);
    // 16 units per update to the right; the limit of 100 updates ends the test should the particle
    // never be removed.
    for (int i = 0; i < 100 && engine.GetParticle(1) != nullptr; ++i) update(16);
    const Particle* particle = engine.GetParticle(1);
    // The message is evaluated only when the check fails, which means that the pointer is not
    // null, so reading x is allowed there.
    EXPECT_EQ(particle, nullptr) << "still alive at x " << particle->x;
}

TEST_F(VLParticles, TheDrawAreaIsCheckedInScreenPlacesThroughEveryKindOfGroupTransform) {
    // A resting particle at (240, 160) in its group, against the screen's area.
    struct Case {
        const char* name;
        std::function<void(platform::Group&)> place;
        bool alive;
    };
    // For the particle at (240, 160): the first move gives x 540 and the second (40, 260). Scaling
    // gives 240 * 2.5 = 600, and the quarter turn gives (-160, 240).
    const std::vector<Case> cases{
        {"untouched", [](platform::Group&) {}, true},
        {"moved right off the screen", [](platform::Group& g) { g.setPosition(300, 0); }, false},
        {"moved within the screen", [](platform::Group& g) { g.setPosition(-200, 100); }, true},
        {"scaled past the right edge", [](platform::Group& g) { g.setXScale(2.5); }, false},
        {"turned a quarter, to the left of the screen", [](platform::Group& g) { g.setRotation(90); }, false},
    };
    ParticleProperties resting = sparks();
    resting.killOutsideScreen = true;
    resting.lifeTime = 100000;
    resting.drawArea = std::array<double, 4>{0, 0, 480, 320};
    // Created once and attached again to a new emitter in each case.
    engine.CreateParticleType("resting", resting);
    for (const Case& c : cases) {
        auto group = platform::Group::create();
        display.defaultLayer()->insert(group);
        c.place(*group);
        engine.CreateEmitter("e", 240, 160);
        // Done before the start, so the particle is born inside the transformed group.
        group->insert(engine.GetEmitter("e"));
        engine.AttachParticleType("e", "resting", 1, 1000, 0);
        engine.Update();
        engine.StartEmitter("e", true);
        update(16);
        update(16);
        EXPECT_EQ(engine.GetParticle(1) != nullptr, c.alive) << c.name;
        // Clears away the particle, the emitter and the group but keeps the type, which the next
        // case attaches again.
        engine.ClearParticles();
        engine.DeleteEmitter("e");
        group->removeSelf();
    }
}

TEST_F(VLParticles, AnImageOutOfEveryGroupIsCheckedWhereItStandsWhateverWasCheckedBefore) {
    // Slot 1 leaves its group; slot 2 lives in a group far to the right (its
    // area is wide). The group checked last in one update must not place
    // slot 1 in the next.
    auto farGroup = platform::Group::create();
    // The particle of b stands at 1240 on the screen, outside the narrow area of the other type
    // but inside its own wide one.
    farGroup->setPosition(1000, 0);
    display.defaultLayer()->insert(farGroup);
    ParticleProperties near = sparks();
    near.killOutsideScreen = true;
    near.lifeTime = 100000;
    near.drawArea = std::array<double, 4>{0, 0, 480, 320};
    ParticleProperties wide = near;
    wide.drawArea = std::array<double, 4>{-1e6, -1e6, 1e6, 1e6};
    engine.CreateEmitter("a", 240, 160);
    engine.CreateEmitter("b", 240, 160);
    farGroup->insert(engine.GetEmitter("b"));
    engine.CreateParticleType("near", near);
    engine.CreateParticleType("wide", wide);
    engine.AttachParticleType("a", "near", 1, 1000, 0);
    engine.AttachParticleType("b", "wide", 1, 1000, 0);
    engine.Update();
    // The starting order decides the slots: a's particle takes slot 1 and b's slot 2, which the
    // two asserts below confirm.
    engine.StartEmitter("a", true);
    engine.StartEmitter("b", true);
    update(16);
    ASSERT_EQ(engine.GetParticle(1)->typeName(), "near");
    ASSERT_EQ(engine.GetParticle(2)->typeName(), "wide");
    // Takes away the image's group while the particle itself lives on.
    engine.GetParticle(1)->object->removeSelf();
    update(16);
    // The update before this one ended with a check in the far group. Were that group used again
    // for slot 1, its particle would count as standing at 1240 and die.
    update(16);
    EXPECT_NE(engine.GetParticle(1), nullptr) << "at (240, 160) with no group: inside the area";
    EXPECT_NE(engine.GetParticle(2), nullptr);
}
