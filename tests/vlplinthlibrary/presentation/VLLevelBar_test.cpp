// Tests of the level bar: fills over time, queued changes, level-ups with
// their sounds, the bar's timers, and stopping.
#include "vlplinthlibrary/presentation/VLLevelBar.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PresentationFixture.h"
#include "platform/audio/Audio.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "PvBuildPaths.h"

namespace {

using nlohmann::json;

// The fill slides from x -100 to x 0, so one unit of movement is one percent, and the starting 30
// percent stands at x -70. A rising fill takes 12 ms for each point, which is what the waiting
// times in these tests are worked out from.
class VLLevelBarFill : public presentationtest::PresentationFixture {
protected:
    VLLevelBarFill() {
        writePng("frame.png", 100, 10);
        writePng("fill.png", 100, 10);
        // The platform audio is put into the context before VLAudio starts. It runs silent, so
        // channels and volumes can be checked without a sound device.
        audio = &context.set(std::make_shared<platform::Audio>(runtime, platform::AudioParams{.silent = true}));
        context.get<vl::VLAudio>().start();
        json params{{"style", {{"text", {{"font", "Sans"}, {"size", 12}, {"color", {1, 1, 1, 1}}}},
                               {"background", {{"name", "frame.png"}, {"width", 100}, {"height", 10}}},
                               {"fill", {{"name", "fill.png"}, {"width", 100}, {"height", 10}}}}},
                    {"initialPercent", 30}, {"minX", -100}, {"maxX", 0}, {"x", 0}, {"y", 0}};
        bar = context.get<vl::VLStyle>().newLevelBar(params);
    }
    // Turns the fill's position back into percent: x -70 gives 30.
    double percentShown() const { return (bar->fill->x() + 100); }
    static vl::SoundRef sound(const char* file) {
        return vl::SoundInfo::fromJson({{"file", std::string(PV_GENERATED_ASSETS_DIR) + "/Sounds/" + file}, {"loops", -1}});
    }

    // Not owned here; the context holds the object.
    platform::Audio* audio = nullptr;
    std::shared_ptr<vl::VLLevelBar> bar;
};

// From 30 to 80 takes 50 times 12, or 600 ms, and from 80 to 90 another 120 ms. At 300 ms the
// first change is halfway, at 620 ms the queued one has begun but not ended, and at 760 ms both
// are done.
TEST_F(VLLevelBarFill, StartsAtItsInitialPercentAndFillsOverTime) {
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 01");
    EXPECT_DOUBLE_EQ(percentShown(), 30);
    EXPECT_FALSE(bar->isBusy);
    bar->setPercentComplete(80);
    std::vector<std::string> order;
    bar->setPercentComplete(90, [&] { order.push_back("second"); });
    // The change in progress is not part of the buffer; only the waiting one is.
    EXPECT_EQ(bar->actionBuffer.size(), 1u);
    runtime.advance(300);
    EXPECT_GT(percentShown(), 30);
    EXPECT_LT(percentShown(), 80);
    runtime.advance(320);
    EXPECT_TRUE(order.empty());
    runtime.advance(140);
    EXPECT_DOUBLE_EQ(percentShown(), 90);
    EXPECT_EQ(order, std::vector<std::string>{"second"});
    EXPECT_FALSE(bar->isBusy);
}

// Only a change that ends without a callback starts the next queued one. The change to 50 has a
// callback, so 60 waits, even though the bar is free again. The later change to 70 runs at once
// and on ending releases it, so the bar goes 50, 70, 60.
TEST_F(VLLevelBarFill, AQueuedChangeWaitsForAChangeWithoutACallback) {
    std::vector<std::string> order;
    bar->setPercentComplete(50, [&] { order.push_back("first callback"); });
    bar->setPercentComplete(60, [&] { order.push_back("queued change"); });
    runtime.advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"first callback"}));
    EXPECT_EQ(bar->actionBuffer.size(), 1u) << "a change with a callback leaves the queue alone";
    EXPECT_DOUBLE_EQ(percentShown(), 50);
    bar->setPercentComplete(70);
    runtime.advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"first callback", "queued change"}));
    EXPECT_TRUE(bar->actionBuffer.empty());
    EXPECT_DOUBLE_EQ(percentShown(), 60);
}

// The timer would be due at 200 ms. The change cancels it at the start, so it has not fired by 500
// ms, long after the 120 ms the fill needs.
TEST_F(VLLevelBarFill, AChangeStopsTheTimersStartedOnTheBar) {
    int fired = 0;
    bar->timers().startTimer("blink", 200, [&](const vl::TimerFiring&) { ++fired; });
    bar->setPercentComplete(40);
    runtime.advance(500);
    EXPECT_EQ(fired, 0);
    EXPECT_DOUBLE_EQ(percentShown(), 40);
}

// The bar first goes to 80, so that filling the rest takes 20 times 12, or 240 ms, and ends inside
// the 300 ms waited below.
TEST_F(VLLevelBarFill, LevelUpFillsThenShowsTheLevelAndResets) {
    auto barSound = sound("sfx_coin1.ogg"), levelSound = sound("sfx_token1.ogg");
    bar->setPercentComplete(80);
    runtime.advance(700);
    vl::VLLevelBar::LevelUp up;
    up.level = 2;
    up.sound = levelSound;
    up.barSound = barSound;
    up.barSoundVolume = 0.5;
    bool called = false;
    up.callback = [&] { called = true; };
    bar->levelUp(up);
    auto& player = context.get<vl::VLAudio>();
    const int barChannel = 1;
    EXPECT_EQ(player.channelOwner(barChannel), barSound);
    EXPECT_DOUBLE_EQ(audio->volume(barChannel), 0.5);
    runtime.advance(300);
    EXPECT_TRUE(called);
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 02");
    // The bar sound stopped with the fill, before the level sound took its channel.
    EXPECT_EQ(player.channelOwner(barChannel), levelSound);
    // The return to 0 is given two more frames after the callback before it is checked.
    runtime.advanceFrames(2);
    EXPECT_DOUBLE_EQ(percentShown(), 0);
    // The level sound is not entered in this list, although it was played.
    EXPECT_EQ(bar->sounds, std::vector<vl::SoundRef>{barSound}) << "the list keeps every sound given";
}

// The same sound three times gives three entries, so the list records plays and is not a set.
TEST_F(VLLevelBarFill, AQueuedChangeWithTheSameSoundIsHeardAndTheListKeepsEveryPlay) {
    auto barSound = sound("sfx_coin1.ogg");
    auto& player = context.get<vl::VLAudio>();
    for (double percent : {90.0, 10.0, 90.0}) {
        vl::VLLevelBar::PercentChange change;
        change.percent = percent;
        change.sound = barSound;
        bar->setPercentComplete(change);
    }
    // The fill to 90 ends at 720 ms. A drop is not timed like a rise: at 12 ms a point, 90 to 10
    // would need 960 ms, yet the third change has begun by 760 ms.
    runtime.advance(760);  // the first change (60 points at 12 ms) and the drop to 10
    EXPECT_EQ(bar->sounds.size(), 3u) << "the queued changes have started";
    EXPECT_EQ(player.channelOwner(1), barSound) << "the last change's sound plays";
    runtime.advance(2000);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_EQ(bar->sounds, (std::vector<vl::SoundRef>{barSound, barSound, barSound}));
    EXPECT_EQ(player.channelOwner(1), nullptr);
}

// Completion is what frees the bar and moves the queue on, and stop() cancels the change before it
// gets there. The change to 10 therefore stays in the buffer, and the one to 40 joins it.
TEST_F(VLLevelBarFill, AStopDuringAChangeLeavesTheBarBusyForGood) {
    bar->setPercentComplete(90);
    bar->setPercentComplete(10);
    runtime.advance(100);
    bar->stop();
    runtime.advance(1000);
    EXPECT_TRUE(bar->isBusy);
    EXPECT_LT(percentShown(), 90) << "the cancelled change never completes";
    bar->setPercentComplete(40, nullptr);
    EXPECT_EQ(bar->actionBuffer.size(), 2u) << "later calls only queue";
    // Making the level's text does not depend on the bar being free; one digit is padded to two.
    EXPECT_EQ(bar->levelString(7), "LEVEL 07");
}

}  // namespace
