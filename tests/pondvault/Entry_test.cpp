// Tests of the game's start through the library's legacy sequence.
#include "pondvault/Entry.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"
#include "pondvault/config/Constants.h"
#include "pondvault/screens/ScreensWorld.h"
#include "support/TempDir.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfigSelectorByStore.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"

namespace {

// Gives each test its own temporary folder, a runtime on a virtual clock and a context built on
// both, and collects what the logger writes as whole lines in console. The display and scene
// manager are left out, so a test that needs them creates them itself and passes them in through
// the start options.
class Entry : public ::testing::Test {
protected:
    Entry()
        : files(platform::Files::layoutFor(temp.path() / "data", temp.path() / "resources")),
          context(vl::ContextPlatform{&runtime, &files, nullptr, nullptr, nullptr}) {
        std::filesystem::create_directories(temp.path() / "resources" / "VLConfig");
        std::ofstream(temp.path() / "resources" / "VLConfig" / "VLVersionConfig.json") << R"({"version": 1})";
        // The logger may deliver one line in several pieces, so pieces gather in pending until one
        // arrives with endLine set. "loaded " without it and then "'VL'" with it become the single
        // entry "loaded 'VL'"; storing each piece separately would break the searches and counts
        // below.
        context.get<vl::VLLogger>().setConsole([this](std::string_view text, bool endLine) {
            pending += text;
            if (endLine) {
                console.push_back(pending);
                pending.clear();
            }
        });
    }

    // Positions of the first console line containing each text.
    std::vector<size_t> positionsOf(const std::vector<std::string>& texts) {
        std::vector<size_t> positions;
        for (const std::string& text : texts) {
            auto it = std::find_if(console.begin(), console.end(),
                                   [&](const std::string& line) { return line.find(text) != std::string::npos; });
            // A text that no line contains gets SIZE_MAX instead of the console's size, so a
            // caller can tell it from a real position.
            positions.push_back(it == console.end() ? SIZE_MAX : static_cast<size_t>(it - console.begin()));
        }
        return positions;
    }
    // Counts lines, not occurrences, and matches any part of a line, so a fragment such as "' is
    // missing" finds the report whatever module it names.
    size_t countLines(const std::string& text) {
        return std::count_if(console.begin(), console.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Declaration order matters here: files is built from temp's path, and context takes the
    // addresses of runtime and files. Members are destroyed in reverse, so the context goes before
    // the runtime and files it points to, and the folder goes last.
    testsupport::TempDir temp;
    platform::Runtime runtime{platform::ClockMode::Virtual};
    platform::Files files;
    vl::Context context;
    std::vector<std::string> console;
    std::string pending;
};

TEST_F(Entry, DebugStartLogsModulesInOrderReportsEachMissingOnceAndReachesHome) {
    pv::StartOptions options;
    options.debug = true;
    pv::EntryState& state = pv::startGame(context, options);

    // The legacy sequence's order, as the log shows it.
    std::vector<size_t> order = positionsOf({
        "loaded 'vlplinthlibrary.VLErrorAnalytics'",
        "loaded 'vlplinthlibrary.VLRequire'",
        "loaded 'vlplinthlibrary.VLUtil'",
        "loaded 'vlplinthlibrary.VLTable'",
        "loaded 'vlplinthlibrary.VLScreenDimensions'",
        "loaded 'vlplinthlibrary.VLDevices'",
        "loaded 'vlplinthlibrary.VLPausableTimer'",
        "loaded 'vlplinthlibrary.VLTimer'",
        "loaded 'vlplinthlibrary.VLLoadingScreen'",
        "loaded 'vlplinthlibrary.VLI18n'",
        "loaded 'vlplinthlibrary.VLStyle'",
        "loaded 'vlplinthlibrary.VLAnalytics'",
        "loaded 'vlplinthlibrary.VLFB'",  // by the social network's app events
        "loaded 'vlplinthlibrary.VLSettingsFile'",
        "loaded 'vlplinthlibrary.VLStateMachine'",
        "loaded 'vlplinthlibrary.VLDebug'",
        "loaded 'vlplinthlibrary.VLNotification'",
        "loaded 'vlplinthlibrary.VLLogger'",
        "loaded 'vlplinthlibrary.VLCredits'",
        "Entry: library started",
        "loaded 'vlplinthlibrary.VLTouchLocker'",
        "loaded 'VL'",  // through the library's loader
        "loaded 'GameLevels'",
        "home scene 'Screens.ScreenHome.ScreenHome' reached",
    });
    for (size_t i = 0; i < order.size(); ++i) {
        // This check has to come before the comparison: a missing step holds SIZE_MAX, which is
        // larger than any real position and would pass as "later than the step before".
        ASSERT_NE(order[i], SIZE_MAX) << "step " << i;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << "step " << i;
        }
    }
    // VLTimer is asked for twice (core and legacy step 4), VLOmniata three times.
    EXPECT_EQ(countLines("loaded 'vlplinthlibrary.VLTimer'"), 1u);
    EXPECT_EQ(countLines("loaded 'vlplinthlibrary.VLOmniata'"), 1u);

    // No scene manager was passed in, so the scene reached is read from the returned state; the
    // display test below asks the scene manager as well.
    EXPECT_EQ(state.currentScene, pv::homeScreenVeskFile);
    EXPECT_FALSE(state.sceneIsEmpty);
    EXPECT_TRUE(state.purgeOnSceneChange);
    EXPECT_EQ(countLines("module 'Screens.ScreenHome.ScreenHome' is missing"), 0u);

    // The log file holds the same lines, appended.
    auto log = files.read("log.txt");
    ASSERT_TRUE(log.ok());
    EXPECT_NE(log.contents.find("home scene 'Screens.ScreenHome.ScreenHome' reached"), std::string::npos);
}

TEST_F(Entry, ReleaseStartIsQuietAndTargetsTheGoogleStore) {
    pv::startGame(context);
    const vl::VLConfigRoot& root = *context.find<vl::VLConfigRoot>();
    EXPECT_FALSE(root.configVL.debug);
    ASSERT_TRUE(root.store);
    // The whole map is compared, so a second store's flag, or a google flag set to false, fails
    // the test too.
    EXPECT_EQ(root.store->flags, (std::map<std::string, bool, std::less<>>{{"google", true}}));
    auto selector = context.get<vl::VLRequire>().require<vl::VLConfigSelectorByStore>(
        "vlplinthlibrary.VLConfigSelectorByStore");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->getCurrentStore(), "google");
    EXPECT_FALSE(selector->getMultipleStoresDetected());
    // No module-loader reports (plug-in wrappers may still name a missing plug-in).
    EXPECT_EQ(countLines("' is missing"), 0u);
    // The debug start above leaves a log.txt in the same place; without the debug option no such
    // file may appear.
    EXPECT_FALSE(files.exists("log.txt"));
}

TEST_F(Entry, WidgetKitNameIsRedirectedIntoTheLibrary) {
    platform::Display display(runtime, temp.path() / "resources");
    platform::Tweens tweens(runtime);
    platform::SceneManager scenes(display, tweens);
    // The game lends its display and tweens to the library, as the game does.
    context.set(std::shared_ptr<platform::Display>(&display, [](platform::Display*) {}));
    // The empty deleter makes the shared pointer a mere loan. The default one would call delete on
    // an object that lives on this test's stack.
    context.set(std::shared_ptr<platform::Tweens>(&tweens, [](platform::Tweens*) {}));
    pv::StartOptions options;
    options.display = &display;
    options.scenes = &scenes;
    pv::startGame(context, options);
    auto& loader = context.get<vl::VLRequire>();
    vl::Module viaShortName = loader.require("widget");
    ASSERT_TRUE(viaShortName);
    // Both names must yield the same module value, not two separately loaded copies.
    EXPECT_TRUE(viaShortName.sameValue(loader.require("vlplinthlibrary.widgetLibrary.widget")));
    context.reset();  // before the display and tweens on this stack go
}

// Stands in for the local notifications and the ads facade.
struct FakeServices : vl::contract::LocalNotifications, vl::contract::NoAdsCredits {
    // Reminders currently registered: each registration adds one and unregisterAll drops them all,
    // so a value above one means that old reminders were not cleared first.
    int pending = 0;
    int badgeClears = 0;
    bool noAds = false;
    void unregisterAll() override { pending = 0; }
    void registerIfEnabled(const nlohmann::json&, double seconds, int, int) override {
        // 604800 seconds are 7 days of 86400 seconds, and every registration must ask for exactly
        // that delay.
        EXPECT_EQ(seconds, 604800);
        ++pending;
    }
    void clearBadge() override { ++badgeClears; }
    bool hasNoAdsCredits() override { return noAds; }
};

// Starts the game with one fake object behind both the notifications and the ads modules. A test
// calls start() first, since state is null until then, and afterwards reads the fake's counters or
// the state.
class EntryWithServices : public Entry {
protected:
    void start(bool noAds) {
        // Set before the start, because the banner parameters the tests read right after it depend
        // on this answer.
        fake->noAds = noAds;
        vl::VLModuleRegistry& registry = context.get<vl::VLModuleRegistry>();
        // The modules are registered before startGame so that its own requests for these names
        // find the fake. Each one exposes the same object under the interface its users ask for.
        registry.add("vlplinthlibrary.VLLocalNotifications", [this](vl::ModuleLoad&) {
            return vl::Module::of(fake).with<vl::contract::LocalNotifications>(fake);
        });
        registry.add("vlplinthlibrary.VLAds", [this](vl::ModuleLoad&) {
            return vl::Module::of(fake).with<vl::contract::NoAdsCredits>(fake);
        });
        state = &pv::startGame(context);
    }
    std::shared_ptr<FakeServices> fake = std::make_shared<FakeServices>();
    pv::EntryState* state = nullptr;
};

TEST_F(EntryWithServices, SuspendingTwiceLeavesOneReminderAndResumeClearsTheBadge) {
    start(false);
    // The start itself already registers one reminder, before any suspend.
    EXPECT_EQ(fake->pending, 1);
    runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    // Each suspend clears the old reminder and registers a new one, so pending goes 1, 0, 1 both
    // times. Without the clearing it would stand at 3 here, the number that reminderSteps reaches
    // with one start and two suspends.
    EXPECT_EQ(fake->pending, 1);
    EXPECT_EQ(state->reminderSteps, 3);
    runtime.dispatchSystemEvent(platform::system_event::kResume);
    // The count also covers the start and both suspends, so exactly one clearing is allowed in the
    // whole sequence.
    EXPECT_EQ(fake->badgeClears, 1);
}

TEST_F(EntryWithServices, MissionBannerEntersFromBelowOrFromAboveWithoutAds) {
    start(false);
    // The window's 480 by 320 visible area: centre (240, 160).
    EXPECT_EQ(state->bannerParams["notificationX"], 290);
    // The bottom edge is at 320: the banner waits 25 units below it, at 345, and moves up to 25
    // units above it, at 295.
    EXPECT_EQ(state->bannerParams["notificationY"], 345);
    EXPECT_EQ(state->bannerParams["animateIn"]["y"], 295);
    EXPECT_EQ(state->bannerParams["animateOut"]["animationDelay"], 500);
}

TEST_F(EntryWithServices, MissionBannerFromAboveForAPlayerWhoBoughtNoAds) {
    start(true);
    EXPECT_EQ(state->bannerParams["notificationX"], 240);
    // The mirror image at the top edge, 0: it waits at -25 and moves down to 25. It is also
    // centred at 240 here, not shifted 50 units to the right.
    EXPECT_EQ(state->bannerParams["notificationY"], -25);
    EXPECT_EQ(state->bannerParams["animateIn"]["y"], 25);
}

TEST_F(Entry, WithTheDisplayTheHomeScreenIsShownAndTheGeometryFollowsTheWindow) {
    platform::Display display(runtime, temp.path() / "resources");
    platform::Tweens tweens(runtime);
    platform::SceneManager scenes(display, tweens);
    // Resized before the start, so the start already meets a window wider than the 480 by 320
    // area.
    display.resize(1280, 640);
    pv::StartOptions options;
    options.display = &display;
    options.scenes = &scenes;
    pv::EntryState& state = pv::startGame(context, options);
    EXPECT_EQ(scenes.currentSceneName(), pv::homeScreenVeskFile);
    EXPECT_TRUE(scenes.purgeOnSceneChange());
    EXPECT_FALSE(state.sceneIsEmpty);
    // 1280 by 640 pixels show 640 by 320 content units, centred on the 480 by 320 area.
    EXPECT_EQ(state.bannerParams["notificationX"], 290);
    auto& screen = context.get<vl::VLScreenDimensions>();
    // The height sets the scale, 640 / 320 = 2 pixels a unit, so the width shows 1280 / 2 = 640
    // units. The 160 beyond 480 are split between both sides, which puts the left edge at -80.
    EXPECT_DOUBLE_EQ(screen.geometry().screenLeft, -80);
    display.resize(960, 960);
    // Now the width sets the scale, 960 / 480 = 2, and the height shows 960 / 2 = 480 units. The
    // reference was taken before the resize, so the same object must have followed the window.
    EXPECT_DOUBLE_EQ(screen.geometry().screenHeight, 480);
    // Takes the scenes down while the display, the tweens and the context all still exist.
    scenes.removeAll();
}

// What a player sees when a mission completes on the home screen: the box of
// the game's style, the translated title and description, and the mission's
// icon from its sheet, once the box has moved up into view.
TEST(EntryMissionBanner, TheGamesBannerShowsTheMissionsTextsAndIcon) {
    screens::World world;
    world.start();
    auto* manager = world.context.find<vl::VLAchievementsManager>();
    ASSERT_NE(manager, nullptr);
    // Completing the first loaded mission by force sets off the banner without playing for it.
    manager->forceCompleteAchievement(manager->loadedAchievements()[0]);
    // Moves the world's clock on before the picture is taken; straight after the completion the
    // box would not yet be in view.
    world.runtime.advance(1100);
    world.savePng("mission-banner");
}

}  // namespace
