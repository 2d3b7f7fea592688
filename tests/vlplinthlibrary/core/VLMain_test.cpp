// Tests of the newer start path: loading config checks, the task sequence
// and the hand-over to the game's GameMain.
#include "vlplinthlibrary/core/VLMain.h"

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "vlplinthlibrary/core/VLDebug.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/objects/VLContentStack.h"

namespace {

// Starts the game through VLMain with one fake object standing behind the game, ads and
// load-tracking contracts, so that a single list records the order of their calls. A test writes
// its config resources first, then calls main() and advances the virtual clock through the loading
// tasks. The checks look at what has happened by a given time, at the loading content on the
// shared stack, and at system events before and after the game starts. The last test takes the
// legacy route, where loading the library module runs the start.
struct FakeGame : vl::contract::GameMain, vl::contract::Init, vl::contract::LoadTracker {
    std::vector<std::string> calls;
    void createInstance(const std::shared_ptr<platform::Group>& group) override {
        calls.push_back("createInstance");
        displayGroup = group;
    }
    std::shared_ptr<platform::Group> displayGroup;
    void start() override { calls.push_back("start"); }
    void applicationSuspend(const nlohmann::json&) override { calls.push_back("suspend"); }
    void applicationResume(const nlohmann::json&) override { calls.push_back("resume"); }
    void init() override { calls.push_back("ads init"); }
    void trackLoad() override { calls.push_back("trackLoad"); }
};

class VLMain : public coretest::CoreFixture {
protected:
    // Registers the library's modules and then the fakes by name. Each factory runs when its
    // module is loaded, and it hands out the shared game object together with the one contract its
    // caller asks for.
    VLMain() {
        vl::VLModuleRegistry& registry = context.get<vl::VLModuleRegistry>();
        vl::registerLibraryModules(registry);
        registry.add("VLConfig", [](vl::ModuleLoad&) { return vl::Module::marker("VLConfig"); });
        registry.add("GameMain", [this](vl::ModuleLoad&) {
            return vl::Module::of(game).with<vl::contract::GameMain>(game);
        });
        registry.add("vlplinthlibrary.VLAds", [this](vl::ModuleLoad&) {
            return vl::Module::of(game).with<vl::contract::Init>(game);
        });
        registry.add("vlplinthlibrary.VLOmniata", [this](vl::ModuleLoad&) {
            return vl::Module::of(game).with<vl::contract::LoadTracker>(game);
        });
    }
    vl::VLMain& main() { return context.get<vl::VLMain>(); }
    // Looks anywhere in the list; tests that depend on order compare calls itself or its last
    // entry.
    bool called(const std::string& name) const {
        return std::find(game->calls.begin(), game->calls.end(), name) != game->calls.end();
    }

    std::shared_ptr<FakeGame> game = std::make_shared<FakeGame>();
};

TEST_F(VLMain, LoadingConfigMustBeATableWithoutLoadingTimeOrCallback) {
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {nullptr, "ERROR : VLLoadingConfig missing or is not a table"},
        {"[1]", "ERROR : VLLoadingConfig missing or is not a table"},
        {R"({"loadingTime": 10})", "ERROR : VLLoadingConfig must not have a loadingTime field"},
        {R"({"callback": "x"})", "ERROR : VLLoadingConfig.callback is never called with VLMain"},
    };
    for (const Case& c : cases) {
        // Both the previous VLMain and the loaded config module have to go, so that each case
        // reads its own file.
        context.remove<vl::VLMain>();
        context.get<vl::VLModuleRegistry>().forget("VLConfig.VLLoadingConfig");
        // The null case writes no file and has to stay first, because every later case leaves its
        // file in place for the next.
        if (c.file) writeResource("VLConfig/VLLoadingConfig.json", c.file);
        try {
            main().main(nullptr);
            ADD_FAILURE() << "no error for " << (c.file ? c.file : "a missing file");
        } catch (const vl::Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST_F(VLMain, GameStartsAfterEveryTaskEndedAndNeverBeforeTheAdsWait) {
    writeResource("VLConfig/VLLoadingConfig.json", R"({"loadingX": 10})");
    main().main(nullptr);
    auto shared = context.get<vl::VLRequire>().require("vlplinthlibrary.ContentStackSingleton").as<vl::VLContentStack>();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->getAmountContents(), 1) << "the loading content is on the shared stack";
    runtime.dispatchSystemEvent(platform::system_event::kResume);  // before the game exists: ignored
    EXPECT_TRUE(game->calls.empty());
    // Ads, game instance and display group are ready by 2900 ms, yet the start is held back. It
    // comes within the next 300 ms, so the wait ends between 2900 and 3200 ms.
    runtime.advance(2900);
    EXPECT_TRUE(called("ads init"));
    EXPECT_TRUE(called("createInstance"));
    ASSERT_TRUE(game->displayGroup);
    EXPECT_EQ(main().gameDisplayGroup(), game->displayGroup);
    EXPECT_FALSE(called("start"));
    EXPECT_TRUE(main().startingUp());
    runtime.advance(300);
    EXPECT_EQ(game->calls.back(), "start");
    EXPECT_EQ(shared->getAmountContents(), 0) << "popped from its place; the stack stays";
    EXPECT_TRUE(main().gameStarted());
    EXPECT_FALSE(main().startingUp());

    game->calls.clear();
    runtime.dispatchSystemEvent(platform::system_event::kSuspend);
    runtime.dispatchSystemEvent(platform::system_event::kResume);
    // A resume reports a load before it reaches the game, while a suspend goes to the game alone.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"suspend", "trackLoad", "resume"}));
}

// An outdated build whose blocked-version content cannot be shown (it is not
// built here): the gate still calls back, so the start goes on.
TEST_F(VLMain, AGateThatCannotShowItsContentDoesNotHoldTheStart) {
    writeResource("VLConfig/VLLoadingConfig.json", "{}");
    writeResource("VLConfig/VLTagsManagerConfig.json", R"({"fileList": ["tags.json"]})");
    // The tags ask for at least version code 12 and the build settings below say 11, so this build
    // counts as outdated.
    writeResource("tags.json", R"({"MinimumVersionCode": 12})");
    writeResource("VLBuildSettings.json", R"({"versionCode": 11})");
    main().main(nullptr);
    runtime.advance(8000);
    EXPECT_TRUE(main().gameStarted());
    EXPECT_EQ(game->calls.back(), "start");
}

TEST_F(VLMain, OnTheSimulatorTheAdsWaitIsShortAndDebugToolsAddTheOverlayTask) {
    writeResource("VLConfig/VLLoadingConfig.json", "{}");
    // Set before main() runs, so that the start already sees a simulator when it picks the length
    // of the ads wait.
    context.set(std::make_shared<vl::DeviceSystemInfo>(
        vl::DeviceSystemInfo{"Mac OS X", "Mac", "simulator", "10", std::nullopt, std::nullopt}));
    setDebug(true);
    root().configVL.debugTools = true;
    main().main(nullptr);
    // 700 ms is enough here, whereas the start in the test above is still waiting at 2900 ms.
    runtime.advance(700);
    EXPECT_TRUE(main().gameStarted());
    EXPECT_TRUE(context.get<vl::VLDebug>().isEnabled());
}

TEST_F(VLMain, LegacyStartRunsWithEveryServiceMissing) {
    setDebug(true);
    // Loading the module is what runs the legacy start. An absent service is reported on the
    // console and does not make the load fail.
    auto loaded = context.get<vl::VLModuleRegistry>().load("vlplinthlibrary.VLLibrary");
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_TRUE(consoleHas("module 'vlplinthlibrary.VLRating' is missing"));
    runtime.dispatchSystemEvent(platform::system_event::kStart);
    // The list holds no createInstance and no start: this route reaches the ads and the load
    // tracker but not the game object's own start.
    EXPECT_EQ(game->calls, (std::vector<std::string>{"ads init", "trackLoad"}));
}

}  // namespace
