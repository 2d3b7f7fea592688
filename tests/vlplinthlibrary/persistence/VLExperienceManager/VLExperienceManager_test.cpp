// Tests of the experience manager: chained level-ups, the maximum level,
// notifications per level, and both persistence models.
#include <gtest/gtest.h>

#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManager.h"
#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManagerDBPersistentFactory.h"
#include "vlplinthlibrary/persistence/VLExperienceManager/VLExperienceManagerFilePersistent.h"
#include "vlplinthlibrary/persistence/VLPersistenceAnalytics.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "../PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Records what a manager announces: `posts` holds each notification as a one-key object from its
// name to its payload, and `hits` holds each analytics event as "action label". Both keep the
// order of arrival, which the tests compare.
struct ExperienceRun : PersistenceRun {
    std::vector<json> posts;
    std::vector<std::string> hits;
    explicit ExperienceRun(const TempDir& dir) : PersistenceRun(dir) {
        auto& center = context.get<vl::VLNotification>();
        // Listeners are bound to the pair of "frog" and the notification name, so the manager
        // below must keep the id "frog" or `posts` stays empty. Name is captured by value because
        // the loop variable is gone when a post arrives.
        for (const char* name : {vl::VLExperienceManager::kLevelChanged, vl::VLExperienceManager::kExperienceChanged}) {
            center.registerListener({"frog", name}, [this, name](vl::VLNotification&, const json& payload) { posts.push_back({{name, payload}}); });
        }
        // Replaces the sender, so hits are collected here. The first argument and the numeric
        // value are dropped, and an absent label would leave a trailing space after the action.
        context.get<vl::VLPersistenceAnalytics>().sendEventHit =
            [this](const std::string&, const std::string& action, const std::optional<std::string>& label,
                   const std::optional<double>&) { hits.push_back(action + " " + label.value_or("")); };
    }
    // Sets no amount per level, so the default applies, which the tests below see as 100. The
    // maximum of 5 is low enough to be reached in a test.
    std::unique_ptr<vl::VLExperienceManager> manager(int initialLevel = 1) {
        vl::VLExperienceManagerParams params;
        params.persistentModel = std::make_shared<vl::VLExperienceManagerFilePersistent>(context);
        params.id = "frog";
        params.initialLevel = initialLevel;
        params.maxLevel = 5;
        params.analyticsEventAction = "Level Up";
        return vl::VLExperienceManager::create(context, params);
    }
};

// The post expected for one level gained: level(2) is {"VLExperienceLevelChanged": {"level": 2}}.
// The key is written out, so a change to the constant's text makes the tests fail.
json level(int n) { return {{"VLExperienceLevelChanged", {{"level", n}}}}; }

}  // namespace

TEST(VLExperienceManager, LargeAmountCrossesSeveralLevelsAnnouncingEach) {
    TempDir dir;
    ExperienceRun run(dir);
    auto experience = run.manager();
    // Starting at level 1 with 0 experience, the first 100 lead to level 2, the next 100 to level
    // 3, and 50 remain.
    experience->increaseExperience(250);
    // Order matters: one post per level crossed, then a single experience post for the whole call,
    // carrying the remainder of 50 and the final level.
    EXPECT_EQ(run.posts, (std::vector<json>{level(2), level(3),
                                            {{"VLExperienceExperienceChanged",
                                              {{"experience", 50.0}, {"level", 3}, {"experienceForNextLevel", 100.0}}}}}));
    EXPECT_EQ(run.hits, (std::vector<std::string>{"Level Up 2", "Level Up 3"}));
    // The accumulated figure counts the spent levels again: two levels of 100 plus the remaining
    // 50.
    EXPECT_EQ(experience->getAccumulatedExperience(), 250);
    // No save was called: the increase itself stored the state, under the manager's id as the
    // settings key.
    EXPECT_EQ(run.context.get<vl::VLSettingsFile>().read("frog"), json({{"level", 3}, {"experience", 50.0}}));
}

TEST(VLExperienceManager, SetLevelPostsOncePerLevelGainedWithTheNewLevelAndLoweringPostsNothing) {
    TempDir dir;
    ExperienceRun run(dir);
    auto experience = run.manager(2);
    experience->setLevel(5);
    // Going from 2 to 5 gains three levels, hence three posts. Each carries the final level 5, not
    // 3, 4 and 5, unlike the climb through experience above.
    EXPECT_EQ(run.posts, (std::vector<json>{level(5), level(5), level(5)}));
    EXPECT_EQ(run.hits, (std::vector<std::string>{"Level Up 5", "Level Up 5", "Level Up 5"}));
    EXPECT_EQ(experience->getExperience(), 0);
    EXPECT_TRUE(experience->isMaxed());
    // Emptied so that the checks below see only what the later calls post.
    run.posts.clear();
    experience->increaseExperience(1000);  // at the maximum: grows, saved, silent
    EXPECT_TRUE(run.posts.empty());
    EXPECT_EQ(experience->getExperience(), 1000);
    experience->reset();
    EXPECT_TRUE(run.posts.empty());
    // Reset goes back to the configured initial level, here 2, and not to level 1.
    EXPECT_EQ(experience->getLevel(), 2);
}

TEST(VLExperienceManager, NegativeExperienceBecomesZero) {
    TempDir dir;
    ExperienceRun run(dir);
    auto experience = run.manager();
    experience->setExperience(-5);
    EXPECT_EQ(experience->getExperience(), 0);
    // The call still posts once, although the value was 0 before and is 0 after, and the payload
    // carries the corrected 0 and not -5.
    ASSERT_EQ(run.posts.size(), 1u);
    EXPECT_EQ(run.posts[0]["VLExperienceExperienceChanged"]["experience"], 0.0);
}

TEST(VLExperienceManager, RequiresModelAndId) {
    TempDir dir;
    ExperienceRun run(dir);
    // Empty parameters lack both the model and the id. The second attempt below supplies the
    // model, so there only the missing id can be the cause.
    EXPECT_THROW(vl::VLExperienceManager::create(run.context, {}), vl::Error);
    vl::VLExperienceManagerParams params;
    params.persistentModel = std::make_shared<vl::VLExperienceManagerFilePersistent>(run.context);
    EXPECT_THROW(vl::VLExperienceManager::create(run.context, params), vl::Error);
}

TEST(VLExperienceManager, DatabaseModelSurvivesARestart) {
    TempDir dir;
    // Opens the same database file for whichever run is given. Records and save model belong to
    // one run's context, so each run needs its own, and only the file links the two.
    auto make = [&](PersistenceRun& run) {
        auto& records = run.context.get<vl::VLRecords>();
        vl::RecordClassOptions options;
        // The manager's id is a string such as "frog", so the primary key has to be text, matching
        // the table created below.
        options.primaryKeyType = vl::AttributeType::Text;
        auto saves = vl::VLExperienceSaveModel(records.persistent("VLExperienceSave", options));
        saves->establishConnection(dir / "documents" / "experience.db");
        // The second run executes this as well; IF NOT EXISTS keeps the table and the row that the
        // first run saved.
        saves->execute("CREATE TABLE IF NOT EXISTS vlexperiencesave (id TEXT PRIMARY KEY, level INTEGER, experience REAL)");
        vl::VLExperienceManagerParams params;
        params.persistentModel = vl::VLExperienceManagerDBPersistentFactory::createDBPersistent(saves);
        params.id = "frog";
        params.maxLevel = 10;
        return vl::VLExperienceManager::create(run.context, params);
    };
    {
        PersistenceRun first(dir);
        // 130 is one level of 100 plus 30, so level 2 with 30 left must be stored. The manager is
        // dropped at the end of this statement and the run at the end of the block, so the second
        // run can learn the values only from the database.
        make(first)->increaseExperience(130);
    }
    PersistenceRun second(dir);
    auto experience = make(second);
    EXPECT_EQ(experience->getLevel(), 2);
    EXPECT_EQ(experience->getExperience(), 30);
}
