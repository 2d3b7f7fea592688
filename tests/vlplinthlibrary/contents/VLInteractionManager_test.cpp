// Tests of the interaction engine: criteria fed by the centre's signals,
// the built-in conditions, usage data on disk, and the actions' limits.
#include "vlplinthlibrary/contents/VLInteractionManager.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionUsageData.h"
#include "vlplinthlibrary/core/CoreFixture.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

using nlohmann::json;

namespace {

// Exercises the engine that decides whether an interaction may run: signals posted to the
// notification centre update stored values, and performing an interaction tests those values
// against its criteria before running its action. The values live in the shared usage data, one
// entry per interaction id, which the tests also write and read directly. The constructor writes
// the build settings first, because the version conditions and the version step depend on version
// code 6.
class VLInteractionManager : public coretest::CoreFixture {
protected:
    VLInteractionManager() { writeResource("VLBuildSettings.json", R"({"versionCode": 6})"); }
    vl::VLInteractionManager& manager() { return context.get<vl::VLInteractionManager>(); }
    void post(const char* signal, const json& payload = nullptr) { manager().notificationCenter().notify(signal, payload); }
};

TEST_F(VLInteractionManager, CriteriaCountSignalsAndHoldAtTheirTarget) {
    manager().addInteraction("ask", {{"criteria",
                                      {{"delayedRating", {{"update", "incremental"}, {"condition", "greater"},
                                                          {"target", 3}, {"reset", "incremental"}}},
                                       {"acceptedFeedback", {{"update", "flag"}, {"condition", "flag"}, {"target", true}}}}}});
    // The greater condition includes its target, so three signals meet a target of 3. The
    // interaction is still refused, because all its criteria must hold and the flag is missing.
    for (int i = 0; i < 3; ++i) post(vl::interaction::kDelayedRating, true);
    EXPECT_FALSE(manager().perform("ask")) << "the flag is not set yet";
    post(vl::interaction::kAcceptedFeedback);  // no argument sets the flag
    EXPECT_TRUE(manager().perform("ask"));
    // The rating counter names a reset step and the flag names none; losing the count alone is
    // enough to refuse the next run.
    manager().reset("ask");
    EXPECT_FALSE(manager().perform("ask"));
    // An id that was not added gives false and does not throw.
    EXPECT_FALSE(manager().perform("nobody"));
}

TEST_F(VLInteractionManager, BuiltInConditions) {
    struct Case {
        const char* condition;
        json stored;  // the criterion's value, null for none
        json target;
        bool holds;
    };
    const json version5 = {{"5", true}};
    // A multiple needs a count above zero, so 10 fits 5 but 0 does not. An absent value equals 0
    // and passes the day difference. With version 6 running, a flag stored for 5 does not count,
    // so a false target holds; a false stored for 6 itself does not satisfy that same target.
    for (const Case& c : {Case{"greater", 3, 3, true}, Case{"greater", 2, 3, false}, Case{"greater", nullptr, 3, false},
                          Case{"multiple", 10, 5, true}, Case{"multiple", 7, 5, false}, Case{"multiple", 0, 5, false},
                          Case{"equals", nullptr, 0, true}, Case{"timeDiffInDays", nullptr, 2, true},
                          Case{"flagVersion", version5, false, true}, Case{"flagVersion", version5, true, false},
                          Case{"flagVersion", json{{"5", true}, {"6", true}}, true, true},
                          Case{"flagVersion", json{{"5", true}, {"6", false}}, false, false},
                          Case{"flagOnCurrentVersion", nullptr, false, true},
                          Case{"flagOnCurrentVersion", nullptr, true, false}}) {
        // The id joins condition, value and target, as in greater33, so no case finds the usage
        // entry of another.
        const std::string id = std::string(c.condition) + c.stored.dump() + c.target.dump();
        manager().addInteraction(id, {{"criteria", {{"x", {{"condition", c.condition}, {"target", c.target}}}}}});
        // Writing the value directly tests the condition alone, without an update step; for null
        // the criterion is left with no stored value.
        if (!c.stored.is_null()) context.get<vl::VLInteractionUsageData>().entry(id)["x"] = c.stored;
        EXPECT_EQ(manager().perform(id), c.holds) << id;
    }
}

TEST_F(VLInteractionManager, AnUnknownConditionIsDroppedSoItsCriterionHoldsAndIsReported) {
    manager().addInteraction("typo", {{"criteria", {{"x", {{"condition", "graeter"}, {"target", 0}}}}}});
    EXPECT_TRUE(manager().perform("typo"));
    // The report joins the criterion, the field and the rejected name, which is enough to find the
    // typing error in a configuration.
    EXPECT_EQ(manager().interactions().at("typo")->unknownNames(), std::vector<std::string>{"x.condition graeter"});
}

TEST_F(VLInteractionManager, UsageIsWrittenOnceAFrameAfterItChanges) {
    manager().addInteraction("count", {{"criteria", {{"delayedRating", {{"update", "incremental"}}}}}});
    post(vl::interaction::kDelayedRating);
    post(vl::interaction::kDelayedRating);
    auto& disk = context.get<vl::VLTableToDisk>();
    // Nothing is on disk right after the signals. Both changes are then found in the file a frame
    // or so later, as a count of 2.
    EXPECT_EQ(disk.read(vl::VLInteractionUsageData::kFileName), std::nullopt);
    runtime.advanceFrames(2);
    const auto stored = disk.read(vl::VLInteractionUsageData::kFileName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ((*stored)["count"]["delayedRating"], 2);
}

TEST_F(VLInteractionManager, ActionsRunOnlyTheLibrarysOwnPrompts) {
    // The two interactions differ in the action's config alone, so a difference in the results
    // comes from that name.
    manager().addInteraction("evil", {{"action", {{"config", "vlplinthlibrary.VLShop"}, {"params", {{"a", 1}}}}},
                                      {"afterAction", "updateVersion"}});
    manager().addInteraction("rate", {{"action", {{"config", "vlplinthlibrary.VLRateAction"}, {"params", {{"a", 1}}}}},
                                      {"afterAction", "updateVersion"}});
    // Performing returns true even though the action is refused: the result tells that the
    // criteria held, not that something ran. The missing version below is the evidence that the
    // after step was skipped.
    EXPECT_TRUE(manager().perform("evil"));
    EXPECT_FALSE(context.get<vl::VLInteractionUsageData>().entry("evil").contains("version")) << "refused: nothing ran";
    EXPECT_TRUE(manager().perform("rate"));
    // The version is stored as text, although the build settings give it as a number.
    EXPECT_EQ(context.get<vl::VLInteractionUsageData>().entry("rate")["version"], "6");
}

TEST_F(VLInteractionManager, TheStepsAroundTheActionAreTheCallersFirst) {
    auto actions = std::make_shared<vl::VLInteractionActions>();
    std::vector<std::string> order;
    actions->beforeAction["count"] = [&order](vl::VLInteraction& interaction) {
        order.push_back("before " + interaction.id());
        json& entry = interaction.usageData();
        // The default of 0 covers the first run, when the entry has no such field yet: 0 + 1 gives
        // 1.
        entry["shown"] = entry.value("shown", 0) + 1;
    };
    // This name also belongs to a built-in step, which would store the version; the missing
    // version below proves it was replaced and not run as well.
    actions->afterAction["updateVersion"] = [&order](vl::VLInteraction& interaction) {
        order.push_back("after " + interaction.id());
        interaction.usageData()["after"] = true;
    };
    actions->reset["forget"] = [](json& entry, const std::string& criterion) { entry[criterion] = "forgotten"; };
    const json rate = {{"config", "vlplinthlibrary.VLRateAction"}};
    manager().addInteraction("rate", {{"action", rate}, {"beforeAction", "count"}, {"afterAction", "updateVersion"}},
                             actions);
    EXPECT_TRUE(manager().perform("rate"));
    EXPECT_EQ(order, (std::vector<std::string>{"before rate", "after rate"}));
    auto& usage = context.get<vl::VLInteractionUsageData>();
    EXPECT_EQ(usage.entry("rate")["shown"], 1);
    EXPECT_FALSE(usage.entry("rate").contains("version")) << "the caller's step of that name wins";
    EXPECT_TRUE(manager().interactions().at("rate")->unknownNames().empty());

    // The same step name is used without passing the caller's actions, so it is unknown here:
    // those functions belong to the interaction they were added with.
    manager().addInteraction("typo", {{"action", rate}, {"beforeAction", "count"}, {"afterAction", "nothing"}});
    EXPECT_EQ(manager().interactions().at("typo")->unknownNames(),
              (std::vector<std::string>{"beforeAction count", "afterAction nothing"}));
    EXPECT_TRUE(manager().perform("typo"));
    EXPECT_EQ(order.size(), 2u) << "steps without a function do nothing";

    // A caller's reset of a name goes before the built-in ones.
    manager().addInteraction("kept", {{"criteria", {{"x", {{"update", "incremental"}, {"reset", "forget"}}}}}},
                             actions);
    // The value is set by hand so that the reset has something to replace; a built-in reset would
    // not leave the word checked below.
    usage.entry("kept")["x"] = 3;
    manager().interactions().at("kept")->reset();
    EXPECT_EQ(usage.entry("kept")["x"], "forgotten");
}

}  // namespace
