// Tests of the earlier style module: its own default sheet beside the
// current module's, texts by reference point, and the level bar's moves,
// queue, level-ups and sounds.
#include "vlplinthlibrary/old/VLStyleV1.h"

#include <vector>

#include <fmt/format.h>

#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

using nlohmann::json;

// Stands in for the audio module and writes each call as one line, in order. Tests compare the
// whole log, so a missing, extra or misplaced call fails.
struct RecordingSounds : vl::contract::SoundPlayer {
    void playSound(std::string_view descriptor) override { log.push_back("play " + std::string(descriptor)); }
    void stopSound(std::string_view descriptor) override { log.push_back("stop " + std::string(descriptor)); }
    void playSoundWith(std::string_view descriptor, double volume, double) override {
        // The volume is written only when it is not 1: "bar" at 0.5 becomes "play bar at 0.5",
        // while "ding" at 1 becomes "play ding". The third argument is not recorded.
        log.push_back("play " + std::string(descriptor) + (volume == 1 ? "" : " at " + fmt::format("{}", volume)));
    }
    void pauseSoundNamed(std::string_view descriptor) override { log.push_back("pause " + std::string(descriptor)); }
    void resumeSoundNamed(std::string_view descriptor) override { log.push_back("resume " + std::string(descriptor)); }
    std::vector<std::string> log;
};

// The fill is 200 wide, so in the tests below one percent is 2 units of its x position.
const json kStyleSheet = {
    {"text", {{"1", {{"font", "base"}, {"size", 15}, {"color", {1, 1, 1, 1}}}}}},
    {"levelBar",
     {{"1",
       {{"text", 1},
        {"background", {{"name", "gfx/bar.png"}, {"width", 200}, {"height", 20}}},
        {"fill", {{"name", "gfx/fill.png"}, {"width", 200}, {"height", 16}}},
        {"mask", "gfx/mask.png"}}}}},
};

// Sets up the style module with recorded sounds and a default sheet that holds one level bar, and
// moves time by hand so that positions can be checked at chosen moments.
class VLStyleV1 : public presentationtest::PresentationFixture {
protected:
    VLStyleV1() {
        writePng("gfx/bar.png", 200, 20);
        writePng("gfx/fill.png", 200, 16);
        writePng("gfx/mask.png", 200, 16);
        // The audio module is registered before the style module is required, so that the name
        // already leads to the recorder when the bars need sounds. It is offered under the sound
        // player contract, not just as its own type.
        context.get<vl::VLModuleRegistry>().add("vlplinthlibrary.VLAudio", [this](vl::ModuleLoad&) {
            return vl::Module::of(sounds).with<vl::contract::SoundPlayer>(sounds);
        });
        module = context.get<vl::VLRequire>().require("vlplinthlibrary.VLStyle-v1");
        style().configureDefaultStyleSheet(kStyleSheet);
    }
    vl::VLStyleV1& style() { return *module.as<vl::VLStyleV1>(); }
    // Returns a bar that is ready for requests. Without the two frames the first move would still
    // be running, and a test's first request would wait behind it.
    std::shared_ptr<vl::VLLevelBarV1> bar(double maxX = 200) {
        vl::LevelBarParams params;
        params.maxX = maxX;
        auto made = style().newLevelBar(params);
        EXPECT_TRUE(made->isBusy()) << "its first move, of no length, ends on a coming frame";
        runtime.advanceFrames(2);
        return made;
    }
    // Shared by the fixture and the registered audio module, so the log read by a test is the one
    // the level bar writes to.
    std::shared_ptr<RecordingSounds> sounds = std::make_shared<RecordingSounds>();
    vl::Module module;
};

TEST_F(VLStyleV1, KeepsItsOwnDefaultSheetBesideTheCurrentModule) {
    vl::VLStyle& current = context.get<vl::VLStyle>();
    // The current module gets a different sheet after the fixture has set the earlier one. If the
    // two shared a default, one of the checks below would fail.
    current.configureDefaultStyleSheet(json{{"text", {{"1", {{"size", 30}, {"color", {0, 0, 0, 1}}}}}}});
    EXPECT_EQ(style().defaultStyleSheet(), kStyleSheet);
    EXPECT_EQ((*current.defaultStyleSheet())["text"]["1"]["size"], 30);
}

TEST_F(VLStyleV1, ATextIsPlacedByItsReferencePoint) {
    vl::StyledTextParams params;
    params.label = "Pond";
    params.x = 40;
    params.referencePoint = vl::ReferencePoint::CenterRight;
    auto text = style().newText(params);
    EXPECT_EQ(textOf(text), "Pond");
    EXPECT_DOUBLE_EQ(text->x(), 40);
    EXPECT_DOUBLE_EQ(text->anchorX(), 1);
    // Without a reference point the text is anchored at its middle, 0.5.
    EXPECT_DOUBLE_EQ(style().newText({})->anchorX(), 0.5);
}

TEST_F(VLStyleV1, TheLevelBarShowsItsLevelAndMovesItsFill) {
    auto levelBar = bar();
    EXPECT_EQ(textOf(levelBar->levelTextLabel()), "LEVEL 01");
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), 0);
    EXPECT_FALSE(levelBar->isBusy());

    // The whole move takes 50 * 12 = 600 ms. Halfway, at 300 ms, the bar is at 25 percent and x is
    // 50, with some room for the frame on which it is read; at 620 ms it has ended at 50 percent,
    // x 100.
    levelBar->setPercentComplete(50);  // 50 points at 12 ms each
    runtime.advance(300);
    EXPECT_NEAR(levelBar->fill()->x(), 50, 4);
    runtime.advance(320);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), 100);
    levelBar->setPercentComplete(30);  // backwards: at once, on the next frame
    runtime.advanceFrames(2);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), 60);
}

// The three requests must run as 20, 40 and 10 percent. The highest x of 80 shows that the 40 was
// really reached, and the last x of 20 that the 10 came after it.
TEST_F(VLStyleV1, RequestsDuringAMoveRunInTheirOrder) {
    auto levelBar = bar();
    levelBar->setPercentComplete(20);
    levelBar->setPercentComplete(40);
    levelBar->setPercentComplete(10);
    double highest = 0;
    // The two forward moves cover 40 points, 480 ms in all, and the way back is immediate, so the
    // 120 frames leave time for the whole queue.
    for (int frame = 0; frame < 120; ++frame) {
        runtime.advanceFrames(1);
        highest = std::max(highest, levelBar->fill()->x());
    }
    EXPECT_DOUBLE_EQ(highest, 80);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), 20);
    EXPECT_EQ(levelBar->currentPercent(), 10);
}

TEST_F(VLStyleV1, ALevelUpFillsShowsTheLevelAndEmpties) {
    auto levelBar = bar();
    levelBar->setPercentComplete(60);
    // Going to 60 percent takes 720 ms, so the bar is at rest before the level-up starts.
    runtime.advance(800);
    bool calledBack = false;
    // Reaches level 4 with "ding" at full volume, while "bar" at half volume accompanies the fill.
    vl::LevelUp up{4, [&] { calledBack = true; }, "ding", 1, "bar", 0.5};
    levelBar->levelUp(up);
    EXPECT_EQ(sounds->log, std::vector<std::string>{"play bar at 0.5"});
    // The remaining 40 points take 480 ms. At 470 ms the bar is not yet full and shows the old
    // level; 30 ms later it is past the end, and the level, the callback and the sounds have all
    // followed.
    runtime.advance(470);
    EXPECT_LT(levelBar->fill()->x(), 200);
    EXPECT_EQ(textOf(levelBar->levelTextLabel()), "LEVEL 01");
    runtime.advance(30);
    EXPECT_EQ(textOf(levelBar->levelTextLabel()), "LEVEL 04");
    EXPECT_TRUE(calledBack);
    // The order is part of the check: the level-up sound starts before the fill's sound is
    // stopped.
    EXPECT_EQ(sounds->log, (std::vector<std::string>{"play bar at 0.5", "play ding", "stop bar"}));
    // The bar empties on the frames after the level changes, and only then is it free for the next
    // request.
    runtime.advanceFrames(2);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), 0);
    EXPECT_FALSE(levelBar->isBusy());
}

TEST_F(VLStyleV1, PauseFreezesTheMoveAndItsSoundsAndStopEndsIt) {
    auto levelBar = bar();
    // This form of the request carries a sound and its volume along with the percentage; the sound
    // starts at once, before any frame has run.
    levelBar->setPercentComplete(vl::LevelBarMove{50, {}, "fill", 0.25});
    EXPECT_EQ(sounds->log, std::vector<std::string>{"play fill at 0.25"});
    runtime.advance(300);
    levelBar->pause();
    EXPECT_EQ(sounds->log.back(), "pause fill");
    const double frozen = levelBar->fill()->x();
    // Far longer than the 300 ms still to go, so a move that kept running would have ended at x
    // 100.
    runtime.advance(1000);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), frozen);
    levelBar->resume();
    EXPECT_EQ(sounds->log.back(), "resume fill");
    // With the 300 ms before the pause this makes 700 ms of a 600 ms move. It ends only because
    // the time before the pause still counts.
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), 100);

    levelBar->setPercentComplete(80);
    // The move from 50 to 80 percent takes 360 ms, so stopping after 100 ms leaves the fill
    // between the two.
    runtime.advance(100);
    levelBar->stop();
    const double stopped = levelBar->fill()->x();
    // A move backwards would normally be done by the next frames, so an unchanged position after a
    // full second shows that the request is still waiting.
    levelBar->setPercentComplete(0);
    runtime.advance(1000);
    EXPECT_DOUBLE_EQ(levelBar->fill()->x(), stopped) << "a stopped bar stays busy: later calls wait";
}

TEST_F(VLStyleV1, LevelFormatsReadOneNumberOnly) {
    auto levelBar = bar();
    // Only the first number pattern is filled in. "Lv %s %d %d" with 7 becomes "Lv %s 7 %d", a
    // doubled percent sign becomes one, and "%5d" pads to five characters with blanks.
    for (const auto& [format, expected] : std::vector<std::pair<std::string, std::string>>{
             {"LEVEL %02d", "LEVEL 07"}, {"%d%%", "7%"}, {"Lv %s %d %d", "Lv %s 7 %d"}, {"%5d", "    7"}}) {
        vl::LevelBarParams params;
        params.levelStringFormat = format;
        EXPECT_EQ(style().newLevelBar(params)->levelString(7), expected) << format;
    }
    // The 2 in the default format is a minimum width, so a level of three digits is written in
    // full.
    EXPECT_EQ(levelBar->levelString(123), "LEVEL 123");
}

}  // namespace
