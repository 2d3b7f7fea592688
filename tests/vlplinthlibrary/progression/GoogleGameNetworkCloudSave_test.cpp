// Tests of the cloud-save back-end over the game network's saved games.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/progression/DummyCloudSave.h"
#include "vlplinthlibrary/progression/GoogleGameNetworkCloudSave.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLiCloud.h"

namespace {

using nlohmann::json;

using progressiontest::LoadedArchive;

// Takes an archive to the game network's saved games and back. The feature is named in the build
// settings, the network is initialised and logged in, and only then is the back-end asked to save
// and load.
class GoogleGameNetworkCloudSave : public progressiontest::ProgressionFixture {};

TEST_F(GoogleGameNetworkCloudSave, SavedGamesOfTheGameNetworkHoldTheArchive) {
    writeResource("VLBuildSettings.json", R"({"usesFeatures": ["googleplaygameservices_savedgames"]})");
    // The settings are written before this start so that the new context can read them. It also
    // makes a new network object, so init and login have to follow it.
    restart();
    network->init("google", {{"savedGames", true}}, {});
    network->request("login");
    auto google = backend("VLPluginWrappers.GoogleGameNetworkCloudSave");
    EXPECT_TRUE(google->isAvailableForThisPlatform());
    EXPECT_TRUE(google->isAvailable());
    EXPECT_EQ(google->getStringFor("UnavailableReasons"), "VLCloudSave GooglePlayGameServicesSavedGames UnavailableReasons");
    google->save("archive text");
    LoadedArchive loaded;
    google->load(loaded.callback());
    // The scripted network answers on the virtual clock; without this step the callback would not
    // have run yet.
    runtime().advance(50);
    EXPECT_TRUE(loaded.success);
    EXPECT_EQ(loaded.data, "archive text");
    // A load without a callback is refused at once, since its answer could reach nobody.
    EXPECT_THROW(google->load({}), vl::Error);

}

}  // namespace
