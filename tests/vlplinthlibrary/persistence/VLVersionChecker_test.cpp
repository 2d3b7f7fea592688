// Tests of the minimum-version gate.
#include <gtest/gtest.h>

#include "vlplinthlibrary/persistence/VLTagsManager.h"
#include "vlplinthlibrary/persistence/VLVersionChecker.h"
#include "PersistenceFixture.h"

using nlohmann::json;
using testsupport::PersistenceRun;
using testsupport::TempDir;

namespace {

// Checks that VLVersionChecker compares a build number with the MinimumVersionCode tag and what
// happens when the blocking content is shown. Tags are shipped as default resources before the run
// opens, and the checker reads them through the run's context. The build number is either handed
// in by checker() or taken from the shipped build settings.
void shipTags(const TempDir& dir, const std::string& defaults) {
    testsupport::writeResource(dir, "VLConfig/VLTagsManagerConfig.json", R"({"fileList": ["tags.json"]})");
    testsupport::writeResource(dir, "tags.json", defaults);
}

vl::VLVersionChecker checker(PersistenceRun& run, std::optional<double> build) {
    return vl::VLVersionChecker(run.context, vl::VLVersionCheckerParams{build});
}

}  // namespace

TEST(VLVersionChecker, BuildsBelowTheMinimumAreBlocked) {
    struct Case {
        std::string defaults;
        std::optional<double> build;
        bool valid;
    };
    // The minimum is inclusive: build 7 passes against 7 and build 6 does not. A missing tag also
    // counts as minimum 0, and an unknown build number is let through instead of blocked.
    for (const Case& c : {Case{"{}", 3, true}, Case{R"({"MinimumVersionCode": 7})", 7, true},
                          Case{R"({"MinimumVersionCode": 7})", 6, false},
                          Case{R"({"MinimumVersionCode": "7"})", 6, true},  // unreadable tag: minimum 0
                          Case{R"({"MinimumVersionCode": 7})", std::nullopt, true}}) {
        // A fresh folder per case keeps one case's tags out of the next.
        TempDir dir;
        shipTags(dir, c.defaults);
        PersistenceRun run(dir);
        EXPECT_EQ(checker(run, c.build).validateAppVersion(), c.valid) << c.defaults;
    }
}

TEST(VLVersionChecker, BuildNumberComesFromTheBuildSettings) {
    TempDir dir;
    shipTags(dir, R"({"MinimumVersionCode": 12})");
    // The integer versionCode is what counts, not the version text: 11 is below 12, so the build
    // is blocked.
    testsupport::writeResource(dir, "VLBuildSettings.json", R"({"version": "1.2", "versionCode": 11})");
    PersistenceRun run(dir);
    EXPECT_FALSE(vl::VLVersionChecker(run.context).validateAppVersion());
    EXPECT_EQ(vl::VLVersionChecker(run.context).getMinimumVersionCode(), 12);
}

TEST(VLVersionChecker, BlockedVersionContentIsPushedOrReportedAsAFailedLoad) {
    TempDir dir;
    shipTags(dir, R"({"VersionBlockerPopupDoesntClose": true})");
    PersistenceRun run(dir);
    // presentContent is not set yet, so showing the popup fails, is reported and answers the
    // callback with false.
    auto gate = checker(run, 1);
    json answer;
    EXPECT_FALSE(gate.showBlockedVersionPopup([&](const json& a) { answer = a; }));
    EXPECT_TRUE(run.reported("VLVersionChecker: failed to load vlplinthlibrary.VLContents.VLContentBlockedVersion"));
    EXPECT_EQ(answer, false);  // the caller waiting for the gate goes on
    EXPECT_FALSE(gate.showBlockedVersionPopup());  // without a callback, nothing to call

    std::string pushed;
    json received;
    // Stands in for the content loader and calls back before returning, so the answer can be
    // checked straight after the call.
    gate.presentContent = [&](const std::string& path, const json& params, vl::VLVersionChecker::Callback callback) {
        pushed = path;
        received = params;
        callback("update");
        return true;
    };
    EXPECT_TRUE(gate.showBlockedVersionPopup([&](const json& a) { answer = a; }));
    EXPECT_EQ(pushed, vl::VLVersionChecker::kBlockedVersionContent);
    // canClose is the opposite of the VersionBlockerPopupDoesntClose tag, which was shipped as
    // true.
    EXPECT_EQ(received, json({{"finishStack", true}, {"canClose", false}}));
    EXPECT_EQ(answer, "update");
}
