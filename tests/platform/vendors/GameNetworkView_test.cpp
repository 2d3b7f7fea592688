// Tests of the game network's screens drawn in the window: the rows of an
// open leaderboard, and closing by the back key, which the game beneath
// never sees.
#include "platform/vendors/GameNetworkView.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/SoftwareRenderer.h"
#include "platform/display/Text.h"
#include "platform/vendors/GameNetwork.h"
#include "support/TempDir.h"
#include "PvBuildPaths.h"

namespace {

using namespace platform;
using namespace platform::vendors;

// The order of the members matters: files needs the temporary directory, network needs runtime and
// files, and view refers to all three of runtime, display and network. They are destroyed in
// reverse, so the view goes first.
struct GameNetworkView : ::testing::Test {
    testsupport::TempDir temp;
    Runtime runtime;
    Files files{Files::layoutFor(temp.path() / "data", temp.path() / "resources")};
    Display display{runtime, Files::defaultResourceDir()};
    GameNetwork network{runtime, files, GameNetworkParams{NativeMode::Scripted}};
    platform::vendors::GameNetworkView view{runtime, display, network};

    // Collects the text children of the panel in drawing order and skips the other shapes. It
    // reads through view.panel(), so call it only while a panel is showing.
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const auto& child : view.panel()->children())
            if (auto* text = dynamic_cast<Text*>(child.get())) found.push_back(text->text());
        return found;
    }
};

TEST_F(GameNetworkView, AnOpenLeaderboardShowsItsRowsUntilTheBackKeyWhichTheGameNeverSees) {
    int gameKeys = 0;
    ScopedListener game(runtime.events(), runtime.events().addListener("key", [&](const Event&) { ++gameKeys; }));
    network.init("gamecenter", nlohmann::json::object(), {});
    // No frame is advanced between this score and the screen below, so the score has to count as
    // soon as the request returns.
    network.request("setHighScore", {{"localPlayerScore", {{"category", "board"}, {"value", 1234}}}});
    EXPECT_FALSE(view.isShowing());
    network.show("leaderboards", {{"leaderboard", {{"category", "board"}, {"timeScope", "Week"}}}});
    ASSERT_TRUE(view.isShowing());
    // A row reads rank, player's alias and score; the title comes before the rows and the button's
    // label after them.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Leaderboards", "1. Player  1234", "Close"}));
    SoftwareRenderer renderer(display.scaling().pixelWidth(), display.scaling().pixelHeight());
    display.render(renderer);
    ASSERT_TRUE(renderer.savePng(std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path() / "game-network-leaderboards.png"));

    EXPECT_TRUE(runtime.dispatchKey({{"phase", "down"}, {"keyName", "back"}}));
    EXPECT_TRUE(runtime.dispatchKey({{"phase", "up"}, {"keyName", "back"}}));
    EXPECT_FALSE(view.isShowing());
    // Closing by the key has to clear the network's own panel too, not just what is drawn, or the
    // two would disagree about what is open.
    EXPECT_FALSE(network.panel());
    EXPECT_EQ(gameKeys, 0);
    runtime.dispatchKey({{"phase", "up"}, {"keyName", "back"}});
    EXPECT_EQ(gameKeys, 1) << "closed: the key is the game's again";
    // No achievement was unlocked in this test, so the screen opens with a placeholder in place of
    // rows.
    network.show("achievements");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Achievements", "Nothing here yet", "Close"}));
}

}  // namespace
