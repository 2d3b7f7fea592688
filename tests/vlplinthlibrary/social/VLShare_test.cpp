// Tests of sharing: the share sheet on the next frame with the hashtags
// appended, the social-network post elsewhere, refused requests, and the
// results screen's share of a score with the shipped configuration.
#include "vlplinthlibrary/social/VLShare.h"

#include <filesystem>

#include "PvBuildPaths.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLSocialContracts.h"
#include "vlplinthlibrary/social/SocialFixture.h"
#include "vlplinthlibrary/social/VLTwitter.h"

namespace {

using socialtest::SocialRun;
using json = nlohmann::json;

// Returns the arguments of the showPopup calls in the order they were made and skips other
// interface calls.
std::vector<json> popups(SocialRun& run) {
    std::vector<json> shown;
    for (const auto& call : run.ui.calls()) {
        if (call.name == "showPopup") shown.push_back(call.args);
    }
    return shown;
}

TEST(VLShare, OnAndroidTheSocialPopUpShowsOnTheNextFrame) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    auto& share = run.context.get<vl::VLShare>();
    // The request names no service, yet the pop-up options below carry a service field.
    share.share({{"requestParams", {{"message", "Hi"}, {"hashtags", {"a", "b"}}, {"url", "https://example.org/x"}}}});
    EXPECT_TRUE(popups(run).empty()) << "the caller returns first";
    run.runtime.advanceFrames(1);
    // Asserted, not just expected, because the next check reads the first entry.
    ASSERT_EQ(popups(run).size(), 1u);
    // Each hashtag is appended with a space and a #, so "Hi" with a and b becomes "Hi #a #b". The
    // comparison is exact: an extra option would fail it.
    EXPECT_EQ(popups(run)[0], json({{"name", "social"},
                                    {"options", {{"message", "Hi #a #b"}, {"service", ""},
                                                 {"url", "https://example.org/x"}}}}));
}

TEST(VLShare, ElsewhereItPostsOnTheSocialNetwork) {
    struct Case {
        json request;
        const char* expectedCall;  // the network's call, or "" for none
    };
    // The image decides first: with one, the post goes out as a request even though a caption is
    // given too. Without an image a caption leads to the dialog, and a message alone reaches
    // neither.
    for (const Case& c : {Case{{{"message", "Hi"}, {"image", {{"filename", "shot.png"}, {"baseDir", "temp"}}},
                                {"caption", "ignored"}},
                               "request"},
                          Case{{{"message", "Hi"}, {"caption", "Pond Vault"}}, "showDialog"},
                          Case{{{"message", "Hi"}}, ""}}) {
        testsupport::TempDir dir;
        SocialRun run(dir, {.simulator = false});
        run.context.find<vl::VLDevices>()->android = false;  // a desktop describing itself as no phone
        // The login answer is scripted before sharing, so the post can go on once it asks for a
        // login.
        run.network->scriptLogin(platform::vendors::SocialNetwork::LoginAnswer::Grant);
        run.context.get<vl::VLShare>().share({{"requestParams", c.request}});
        run.runtime.advance(1000);
        std::string last;
        for (const auto& call : run.network->calls()) {
            // Logins are left out, so the text stays empty when the network saw nothing else,
            // which is what the third row expects.
            if (call.name != "login") last = call.name;
        }
        EXPECT_EQ(last, c.expectedCall) << c.request.dump();
        if (std::string(c.expectedCall).empty()) {
            EXPECT_TRUE(run.printed("Error :: VLShare :: postToWall is missing field 'caption'"));
        } else {
            // back() on an empty list is undefined, hence the assertion before the alert's title
            // is read.
            ASSERT_FALSE(run.alerts.shown().empty());
            EXPECT_EQ(run.alerts.shown().back().title, "Facebook Share");
        }
    }
}

TEST(VLShare, ARequestWithoutMessageOrImageStopsWhenItsTimerFires) {
    testsupport::TempDir dir;
    SocialRun run(dir);
    std::vector<std::string> errors;
    // The checks run in a timer, after share() has returned, so their errors cannot be caught
    // around the call. They arrive as the runtime's unhandledError events.
    run.runtime.events().addListener("unhandledError", [&errors](const platform::Event& event) {
        errors.push_back(event.data.value("errorMessage", std::string()));
    });
    auto& share = run.context.get<vl::VLShare>();
    EXPECT_NO_THROW(share.share({{"requestParams", {{"url", "https://example.org"}}}}));
    // This image has a filename but no baseDir, so it gets past the first check and fails the
    // second.
    EXPECT_NO_THROW(share.share({{"requestParams", {{"image", {{"filename", "shot.png"}}}}}}));
    EXPECT_TRUE(errors.empty()) << "nothing is checked in the call";
    run.runtime.advanceFrames(2);
    // Both requests report, so the first failure does not stop the second timer. The entries are
    // in the order of the share() calls.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("[ERROR - VLShare] Configure 'message' or 'image' on 'VLShare params'."), std::string::npos);
    EXPECT_NE(errors[1].find("[ERROR - VLShare] Image table must have fields 'filename' and 'baseDir'."),
              std::string::npos);
    EXPECT_TRUE(popups(run).empty());
}

TEST(VLShare, TheResultsScreensScoreShareWithTheShippedConfiguration) {
    testsupport::TempDir dir;
    const std::filesystem::path assets = PV_SOURCE_ASSETS_DIR;
    // copy_file does not create missing folders, so these have to exist before the copies.
    std::filesystem::create_directories(dir / "resources" / "VLConfig");
    std::filesystem::create_directories(dir / "resources" / "localization" / "en");
    std::filesystem::copy_file(assets / "VLConfig" / "VLFBConfig.json", dir / "resources" / "VLConfig" / "VLFBConfig.json");
    std::filesystem::copy_file(assets / "localization" / "en" / "Strings.json",
                               dir / "resources" / "localization" / "en" / "Strings.json");
    // Built after the copies, so the shipped configuration and strings are in place from its
    // start.
    SocialRun run(dir);
    // What the results screen does: a copy of shareScore with the run's score.
    json post = vl::configurationModule(run.context, "VLFBConfig")["shareScore"];
    post["descriptionOptions"] = {{"score", 1234}};
    // The poster is fetched by module name and used through the WallPost contract, so the test
    // does not depend on its concrete class.
    auto posting = run.context.get<vl::VLRequire>().require<vl::contract::WallPost>("vlplinthlibrary.VLFB");
    ASSERT_TRUE(posting);
    json answer;
    posting->postToWall(post, [&](const json& event) { answer = event; });
    run.runtime.advance(1000);
    // value() throws on anything but an object, so an answer that never came must stop the test
    // here.
    ASSERT_TRUE(answer.is_object());
    EXPECT_FALSE(answer.value("isError", false)) << "Message posted!";
    const json& dialog = run.network->calls().back().args;
    // The score 1234 set on the copy has been filled into the shipped description text.
    EXPECT_EQ(dialog["params"]["description"],
              "I just scored 1234 points on Pond Vault! Can you beat me? Available for FREE on Google Play.");
    EXPECT_EQ(dialog["params"]["caption"], "Free Game for Android");
    // Counted before the refused post below, so it covers the successful one alone.
    EXPECT_EQ(run.socialHits("VL-Post to Wall"), 1u);

    json refused;
    // Has a name but lacks the caption, so it is refused; the refusal still reaches the callback.
    posting->postToWall({{"name", "no caption"}}, [&](const json& event) { refused = event; });
    EXPECT_TRUE(refused.is_null()) << "answered on a later frame";
    run.runtime.advanceFrames(1);
    // The refusal carries the error flag and nothing else.
    EXPECT_EQ(refused, json({{"isError", true}}));
    EXPECT_TRUE(run.printed("VLFB : postToWall - missing at least one of the required fields"));
}

}  // namespace
