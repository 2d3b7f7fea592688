// Tests of the ad SDKs' stand-in: fill rate and silent loads, the video
// countdown, the panel drawn in the window and closing by the back key,
// which no game listener sees while the panel shows.
#include "platform/vendors/AdNetworks.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/SoftwareRenderer.h"
#include "PvBuildPaths.h"

namespace {

using namespace platform;
using namespace platform::vendors;

struct AdNetworks : ::testing::Test {
    Runtime runtime;
    Display display{runtime, Files::defaultResourceDir()};
};

TEST_F(AdNetworks, LoadsAnswerAfterTheirDelayWithTheFillRate) {
    // The fixture has the same name as the class under test, so inside a test the class must be
    // written with its namespace.
    platform::vendors::AdNetworks sdk(runtime, nullptr, AdNetworksParams{0.25, 1000, true, 5, 3});
    int filled = 0, answered = 0;
    for (int i = 0; i < 400; ++i) sdk.load([&](bool ok) {
        ++answered;
        filled += ok ? 1 : 0;
    });
    // The delay is 1000 ms: 900 ms is still too early and 1100 ms in all is enough, so the two
    // checks bracket it.
    runtime.advance(900);
    EXPECT_EQ(answered, 0);
    runtime.advance(200);
    EXPECT_EQ(answered, 400);
    // For 400 draws at 0.25 the standard deviation is about 0.02, so a tolerance of 0.07 leaves
    // more than three of them on each side.
    EXPECT_NEAR(filled / 400.0, 0.25, 0.07);
    // With a fill rate of 1 and the flag now false, the load gets no answer, not even a refusal,
    // however long the clock runs.
    sdk.setParams(AdNetworksParams{1, 1000, false, 5, 3});
    sdk.load([&](bool) { ++answered; });
    runtime.advance(60000);
    EXPECT_EQ(answered, 400);
}

TEST_F(AdNetworks, VideoPanelCountsDownAndTheBackKeyClosesItAlone) {
    platform::vendors::AdNetworks sdk(runtime, &display);
    int gameKeys = 0;
    ScopedListener game(runtime.events(), runtime.events().addListener("key", [&](const Event&) { ++gameKeys; }));
    std::optional<bool> watched;
    sdk.showPanel(AdPanelKind::Video, "Dummy Interstitial Video", "", [&](bool ok) { watched = ok; });
    runtime.advance(2100);
    EXPECT_EQ(sdk.secondsLeft(), 3);
    EXPECT_FALSE(runtime.dispatchKey({{"phase", "up"}, {"keyName", "space"}})) << "only the back key is the ad's";
    // The panel takes both halves of the press; a half let through would reach the game's listener
    // and raise gameKeys above 1.
    EXPECT_TRUE(runtime.dispatchKey({{"phase", "down"}, {"keyName", "back"}}));
    EXPECT_TRUE(runtime.dispatchKey({{"phase", "up"}, {"keyName", "back"}}));
    runtime.advanceFrames(2);
    // The optional tells "not called" from "called with false": closing with three seconds left
    // must report an unwatched video.
    EXPECT_EQ(watched, false);
    EXPECT_EQ(gameKeys, 1) << "the space bar";
    runtime.dispatchKey({{"phase", "up"}, {"keyName", "back"}});
    EXPECT_EQ(gameKeys, 2) << "closed: the key is the game's again";
    sdk.showPanel(AdPanelKind::Interstitial, "Dummy Interstitial Ad", "GameOverScreen", [&](bool ok) { watched = ok; });
    SoftwareRenderer renderer(display.scaling().pixelWidth(), display.scaling().pixelHeight());
    display.render(renderer);
    ASSERT_TRUE(renderer.savePng(std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "ad-interstitial-panel.png"));
    sdk.closePanel();
    EXPECT_FALSE(sdk.isPanelShowing());
}

}  // namespace
