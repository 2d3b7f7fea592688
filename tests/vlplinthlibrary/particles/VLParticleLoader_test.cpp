// Tests of the emitter loader: reading descriptions, the asset prefix and
// colour overrides, the "stopped" and "ended" events of the duration and
// lifespan timers through start, stop, pause and resume, completion, and
// descriptions that cannot give an emitter. Time runs on the virtual clock.
#include "vlplinthlibrary/particles/VLParticleLoader.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "PvBuildPaths.h"

using vl::ParticleLoaderParams;

namespace {

// Checks that an emitter built from a JSON description reports "stopped" when its emission ends
// and "ended" when its last particles have lived out. load() attaches a listener that adds each
// phase to a list, so the tests compare whole sequences while the virtual clock advances. Expected
// moments are bracketed by a check 20 ms before and one 20 ms after. The last test feeds the
// loader broken descriptions from a temporary folder and expects no emitter and one warning line
// for each.
class VLParticleLoader : public ::testing::Test {
protected:
    // Members are built in this order: the display and context need the runtime, and the loader
    // needs both of them and the list its message callback writes to.
    platform::Runtime runtime;
    platform::Random random{3};
    platform::Display display{runtime, PV_GENERATED_ASSETS_DIR};
    vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
    std::vector<std::string> lines;
    vl::VLParticleLoader loader{context, display, [this](const std::string& line) { lines.push_back(line); }};
    std::vector<std::string> phases;

    // Hands back null when the loader gives no emitter, so callers assert on the result before
    // using it. The listener writes to the fixture, which outlives the emitters.
    std::shared_ptr<vl::VLLoadedEmitter> load(const std::string& file) {
        ParticleLoaderParams params;
        params.filePath = "Particles/" + file;
        auto emitter = loader.newEmitter(params);
        if (emitter) {
            emitter->addEmitterListener([this](const vl::EmitterEvent& event) {
                EXPECT_STREQ(event.name, "emitter");
                phases.push_back(event.phase);
            });
        }
        return emitter;
    }
    using Phases = std::vector<std::string>;
};

}  // namespace

TEST_F(VLParticleLoader, StoppedAfterTheDurationAndEndedAfterTheLastParticlesLife) {
    auto emitter = load("sparkle-emitter.json");
    ASSERT_NE(emitter, nullptr);
    // The loader puts "Particles/" before the texture name and the configuration name alike.
    EXPECT_EQ(emitter->description()["textureFileName"], "Particles/spark.png");
    EXPECT_EQ(emitter->description()["configName"], "Particles/sparkle");
    emitter->start();
    emitter->start();  // a second start begins no second duration timer
    // Emission lasts 2000 ms: silent at 1980, stopped by 2020. The particles' life adds about 2000
    // more, so nothing has changed at 3980 and the end has come by 4020.
    runtime.advance(1980);
    EXPECT_TRUE(phases.empty());
    EXPECT_GT(emitter->liveParticles(), 0u);
    runtime.advance(40);
    EXPECT_EQ(phases, Phases{"stopped"});
    EXPECT_FALSE(emitter->isEmitting()) << "the description's own duration has ended the emission";
    runtime.advance(1960);
    EXPECT_EQ(phases, Phases{"stopped"});
    runtime.advance(40);
    EXPECT_EQ(phases, (Phases{"stopped", "ended"}));
    EXPECT_FALSE(emitter->started());
    EXPECT_EQ(emitter->liveParticles(), 0u);
}

TEST_F(VLParticleLoader, EndlessEmitterStopsOnlyWhenAsked) {
    auto emitter = load("swirl-emitter.json");
    ASSERT_NE(emitter, nullptr);
    emitter->stop();
    EXPECT_TRUE(phases.empty()) << "a stop before any start sends nothing";
    emitter->start();
    // Ten seconds without an event show that this description sets no duration timer that fires.
    runtime.advance(10000);
    EXPECT_TRUE(phases.empty());
    EXPECT_TRUE(emitter->isEmitting());
    emitter->stop();
    EXPECT_EQ(phases, Phases{"stopped"});
    // The last particles live about 800 ms after the stop: not ended at 780, ended by 820.
    runtime.advance(780);
    EXPECT_EQ(phases, Phases{"stopped"});
    runtime.advance(40);
    EXPECT_EQ(phases, (Phases{"stopped", "ended"}));
}

TEST_F(VLParticleLoader, PauseAndResumeHoldTheDuration) {
    auto emitter = load("sparkle-emitter.json");
    ASSERT_NE(emitter, nullptr);
    emitter->start();
    runtime.advance(500);
    emitter->pause();
    const size_t live = emitter->liveParticles();
    // Neither the duration nor the particles move while paused, so the live count must match the
    // one taken at the pause.
    runtime.advance(10000);
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(emitter->liveParticles(), live);
    emitter->resume();
    EXPECT_TRUE(emitter->isEmitting());
    // The 500 ms before the pause count and the 10000 ms during it do not: 500 + 1480 = 1980, just
    // short of the 2000 ms duration.
    runtime.advance(1480);
    EXPECT_TRUE(phases.empty());
    runtime.advance(40);
    EXPECT_EQ(phases, Phases{"stopped"});
}

TEST_F(VLParticleLoader, CompletionRunsTheCallbackThenLeavesTheDisplayUnlessKeptAlive) {
    for (bool keepAlive : {false, true}) {
        SCOPED_TRACE(keepAlive);
        auto emitter = load("swirl-emitter.json");
        ASSERT_NE(emitter, nullptr);
        bool onDisplayAtCallback = false;
        // The callback notes whether the emitter still has a parent, which proves that it runs
        // before the removal. It refers to locals of this loop round, so the emitter must end
        // within the round.
        emitter->addOnCompleteToEmmiter({[&] { onDisplayAtCallback = emitter->parent() != nullptr; }, keepAlive});
        emitter->start();
        runtime.advance(100);
        emitter->stop();
        runtime.advance(1000);
        EXPECT_TRUE(onDisplayAtCallback);
        EXPECT_EQ(emitter->parent() != nullptr, keepAlive);
    }
}

TEST_F(VLParticleLoader, ColourAndTextureOverridesTakeTheirPlace) {
    ParticleLoaderParams params;
    params.filePath = "Particles/sparkle-emitter.json";
    params.textureFileName = "other.png";
    // A channel without a value leaves the description's own in place, while an explicit 0
    // replaces it. Here alpha stays 1, and green and blue become 0.
    params.startColor = {1, 0, 0, std::nullopt};
    params.finishColor = {std::nullopt, std::nullopt, std::nullopt, 0.5};
    auto emitter = loader.newEmitter(params);
    ASSERT_NE(emitter, nullptr);
    const nlohmann::json& description = emitter->description();
    EXPECT_EQ(description["textureFileName"], "Particles/other.png");
    EXPECT_EQ(description["startColorRed"], 1);
    EXPECT_EQ(description["startColorGreen"], 0);
    EXPECT_EQ(description["startColorBlue"], 0);
    EXPECT_EQ(description["startColorAlpha"], 1) << "the description's alpha stays";
    EXPECT_EQ(description["finishColorAlpha"], 0.5);
    EXPECT_EQ(description["finishColorGreen"], 0.3);
}

TEST_F(VLParticleLoader, DescriptionsThatCannotGiveAnEmitterAreRefused) {
    testsupport::TempDir dir;
    auto write = [&](const char* name, const char* text) {
        FILE* file = std::fopen((dir.path() / name).c_str(), "w");
        std::fputs(text, file);
        std::fclose(file);
    };
    write("broken.json", "{ not json");
    // Valid JSON, but without a duration, and that alone is enough to be refused.
    write("endless.json", R"({"maxParticles": 10})");
    write("texture-number.json", R"({"duration": 1, "textureFileName": 7})");
    // A number far beyond any integer type; converting it unchecked would be undefined behaviour
    // in C++.
    write("type-huge.json", R"({"duration": 1, "emitterType": 1e300})");
    write("type-text.json", R"({"duration": 1, "emitterType": "0"})");
    // 3e9 is above 2147483647, the largest signed 32-bit value.
    write("too-many.json", R"({"duration": 1, "maxParticles": 3e9})");
    write("negative.json", R"({"duration": 1, "maxParticles": -5})");
    write("speed-text.json", R"({"duration": 1, "speed": "fast"})");
    write("forever.json", R"({"duration": 1e300})");
    write("array.json", "[1, 2]");
    // missing.json was not written above, so it covers the unreadable file; the others open and
    // fail on their content.
    for (const char* name : {"missing.json", "broken.json", "endless.json", "texture-number.json", "type-huge.json",
                             "type-text.json", "too-many.json", "negative.json", "speed-text.json", "forever.json",
                             "array.json"}) {
        SCOPED_TRACE(name);
        // Emptied for each name so that the count below proves one warning per refusal.
        lines.clear();
        ParticleLoaderParams params;
        params.filePath = name;
        params.baseDir = dir.path();
        // The outer check catches an exception from the loader, the inner one a non-null result.
        EXPECT_NO_THROW(EXPECT_EQ(loader.newEmitter(params), nullptr));
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests the prefix and leaves
        // the reason after it free.
        EXPECT_EQ(lines[0].rfind("WARNING : VLParticleLoader.newEmitter(): no emitter from '", 0), 0u);
    }
}
