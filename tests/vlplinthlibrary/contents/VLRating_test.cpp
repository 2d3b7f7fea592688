// Tests of the rating prompt's rules with the game's own configuration.
#include "vlplinthlibrary/contents/VLRating.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/core/CoreFixture.h"
#include "vlplinthlibrary/core/VLError.h"
#include "PvBuildPaths.h"

using nlohmann::json;

namespace {

// Reads the configuration from the source assets, so the counts tested are the ones the game uses.
// A file that cannot be opened gives an empty string here, not an error.
std::string gameRatingConfig() {
    std::ifstream file(std::string(PV_SOURCE_ASSETS_DIR) + "/VLConfig/VLRatingConfig.json");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class VLRating : public coretest::CoreFixture {
protected:
    // Both resources are written before the first rating() call, because that call creates the
    // object and loads its configuration.
    VLRating() {
        writeResource("VLConfig/VLRatingConfig.json", gameRatingConfig());
        writeResource("VLBuildSettings.json", R"({"versionCode": 5})");
    }
    vl::VLRating& rating() { return context.get<vl::VLRating>(); }
    void post(const char* signal) { context.get<vl::VLInteractionManager>().notificationCenter().notify(signal, true); }
};

TEST_F(VLRating, GameOverPromptsExactlyAtTheConfiguredCounts) {
    const std::set<int> listed{10, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200};
    // Twenty events past the last listed value, 200, also show that the count goes on without
    // further prompts.
    for (int count = 1; count <= 220; ++count) {
        const auto answer = rating().logEvent("gameOver");
        ASSERT_EQ(answer.has_value(), listed.count(count) == 1) << count;
        if (answer) {
            EXPECT_EQ(*answer, "gameOver");
        }
    }
    // One prompt is recorded for each of the eleven listed values, and none for the silent events.
    EXPECT_EQ(rating().prompts().size(), listed.size());
    EXPECT_EQ(rating().status()["gameOver"], 220);
}

TEST_F(VLRating, AnAnswerSilencesThePromptUntilANewerBuild) {
    for (const char* signal : {vl::interaction::kAcceptedRating, vl::interaction::kRefusedFeedback,
                               vl::interaction::kRefusedMail, vl::interaction::kAcceptedMail}) {
        rating().reset();
        // Nine events leave the count one short of 10, the first listed value. The next event
        // would prompt if the answer posted in between had not silenced it.
        for (int i = 0; i < 9; ++i) rating().logEvent("gameOver");
        post(signal);
        EXPECT_EQ(rating().logEvent("gameOver"), std::nullopt) << signal << ": silent at a listed value";
    }
    post(vl::interaction::kDelayedRating);  // "later" leaves nothing changed
    EXPECT_EQ(rating().status()[vl::VLRating::kRatingVersion], "5");

    // A build with a higher version code re-arms the prompt from zero.
    writeResource("VLBuildSettings.json", R"({"versionCode": 6})");
    // A second object on the same context reads the changed build settings, while the context's
    // own object keeps running with version 5.
    vl::VLRating newer(context);
    EXPECT_EQ(newer.status()[vl::VLRating::kApplicationRated], false);
    EXPECT_EQ(newer.status()[vl::VLRating::kRatingCanceled], false);
    EXPECT_FALSE(newer.status().contains("gameOver"));
    // The old count is gone, so it again takes ten events to reach the first prompt.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(newer.logEvent("gameOver"), std::nullopt);
    EXPECT_EQ(newer.logEvent("gameOver"), "gameOver");
}

TEST_F(VLRating, UsesAndDaysThresholds) {
    writeResource("VLConfig/VLRatingConfig.json", R"({"usesToPrompt": 3, "daysToPrompt": 2})");
    // The clock is set before the first rating() call, since the days are measured from that
    // start.
    runtime.virtualClock()->setWallSeconds(1'700'000'000);
    rating();  // counting from the first start
    // The start event and each resume count as one use. The prompt comes at exactly 3 and not
    // again at 4, and the clock has not reached the two-day mark, so days play no part yet.
    for (int use = 1; use <= 4; ++use) {
        runtime.dispatchSystemEvent(use == 1 ? platform::system_event::kStart : platform::system_event::kResume);
        EXPECT_EQ(rating().checkConditionsAndDisplay().has_value(), use == 3) << use;
    }
    // The explicit value replaces the count, so the plain event after it gives 8. The name has no
    // configured counts and stays silent.
    rating().logEvent("anything", 7);
    EXPECT_EQ(rating().logEvent("anything"), std::nullopt);
    EXPECT_EQ(rating().status()["anything"], 8) << "an explicit value, then one more";

    // Two days are 172800 seconds; the extra 60 put the clock clearly past the threshold.
    runtime.virtualClock()->setWallSeconds(1'700'000'000 + 2 * 86400 + 60);
    EXPECT_EQ(rating().checkConditionsAndDisplay(), "kEventDays");
    // The prompt moved the starting point to the present time, so the same check right after it
    // finds no days elapsed.
    EXPECT_EQ(rating().checkConditionsAndDisplay(), std::nullopt) << "re-armed from now";
}

TEST_F(VLRating, MissingConfigurationStopsTheLoad) {
    // The fixture has written the file but no rating object exists yet, so the first get meets the
    // missing file and throws.
    std::filesystem::remove(temp.path() / "resources" / "VLConfig" / "VLRatingConfig.json");
    EXPECT_THROW(context.get<vl::VLRating>(), vl::Error);
}

}  // namespace
