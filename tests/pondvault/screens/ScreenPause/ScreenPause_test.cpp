// Tests of the pause overlay over a run: what it shows, Resume and the back
// key resuming once after it has gone, and Restart and Exit leaving for the
// missions screen, also with one resume once the overlay has gone.
#include "pondvault/screens/ScreenPause/ScreenPause.h"

#include "../ScreensWorld.h"
#include "platform/display/Text.h"
#include "pondvault/screens/ScreenGame/Game.h"
#include "pondvault/screens/ScreenGame/ScreenGame.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/presentation/VLText.h"

namespace {

// Puts a world into a paused run and counts its resume notifications, so each test starts with the
// overlay already up and a count it can compare exactly. The constructor goes to the game scene,
// lets the run begin with a touch, and raises the pause through the notification service rather
// than through a button. The tests then press something in the overlay, let the world settle, and
// read the scene, the overlay and the counts.
struct Paused {
    Paused() {
        world.start();
        world.scenes.gotoScene(std::string(pv::gameScreenVeskFile));
        world.settle();
        world.touch(240, 160);  // out of the plant
        world.runtime.advance(500);
        world.context.get<vl::VLNotification>().notify(pv::kPauseNotification);
        world.settle();
    }
    pv::Game& game() { return *world.screen<pv::ScreenGame>(pv::gameScreenVeskFile)->game(); }
    screens::World world;
    // Bound to a counter inside `world`, so it must stay declared after it: members initialise in
    // declaration order. Counting therefore begins before the constructor body starts the game.
    int& resumes = world.count(pv::kResumeNotification);
};

// Whether the named sound plays on one of the audio channels.
bool playing(screens::World& world, std::string_view name) {
    auto& audio = world.context.get<vl::VLAudio>();
    const vl::SoundRef sound = audio.sound(name);
    // Channels are numbered from 1, so the last one is included.
    for (int channel = 1; channel <= platform::Audio::kChannelCount; ++channel) {
        // The null check keeps an unknown name from matching a channel that has no owner.
        // Ownership alone is not enough either: the channel must also be sounding.
        if (sound && audio.channelOwner(channel) == sound && world.audio.isChannelPlaying(channel)) return true;
    }
    return false;
}

}  // namespace

TEST(ScreenPause, ResumeAndTheBackKeyResumeOnceAfterTheOverlayHasGone) {
    for (bool byBackKey : {false, true}) {
        // A fresh world for each way of resuming, so the count starts again at 0.
        Paused paused;
        ASSERT_EQ(paused.world.overlay(), pv::pauseScreenVeskFile);
        if (byBackKey) {
            paused.world.backKey();
        } else {
            paused.world.press("btResume");
        }
        // Long enough for the press to be handled but not for the overlay to leave; a resume sent
        // straight from the button would already be counted here.
        paused.world.runtime.advance(200);
        EXPECT_EQ(paused.resumes, 0) << "not before the overlay has gone";
        paused.world.settle();
        EXPECT_EQ(paused.resumes, 1);
        EXPECT_TRUE(paused.world.overlay().empty());
        EXPECT_EQ(paused.world.scene(), pv::gameScreenVeskFile);
        // The overlay takes the back key for itself: the game scene stays and the application is
        // not asked to quit.
        EXPECT_FALSE(paused.world.runtime.exitRequested());
    }
}

TEST(ScreenPause, RestartAndExitLeaveForTheMissionsAndResumeOnceAfterTheOverlayHasGone) {
    for (const char* button : {"btRestart", "btBack"}) {
        Paused paused;
        // Both counters are set up before the press, and each button must raise its own
        // notification and leave the other's at 0.
        int& restarts = paused.world.count(pv::kRestartNotification);
        int& exits = paused.world.count(pv::kExitGameNotification);
        auto& audio = paused.world.context.get<vl::VLAudio>();
        // Without this stop the music check at the end could pass on the track that was already
        // playing.
        audio.stopSound(audio.sound("kBGMMenu"));  // what home started
        paused.world.press(button);
        paused.world.settle();
        // Wrapped in a string because comparing two `const char*` values would compare addresses,
        // not text.
        EXPECT_EQ(restarts, std::string(button) == "btRestart" ? 1 : 0);
        EXPECT_EQ(exits, std::string(button) == "btBack" ? 1 : 0);
        EXPECT_EQ(paused.resumes, 1) << button;
        EXPECT_EQ(paused.world.scene(), pv::achievementsScreenVeskFile) << button;
        EXPECT_TRUE(paused.world.overlay().empty());
        if (std::string(button) == "btBack") {
            EXPECT_TRUE(playing(paused.world, "kBGMMenu")) << "Exit starts the menu music";
        }
    }
}

TEST(ScreenPause, ShowsTheRunsNumbersWithoutDecimalsAndZerosWithoutParameters) {
    screens::World world;
    world.start();
    const nlohmann::json results{{"score", 1234.0}, {"highScore", 5678}, {"coins", 12}, {"tokens", 3}};
    // The cast gives both list elements the same pointer type, which the loop needs to deduce its
    // list.
    for (const nlohmann::json* params : {&results, static_cast<const nlohmann::json*>(nullptr)}) {
        platform::OverlayOptions options;
        options.params = params;
        options.isModal = true;
        world.scenes.showOverlay(std::string(pv::pauseScreenVeskFile), options);
        world.settle();
        std::vector<std::string> texts;
        std::function<void(platform::Group&)> collect = [&](platform::Group& group) {
            for (const auto& child : group.children()) {
                // Collects the text of each label at any depth, whether or not it is visible.
                if (auto* text = dynamic_cast<platform::Text*>(child.get())) texts.push_back(text->text());
                if (auto* inner = dynamic_cast<platform::Group*>(child.get())) collect(*inner);
            }
        };
        collect(*world.scenes.scene(std::string(pv::pauseScreenVeskFile))->view());
        // Compares whole strings, so "3" is not satisfied by "1234", and "1234" is not satisfied
        // by "1234.0".
        auto has = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
        for (const char* shown : params ? std::vector<const char*>{"1234", "5678", "12", "3"} : std::vector<const char*>{"0"}) {
            EXPECT_TRUE(has(shown)) << shown;
        }
        EXPECT_FALSE(has("1234.0"));
        // The first overlay has to be gone before the next pass shows the same file without
        // parameters.
        world.scenes.hideOverlay("", 0);
        world.settle();
    }
}
