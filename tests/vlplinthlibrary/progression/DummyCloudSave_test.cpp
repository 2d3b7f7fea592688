// Tests of the simulator's cloud-save file, answering a second after a load.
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

// Saves and loads through the simulator's back-end on the virtual clock, with LoadedArchive
// counting and keeping the answers. A load before any save fails, and a later one gives the last
// archive saved.
class DummyCloudSave : public progressiontest::ProgressionFixture {};

TEST_F(DummyCloudSave, TheSimulatorsFileAnswersOneSecondAfterTheLoad) {
    // restart() copies this flag into the device description, so it must be set first; the
    // constructor's own start ran with it false.
    simulator = true;
    restart();
    auto dummy = backend("VLPluginWrappers.DummyCloudSave");
    ASSERT_TRUE(dummy);
    EXPECT_EQ(dummy->name(), "dummy");
    EXPECT_TRUE(dummy->isAvailableForThisPlatform());
    EXPECT_EQ(dummy->getStringFor("UnavailableReasons"), "Weird, on simulator it's always available...");

    LoadedArchive before;
    dummy->load(before.callback());
    runtime().advance(1000);
    EXPECT_EQ(before.calls, 1);
    EXPECT_FALSE(before.success);

    dummy->save("a long archive");
    // The second archive is shorter on purpose: if it did not fully replace the first, the tail of
    // the longer one would come back with it.
    dummy->save("short");
    LoadedArchive after;
    dummy->load(after.callback());
    // 990 ms is just short of the second, and 20 more pass it.
    runtime().advance(990);
    EXPECT_EQ(after.calls, 0);
    runtime().advance(20);
    EXPECT_EQ(after.calls, 1);
    EXPECT_TRUE(after.success);
    EXPECT_EQ(after.data, "short");
}

}  // namespace
