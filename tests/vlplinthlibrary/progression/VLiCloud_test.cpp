// Tests of the iCloud back-end without its native plug-in.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/progression/DummyCloudSave.h"
#include "vlplinthlibrary/progression/GoogleGameNetworkCloudSave.h"
#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLiCloud.h"

namespace {

using nlohmann::json;

// Restarts the run, fetches the iCloud back-end by its module name and checks that both
// availability queries answer false.
class VLiCloud : public progressiontest::ProgressionFixture {};

TEST_F(VLiCloud, AMissingPluginPrintsItsCallsAndIsUnavailable) {
    restart();
    auto icloud = backend("VLNatives.VLiCloud");
    EXPECT_FALSE(icloud->isAvailableForThisPlatform());  // the build lists no "icloud"
    EXPECT_FALSE(icloud->isAvailable());
    // Even without a native side the query returns a text naming the plug-in and the requested
    // key, so callers get a string to show.
    EXPECT_EQ(icloud->getStringFor("UnavailableReasons"), "VLCloudSave iCloud UnavailableReasons");
    EXPECT_TRUE(run->printed("plugin.vlnicloud: Calling method 'isAvailable'"));
}

}  // namespace
