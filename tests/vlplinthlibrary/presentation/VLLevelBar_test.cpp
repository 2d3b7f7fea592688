// Tests of the level bar: fills over time, queued changes, level-ups with
// their sounds, and stopping.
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

class VLLevelBarFill : public presentationtest::PresentationFixture {
protected:
    VLLevelBarFill() {
        writePng("frame.png", 100, 10);
        writePng("fill.png", 100, 10);
        audio = &context.set(std::make_shared<platform::Audio>(runtime, platform::AudioParams{.silent = true}));
        context.get<vl::VLAudio>().start();
        json params{{"style", {{"text", {{"font", "Sans"}, {"size", 12}, {"color", {1, 1, 1, 1}}}},
                               {"background", {{"name", "frame.png"}, {"width", 100}, {"height", 10}}},
                               {"fill", {{"name", "fill.png"}, {"width", 100}, {"height", 10}}}}},
                    {"initialPercent", 30}, {"minX", -100}, {"maxX", 0}, {"x", 0}, {"y", 0}};
        bar = context.get<vl::VLStyle>().newLevelBar(params);
    }
    double percentShown() const { return (bar->fill->x() + 100); }
    static vl::SoundRef sound(const char* file) {
        return vl::SoundInfo::fromJson({{"file", std::string(PV_GENERATED_ASSETS_DIR) + "/Sounds/" + file}, {"loops", -1}});
    }

    platform::Audio* audio = nullptr;
    std::shared_ptr<vl::VLLevelBar> bar;
};

TEST_F(VLLevelBarFill, StartsAtItsInitialPercentAndFillsOverTime) {
    EXPECT_EQ(textOf(bar->levelTextLabel), "LEVEL 01");
    EXPECT_DOUBLE_EQ(percentShown(), 30);
    EXPECT_FALSE(bar->isBusy);
    bar->setPercentComplete(80);
    std::vector<std::string> order;
    bar->setPercentComplete(90, [&] { order.push_back("second"); });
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

TEST_F(VLLevelBarFill, ActionsQueuedDuringAChangeRunAfterItsCallback) {
    std::vector<std::string> order;
    bar->setPercentComplete(50, [&] { order.push_back("first callback"); });
    bar->setPercentComplete(60, [&] { order.push_back("queued change"); });
    runtime.advance(1000);
    EXPECT_EQ(order, (std::vector<std::string>{"first callback", "queued change"}));
    EXPECT_TRUE(bar->actionBuffer.empty());
    EXPECT_DOUBLE_EQ(percentShown(), 60);
}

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
    EXPECT_EQ(player.channelOwner(barChannel), nullptr) << "the bar sound stops with the fill";
    runtime.advanceFrames(2);
    EXPECT_DOUBLE_EQ(percentShown(), 0);
    EXPECT_TRUE(bar->sounds.empty()) << "the bar sound stopped with its change";
}

TEST_F(VLLevelBarFill, TheSoundListHoldsOnlyTheRunningChangesSound) {
    auto barSound = sound("sfx_coin1.ogg");
    for (int i = 0; i < 50; ++i) {
        vl::VLLevelBar::PercentChange change;
        change.percent = i % 2 == 0 ? 90 : 10;
        change.sound = barSound;
        bar->setPercentComplete(change);
    }
    runtime.advanceFrames(1);
    EXPECT_EQ(bar->sounds.size(), 1u) << "the running change's sound";
    runtime.advance(60000);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_TRUE(bar->sounds.empty()) << "fifty changes left no sound behind";
}

TEST_F(VLLevelBarFill, StopClearsTheBusyFlagAndTheQueue) {
    bar->setPercentComplete(90);
    bar->setPercentComplete(10);
    bar->stop();
    EXPECT_FALSE(bar->isBusy);
    EXPECT_TRUE(bar->actionBuffer.empty());
    runtime.advance(1000);
    bar->setPercentComplete(40, nullptr);
    runtime.advanceFrames(2);
    EXPECT_FALSE(bar->isBusy) << "a change after a stop runs again";
    EXPECT_EQ(bar->levelString(7), "LEVEL 07");
}

}  // namespace
