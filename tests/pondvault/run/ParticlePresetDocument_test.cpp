// Tests of the particle presets' documents: each preset registers, from its
// document, the very types and emitters the game has always had, and a
// missing or faulty document is named in a clear error, leaving a preset
// without particles that still makes emitters.
#include "pondvault/run/ParticlePresetDocument.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "RunFixture.h"
#include "pondvault/config/Constants.h"
#include "pondvault/run/ParticleCollect.h"
#include "pondvault/run/ParticlePresets.h"
#include "pondvault/run/RunSheets.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace {

// --- what the game's particles are --------------------------------------------

struct GameParticleType {
    // Sheet and frame are kept by name beside the properties, because the registered type holds
    // them as a sheet object and a list of frames; the test compares them separately.
    std::string name, sheet, frame;
    vl::ParticleProperties properties;
};

// Fields left out here keep the defaults of ParticleProperties and are compared as well, so a
// document that sets an extra field to another value fails. The colour is the one thing in which
// the seven collect types differ.
vl::ParticleProperties collectSpark(std::array<double, 3> colour) {
    vl::ParticleProperties spark;
    spark.velocityStart = 100;
    spark.velocityVariation = 0;
    spark.directionVariation = 360;
    spark.weight = 0;
    spark.emissionShape = 1;
    spark.emissionRadius = 0;
    spark.alphaStart = 1;
    spark.scaleStart = 1;
    spark.scaleVariation = -0.2;
    spark.scaleInSpeed = 0;
    spark.scaleMax = 0;
    spark.scaleOutSpeed = -2.2;
    spark.scaleOutDelay = 0;
    spark.killOutsideScreen = false;
    spark.lifeTime = 400;
    spark.blendMode = "add";
    spark.colorStart = colour;
    return spark;
}

// No colour is set, so the puff is expected to keep the default one. The same goes for the petal
// and the high score dot.
vl::ParticleProperties turboPuff() {
    vl::ParticleProperties puff;
    puff.velocityStart = 100;
    puff.scaleStart = 0.3;
    puff.scaleVariation = 0.3;
    puff.scaleInSpeed = 1;
    puff.scaleMax = 2;
    puff.alphaStart = 1;
    puff.fadeOutDelay = 200;
    puff.fadeOutSpeed = -0.8;
    puff.killOutsideScreen = false;
    puff.lifeTime = 1000;
    puff.blendMode = "normal";
    return puff;
}

// The long life of 5000 ms lets petals outlast the emitter that threw them, which runs for 1500
// ms.
vl::ParticleProperties lilyPetal() {
    vl::ParticleProperties petal;
    petal.velocityStart = 100;
    petal.velocityVariation = 200;
    petal.directionVariation = 50;
    petal.weight = 0.2;
    petal.rotationStart = -45;
    petal.rotationVariation = 90;
    petal.rotationChange = 45;
    petal.emissionShape = 0;
    petal.emissionRadius = 45;
    petal.killOutsideScreen = true;
    petal.lifeTime = 5000;
    petal.blendMode = "normal";
    return petal;
}

// This is the one type that depends on the screen: its emission radius is the screen height, so
// the expected value has to be worked out at run time and cannot be a constant.
vl::ParticleProperties highScoreDot(double screenHeight) {
    vl::ParticleProperties dot;
    dot.velocityStart = -8;
    dot.velocityVariation = 16;
    dot.directionVariation = 1;
    dot.emissionShape = 1;
    dot.emissionRadius = screenHeight;
    dot.alphaStart = 0;
    dot.fadeInSpeed = 1;
    dot.fadeOutDelay = 1000;
    dot.fadeOutSpeed = -1;
    dot.killOutsideScreen = false;
    dot.lifeTime = 1500;
    dot.blendMode = "add";
    return dot;
}

// The list is the whole set: seven sparks, the puff, the petal and the dot. A type added to a
// document needs a row here, since the test also compares the number of registered types with ten.
std::vector<GameParticleType> gameParticleTypes(double screenHeight) {
    const auto spark = [](const char* name, std::array<double, 3> colour) {
        return GameParticleType{name, "Collectibles-sheet", "pickup_particle", collectSpark(colour)};
    };
    return {
        spark("yellowCollectParticleId", {255, 240, 0}),
        spark("blueCollectParticleId", {0, 237, 255}),
        spark("redCollectParticleId", {255, 0, 0}),
        spark("greenCollectParticleId", {78, 255, 0}),
        spark("carminCollectParticleId", {255, 0, 54}),
        spark("bronzeCollectParticleId", {255, 90, 0}),
        spark("tealCollectParticleId", {0, 186, 255}),
        {"turboParticleId", "Game-sheet", "effect_fart_particle", turboPuff()},
        {"lillypadParticle1Id", "Obstacles1-sheet", "lilypetal", lilyPetal()},
        {"highScoreParticle1Id", "Collectibles-sheet", "highscore_particle", highScoreDot(screenHeight)},
    };
}

// Every property a type holds as data, side by side.
void expectSameProperties(const vl::ParticleProperties& actual, const vl::ParticleProperties& expected,
                          const std::string& type) {
    using P = vl::ParticleProperties;
    // Pointers to members let one loop compare many fields and name the one that differs. The
    // tables do not follow the struct by themselves: a field added to ParticleProperties goes
    // unchecked until it gets a row here.
    const std::pair<const char*, double P::*> numbers[] = {
        {"imageWidth", &P::imageWidth}, {"imageHeight", &P::imageHeight}, {"xOffset", &P::xOffset},
        {"yOffset", &P::yOffset}, {"xReference", &P::xReference}, {"yReference", &P::yReference},
        {"weight", &P::weight}, {"weightVariation", &P::weightVariation}, {"velocityStart", &P::velocityStart},
        {"velocityVariation", &P::velocityVariation}, {"velocityChange", &P::velocityChange},
        {"directionStart", &P::directionStart}, {"directionVariation", &P::directionVariation},
        {"rotationStart", &P::rotationStart}, {"rotationVariation", &P::rotationVariation},
        {"rotationChange", &P::rotationChange}, {"alphaStart", &P::alphaStart},
        {"alphaVariation", &P::alphaVariation}, {"fadeInSpeed", &P::fadeInSpeed}, {"alphaMax", &P::alphaMax},
        {"alphaMaxVariation", &P::alphaMaxVariation}, {"alphaMin", &P::alphaMin},
        {"alphaMinVariation", &P::alphaMinVariation}, {"fadeOutSpeed", &P::fadeOutSpeed},
        {"fadeOutDelay", &P::fadeOutDelay}, {"scaleStart", &P::scaleStart}, {"scaleVariation", &P::scaleVariation},
        {"scaleInSpeed", &P::scaleInSpeed}, {"scaleMax", &P::scaleMax}, {"scaleOutSpeed", &P::scaleOutSpeed},
        {"scaleOutDelay", &P::scaleOutDelay}, {"bounciness", &P::bounciness},
        {"emissionRadius", &P::emissionRadius}, {"lastEmissionStep", &P::lastEmissionStep},
        {"lifeTime", &P::lifeTime}, {"randomMotionInterval", &P::randomMotionInterval},
        {"randomMotionAmount", &P::randomMotionAmount}, {"fontSize", &P::fontSize}};
    // No tolerance is needed, because the document's numbers are not calculated with: 0.2 read
    // from text and 0.2 written in code give the same double.
    for (const auto& [name, field] : numbers) EXPECT_EQ(actual.*field, expected.*field) << type << " " << name;
    const std::pair<const char*, bool P::*> flags[] = {
        {"autoOrientation", &P::autoOrientation}, {"useEmitterRotation", &P::useEmitterRotation},
        {"bounceX", &P::bounceX}, {"bounceY", &P::bounceY}, {"killOutsideScreen", &P::killOutsideScreen}};
    for (const auto& [name, field] : flags) EXPECT_EQ(actual.*field, expected.*field) << type << " " << name;
    const std::pair<const char*, int P::*> wholes[] = {
        {"emissionShape", &P::emissionShape}, {"fxID", &P::fxID}, {"randomMotionMode", &P::randomMotionMode}};
    for (const auto& [name, field] : wholes) EXPECT_EQ(actual.*field, expected.*field) << type << " " << name;
    // The remaining fields have types of their own, such as texts, arrays and optional values, so
    // they are compared one by one.
    EXPECT_EQ(actual.blendMode, expected.blendMode) << type;
    EXPECT_EQ(actual.colorStart, expected.colorStart) << type;
    EXPECT_EQ(actual.colorChange, expected.colorChange) << type;
    EXPECT_EQ(actual.textColor, expected.textColor) << type;
    EXPECT_EQ(actual.imagePath, expected.imagePath) << type;
    EXPECT_EQ(actual.animSequence, expected.animSequence) << type;
    EXPECT_EQ(actual.text, expected.text) << type;
    EXPECT_EQ(actual.emissionStep, expected.emissionStep) << type;
    EXPECT_EQ(actual.faceEmitter, expected.faceEmitter) << type;
    EXPECT_EQ(actual.drawArea, expected.drawArea) << type;
    EXPECT_EQ(actual.scaleLoop, expected.scaleLoop) << type;
    EXPECT_EQ(actual.fadeLoop, expected.fadeLoop) << type;
    EXPECT_EQ(actual.extra, expected.extra) << type;
}

class ParticlePresetDocument : public runtest::RunFixture {
protected:
    double screenHeight() {
        auto* screen = context.find<vl::VLScreenDimensions>();
        // Without registered screen dimensions a height of 320 is assumed. The high score type's
        // expected radius rests on this value, so the preset has to arrive at the same one.
        return screen ? screen->geometry().screenHeight : 320;
    }
    pv::ParticlePreset& preset(std::string_view module) { return context.get<pv::ParticlePresets>().preset(module); }
    // Asking for a preset is enough to register its types, so the results are not used. The
    // collect preset has a class of its own in the context; the other three come from
    // ParticlePresets.
    void loadEveryPreset() {
        context.get<pv::ParticleCollect>();
        preset(pv::kParticleTurboModule);
        preset(pv::kParticleLillypadModule);
        preset(pv::kParticleHighScoreModule);
    }
};

TEST_F(ParticlePresetDocument, EveryPresetRegistersTheGamesTypes) {
    loadEveryPreset();
    // Taken by copy, because the draw area is filled in on the expected side before comparing.
    for (GameParticleType expected : gameParticleTypes(screenHeight())) {
        // No type gives a draw area: the engine takes the screen's.
        expected.properties.drawArea = std::array<double, 4>{0, 0, particles->gScrW, particles->gScrH};
        auto type = particles->GetParticleType(expected.name);
        ASSERT_TRUE(type) << expected.name;
        expectSameProperties(*type, expected.properties, expected.name);
        // Compares with the sheet that RunSheets hands out under this name, so a type using
        // another sheet with the same frame name would fail.
        EXPECT_EQ(type->ImageSheet, context.get<pv::RunSheets>().sheet(expected.sheet)) << expected.name;
        EXPECT_EQ(type->frames, std::vector<std::string>{expected.frame}) << expected.name;
    }
    // The loop above would not notice an additional type; the count does.
    EXPECT_EQ(particles->ParticleTypeIndex().size(), 10u) << "no type beyond the game's";
}

// What an emitter of a preset is made with; a drawn rate is checked within its range.
struct GameEmitter {
    const char* preset;
    double rotation;
    bool loop;
    // Rates are in particles a second and the duration is in milliseconds. A preset with a fixed
    // rate has the same lowest and highest value.
    double lowestRate, highestRate, duration;
};

TEST_F(ParticlePresetDocument, EveryPresetMakesTheGamesEmitters) {
    const GameEmitter table[] = {
        {"collect", 0, false, 4, 7, 1000},
        {"turbo", 180, true, 10, 10, 1000},
        {"lily pad", 0, false, 10, 15, 1500},
        {"high score", 0, true, 40, 40, 1500},
    };
    // Gives back the new emitter's name, and the loop looks the emitter up by it. Each call makes
    // another emitter, with a rate drawn anew where the preset has a range.
    const auto make = [this](std::string_view kind) {
        if (kind == "collect") return context.get<pv::ParticleCollect>().newEmitter(pv::kCollectEmitterType3);
        if (kind == "turbo") return preset(pv::kParticleTurboModule).newEmitter();
        if (kind == "lily pad") return preset(pv::kParticleLillypadModule).newEmitter();
        return preset(pv::kParticleHighScoreModule).newEmitter();
    };
    for (const GameEmitter& expected : table) {
        std::set<double> rates;
        // Forty emitters are made so that a range shows both of its ends. If the six rates from 10
        // to 15 are equally likely, one given end is missed with a chance of (5/6)^40, below one
        // in a thousand.
        for (int i = 0; i < 40; ++i) {
            auto emitter = particles->GetEmitter(make(expected.preset));
            ASSERT_TRUE(emitter) << expected.preset;
            EXPECT_EQ(emitter->rotation(), expected.rotation) << expected.preset;
            EXPECT_EQ(emitter->loop, expected.loop) << expected.preset;
            EXPECT_TRUE(emitter->autoDestroy) << expected.preset;
            // Stops the test before front() is called on an empty list, and shows that a preset
            // emits a single type.
            ASSERT_EQ(emitter->PTypeSettings.size(), 1u) << expected.preset;
            const vl::ParticleAttachment& attached = emitter->PTypeSettings.front();
            EXPECT_EQ(attached.duration, expected.duration) << expected.preset;
            EXPECT_EQ(attached.delay, 0) << expected.preset;
            // The engine keeps the rate per millisecond, so 10 a second is stored as 0.01 and
            // multiplied back here. The set is sorted, so its first and last elements are the
            // lowest and highest rate seen.
            rates.insert(attached.emissionRate * 1000);
        }
        EXPECT_EQ(*rates.begin(), expected.lowestRate) << expected.preset;
        EXPECT_EQ(*rates.rbegin(), expected.highestRate) << expected.preset;
        // A range from 4 to 7 may give 4, 5, 6 or 7 but nothing in between.
        for (double rate : rates) EXPECT_EQ(rate, std::floor(rate)) << expected.preset << " draws whole numbers";
    }
    // The turbo document's own rate is 10, so a result of 50 can only come from the argument.
    auto puffs = particles->GetEmitter(preset(pv::kParticleTurboModule).newEmitter(50));
    EXPECT_EQ(puffs->PTypeSettings.front().emissionRate * 1000, 50) << "the caller's rate wins";
}

// --- faulty documents --------------------------------------------------------------

class ParticlePresetDocumentFaults : public ::testing::Test {
protected:
    // What an earlier run left behind is removed first, so a case that expects no file does not
    // find an old one. The folder member is already set here, since members are initialised before
    // the constructor's body runs.
    ParticlePresetDocumentFaults() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Particles");
    }
    void write(const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before anything reads it. An existing file is overwritten from its start and keeps
        // none of its old text.
        std::ofstream(folder / "Particles" / "turbo-preset.json", std::ios::binary) << text;
    }
    // The reader's error on the turbo preset's document, or "" when it reads;
    // read as a document that is a preset of its own when no types are named.
    std::string fault(const std::vector<std::string>& typeNames = {"turboParticleId"}) {
        // Only vl::Error counts as a reported fault. An exception of another kind passes through
        // and fails the test, so a JSON or file error must reach the caller as a vl::Error.
        try {
            pv::readParticlePresetDocument(folder, "Particles/turbo-preset.json", typeNames, {});
        } catch (const vl::Error& error) {
            return error.what();
        }
        return "";
    }
    // The test's name is part of the path, so tests of this fixture that run at the same time do
    // not overwrite each other's document.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("preset-documents-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

// The fields stand without their braces, so a case can append one more field after a comma and
// have a document with just that one thing wrong.
const char* const kGoodTurboType = R"("sheet": "Game-sheet", "frame": "effect_fart_particle", "lifeTime": 1000)";
// Begins with a comma because it follows the types object as a further member of the document.
const char* const kTurboPreset =
    R"(, "preset": {"baseName": "turboEmitterId", "deleteEmitters": ["StopEmitter", "ClearParticles", "DeleteEmitter"]})";

// Puts the fields into the one type and the rest after the types object. For example, fields F and
// rest ', "emitter": {}' give {"types": {"turboParticleId": {F}}, "emitter": {}}. A rest that is
// not empty must start with its own comma.
std::string turboDocument(const std::string& typeFields, const std::string& rest = "") {
    return R"({"types": {"turboParticleId": {)" + typeFields + "}}" + rest + "}";
}

TEST_F(ParticlePresetDocumentFaults, EachFaultIsNamedWithItsDocument) {
    // The second text is only a part of the expected message, so the wording around it may change
    // without breaking the case.
    struct Case {
        std::optional<std::string> text;  // none: no file
        std::string says;
    };
    // The rows go from the file as a whole down to single values. In the row with "long", lifeTime
    // stands twice, and the row passes only if the later one counts. The row with "lifetime" shows
    // that a property name differing only in case is refused, not ignored. A range has to run
    // upwards and start at a whole number, so 7 to 4 and 4.5 to 7 are both refused.
    const Case cases[] = {
        {std::nullopt, "the file is missing"},
        {"{\"types\": ", "is no JSON"},
        {"[1, 2]", "the document is no JSON object"},
        {R"({"types": []})", "\"types\" is no JSON object"},
        {R"({"types": {}})", "there is no type \"turboParticleId\""},
        {turboDocument(R"("sheet": "Game-sheet", "lifeTime": 1000)"), "has no \"frame\" text"},
        {turboDocument(std::string(kGoodTurboType) + R"(, "lifeTime": "long")"), "\"lifeTime\" has a value"},
        {turboDocument(std::string(kGoodTurboType) + R"(, "colorStart": [255, 0])"), "\"colorStart\" has a value"},
        {turboDocument(std::string(kGoodTurboType) + R"(, "lifetime": 1000)"), "\"lifetime\" is no particle property"},
        {turboDocument(std::string(kGoodTurboType) + R"(, "emissionRadius": "screenWidth")"),
         "\"emissionRadius\" has a value"},
        {turboDocument(kGoodTurboType, R"(, "spare": {"sheet": "Game-sheet"})"), "\"spare\" is neither"},
        {R"({"types": {"turboParticleId": {)" + std::string(kGoodTurboType) + R"(}, "puffId": {}}})",
         "type \"puffId\" is not one of this preset's"},
        {turboDocument(kGoodTurboType, R"(, "emitter": {"looping": true})"), "\"looping\" is no emitter setting"},
        {turboDocument(kGoodTurboType, R"(, "emitter": {"loop": 1})"), "\"loop\" is neither true nor false"},
        {turboDocument(kGoodTurboType, R"(, "emitter": {"duration": "1s"})"), "\"duration\" is not a number"},
        {turboDocument(kGoodTurboType, R"(, "emitter": {"emissionRate": {"from": 7, "to": 4}})"),
         "runs from 7 to 4"},
        {turboDocument(kGoodTurboType, R"(, "emitter": {"emissionRate": {"from": 4.5, "to": 7}})"),
         "has no whole \"from\""},
    };
    for (const Case& each : cases) {
        // Takes away the document of the row before, so the row without a text really meets a
        // missing file whatever its place in the table.
        std::filesystem::remove(folder / "Particles" / "turbo-preset.json");
        if (each.text) write(*each.text);
        const std::string said = fault();
        // Each message must contain the document's path as well as the fault, so that a reader of
        // the log knows which file to open.
        EXPECT_NE(said.find("Particles/turbo-preset.json"), std::string::npos) << said;
        EXPECT_NE(said.find(each.says), std::string::npos) << each.text.value_or("(no file)") << "\n" << said;
    }
    // The counterpart to the rows above: the same type with a rising whole range reads without an
    // error, so those rows fail for their own fault and not for the text they share.
    write(turboDocument(kGoodTurboType, R"(, "emitter": {"emissionRate": {"from": 4, "to": 7}})"));
    EXPECT_EQ(fault(), "") << "a sound document reads";
}

// A document that is a preset of its own names its emitters and their
// teardown, and defines the one type it emits.
TEST_F(ParticlePresetDocumentFaults, ADocumentThatIsAPresetOfItsOwnSaysHowItsEmittersAreNamedAndEnded) {
    struct Case {
        std::string text;
        std::string says;
    };
    // An empty list of type names makes the reader ask for the preset's own section. The row with
    // "name" also lacks its steps, yet the unknown member is what gets reported, so unknown
    // members are looked at before missing ones. The steps are not free to choose: "DeleteEmitter"
    // alone is refused, while the full order in kTurboPreset reads.
    const Case cases[] = {
        {turboDocument(kGoodTurboType), "no preset of its own"},
        {turboDocument(kGoodTurboType, R"(, "preset": {"deleteEmitters": ["StopEmitter", "DeleteEmitter"]})"),
         "has no \"baseName\" text"},
        {turboDocument(kGoodTurboType, R"(, "preset": {"baseName": "puff"})"), "no \"deleteEmitters\" steps"},
        {turboDocument(kGoodTurboType, R"(, "preset": {"baseName": "puff", "deleteEmitters": ["DeleteEmitter"]})"),
         "no known order of steps"},
        {turboDocument(kGoodTurboType, R"(, "preset": {"baseName": "puff", "name": "x"})"), "\"name\" is neither"},
        {R"({"types": {"turboParticleId": {)" + std::string(kGoodTurboType) + "}, \"puffId\": {" + kGoodTurboType +
             "}}" + kTurboPreset + "}",
         "defines one type"},
    };
    for (const Case& each : cases) {
        write(each.text);
        // The reader runs a second time for the failure text, which gives the same answer because
        // reading leaves the document as it is.
        EXPECT_NE(fault({}).find(each.says), std::string::npos) << each.text << "\n" << fault({});
    }
    write(turboDocument(kGoodTurboType, kTurboPreset));
    EXPECT_EQ(fault({}), "") << "a sound document reads";
}

// A preset whose document is missing or faulty says so and goes on without
// particles: its emitters are made, start and stop, and emit nothing.
TEST_F(ParticlePresetDocumentFaults, APresetWithoutItsDocumentMakesEmittersThatEmitNothing) {
    struct Case {
        std::optional<std::string> text;  // none: no file
        const char* baseName;              // the document's own, or its file's name when it cannot say
    };
    // The first two rows cannot supply a name, so the emitters are named after the file. The third
    // is readable JSON with a preset section but names a sheet that does not exist, so its own
    // base name is kept although its type cannot be used.
    const Case cases[] = {{std::nullopt, "turbo-preset"},
                          {"{,}", "turbo-preset"},
                          {turboDocument(R"("sheet": "Nowhere-sheet", "frame": "puff")", kTurboPreset), "turboEmitterId"}};
    for (const Case& each : cases) {
        std::filesystem::remove(folder / "Particles" / "turbo-preset.json");
        if (each.text) write(*each.text);
        // Each case gets its own runtime and context, so no preset or particle type from the case
        // before can answer in place of the new document.
        platform::Runtime runtime;
        platform::Random random{3};
        vl::Context context{vl::ContextPlatform{&runtime, nullptr, nullptr, &random}};
        context.set(std::make_shared<vl::VLConfigRoot>());
        // The display is given the temporary folder, which is where the preset then finds its
        // document.
        context.set(std::make_shared<platform::Display>(runtime, folder));
        std::string console;
        // Set before the preset is first asked for, because the warning comes while its document
        // is loaded and would otherwise miss the captured text.
        context.get<vl::VLLogger>().setConsole([&](std::string_view line, bool) { console += std::string(line) + "\n"; });

        auto& turbo = context.get<pv::ParticlePresets>().preset(pv::kParticleTurboModule);
        EXPECT_NE(console.find("WARNING : ParticlePreset : " + std::string(each.baseName) + " has no particles"),
                  std::string::npos)
            << console;
        // The warning alone names the preset; the path of the document has to be in the log too.
        EXPECT_NE(console.find("Particles/turbo-preset.json"), std::string::npos) << console;
        auto& engine = context.get<vl::VLParticles>();
        EXPECT_FALSE(engine.GetParticleType("turboParticleId"));
        // A rate is passed although there is no type to emit, so this path has to cope with an
        // emitter that has nothing attached.
        auto [emitter, name] = turbo.retrieveEmitter(50);
        ASSERT_TRUE(emitter);
        // Numbering works as for a sound preset: the names are "turbo-preset1" for the first two
        // cases and "turboEmitterId1" for the third.
        EXPECT_EQ(name, std::string(each.baseName) + "1");
        turbo.startEmitter(name, false);
        // The started emitter runs for 30 frames, long enough at 50 particles a second to give
        // some if a type were attached.
        for (int i = 0; i < 30; ++i) {
            runtime.advanceFrames(1);
            engine.Update();
        }
        EXPECT_EQ(engine.CountParticles(), 0);
        turbo.deleteEmitters();
        // The teardown must also work for an emitter without particles and really remove it from
        // the engine.
        EXPECT_FALSE(engine.GetEmitter(name));
    }
}

}  // namespace
