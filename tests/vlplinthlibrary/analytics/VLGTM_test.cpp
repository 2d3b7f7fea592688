// Tests of the tag-manager provider with and without its plug-in.
#include "vlplinthlibrary/analytics/VLGTM.h"

#include "vlplinthlibrary/analytics/AnalyticsFixture.h"
#include "vlplinthlibrary/core/VLError.h"

namespace {

using analyticstest::AnalyticsRun;
using json = nlohmann::json;

TEST(VLGTM, AnswersFromTheContainer) {
    testsupport::TempDir dir;
    analyticstest::writeResource(dir, "VLConfig/VLTagsManagerConfig.json", R"({"googleId": "GTM-1", "fileList": ["a.json"]})");
    AnalyticsRun run(dir);
    auto plugin = run.fake(vl::VLGTM::kPluginName);
    plugin->answer("init", true);
    // Stands in for the container with one key per case: an empty text, valid JSON and broken
    // JSON; any other key gives null.
    plugin->handle("getString", [](const json& args) -> json {
        const std::string key = args[0];
        if (key == "empty") return "";
        if (key == "table") return R"({"a": 1})";
        if (key == "broken") return "{not json";
        return nullptr;
    });
    plugin->answer("getNumber", 3.5);
    vl::VLGTM gtm(run.context);
    // Constructing the provider loads nothing; data counts as loaded only after initGTM() got true
    // from the plug-in.
    EXPECT_FALSE(gtm.hasLoadedData());
    gtm.initGTM();
    EXPECT_EQ(plugin->lastArgs("init"), json({"GTM-1"}));
    EXPECT_TRUE(gtm.hasLoadedData());
    // An empty text counts as no value, so a caller can fall back to its default.
    EXPECT_EQ(gtm.getString("empty"), std::nullopt);
    EXPECT_EQ(gtm.getTable("table"), json({{"a", 1}}));
    // A text that is not valid JSON gives no table instead of an exception.
    EXPECT_EQ(gtm.getTable("broken"), std::nullopt);
    EXPECT_EQ(gtm.getNumber("n"), 3.5);
    // The fake has no answer set for booleans, and that too comes back as no value.
    EXPECT_EQ(gtm.getBoolean("b"), std::nullopt);
    gtm.pushValue("level", 4);
    EXPECT_EQ(plugin->lastArgs("pushValue"), json({"level", 4}));
    EXPECT_EQ(gtm.apply(), json::object());
}

TEST(VLGTM, WithoutThePluginEveryAnswerIsEmpty) {
    testsupport::TempDir dir;
    AnalyticsRun run(dir);
    vl::VLGTM gtm(run.context);  // said in every build
    EXPECT_TRUE(run.printed("Plinth Enterprise: VLNTagsManager missing."));
    gtm.initGTM();
    EXPECT_FALSE(gtm.hasLoadedData());
    EXPECT_EQ(gtm.getString("k"), std::nullopt);
    EXPECT_THROW(gtm.pushValue("flag", true), vl::Error);
    bool answered = false;
    // The callback is given true even without the plug-in, but only on the next frame, so a caller
    // can finish its own setup before it runs. The variable copies the flag, so one check covers
    // both that it ran and what it was told.
    gtm.fetch([&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
    run.runtime.advanceFrames(1);
    EXPECT_TRUE(answered);
}

TEST(VLGTM, AMissingContainerIdIsReportedWhenDefaultsExist) {
    testsupport::TempDir dir;
    // Defaults are listed and an id exists, but only for the other store; this run looks for the
    // "google" one.
    analyticstest::writeResource(dir, "VLConfig/VLTagsManagerConfig.json", R"({"appleId": "GTM-A", "fileList": ["a.json"]})");
    AnalyticsRun run(dir);
    run.setDebug(true);
    auto plugin = run.fake(vl::VLGTM::kPluginName);
    vl::VLGTM gtm(run.context);
    gtm.initGTM();
    // Without an id for its store the provider does not start the plug-in at all and prints which
    // store lacks one.
    EXPECT_EQ(plugin->callCount("init"), 0u);
    EXPECT_TRUE(run.printed("Missing GTM id for store 'google'."));
}

}  // namespace
