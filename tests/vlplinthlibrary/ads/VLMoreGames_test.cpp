// Tests of the more-games entry: the games page in the web view, one page at
// a time, the store links it opens and the links it loads, the second platform and a
// missing configuration.
#include "vlplinthlibrary/ads/VLMoreGames.h"

#include <gtest/gtest.h>

#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/ads/VLWPWrappers.h"
#include "vlplinthlibrary/contents/ContentsFixture.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"

using nlohmann::json;

namespace {

class VLMoreGames : public contentstest::ContentsFixture {
protected:
    static constexpr const char* kPage = "https://www.velmogames.com.br/?from=pond-vault";

    VLMoreGames() {
        useNativeServices();
        // Counts land in a map that starts without keys, and a key appears on the first post or on
        // a read with []. A check that the map is empty therefore has to come before such a read.
        for (const char* name : {"kMoreGamesOpenedNotification", "kMoreGamesClosedNotification"}) {
            context.get<vl::VLNotification>().registerListener(
                name, [this, name](vl::VLNotification&, const json&) { ++posted[name]; });
        }
    }
    // Called before entry() in the tests that want an address, because a missing configuration is
    // already reported by the time entry() returns.
    void configure() { writeResource("VLConfig/VLMoreGamesConfig.json", json{{"url", kPage}}.dump()); }
    // Loads the module by name through the require service, then returns the object that the
    // context holds. The null check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    vl::ads::VLMoreGames& entry() {
        auto screens = context.get<vl::VLRequire>().require<vl::contract::MoreGames>("vlplinthlibrary.VLMoreGames");
        EXPECT_NE(screens, nullptr);
        return context.get<vl::ads::VLMoreGames>();
    }
    // Lists the addresses handed to the system in call order, over the whole test. A caller
    // interested in one step has to compare with the length from before it.
    std::vector<std::string> opened() const {
        std::vector<std::string> urls;
        for (const auto& call : ui->calls()) {
            if (call.name == "openURL") urls.push_back(call.args.value("url", ""));
        }
        return urls;
    }
    int count(const char* event) const {
        return static_cast<int>(std::count(analytics->events.begin(), analytics->events.end(), event));
    }
    std::map<std::string, int> posted;
};

TEST_F(VLMoreGames, OpensTheConfiguredPageAndASecondOpenReplacesTheFirst) {
    configure();
    // With the amazon flag the store is added as one more query parameter: "?from=pond-vault"
    // becomes "?from=pond-vault&store=amz".
    root().store = vl::VLStoreFlags{{{"amazon", true}}};
    auto& moreGames = entry();
    moreGames.open();
    ASSERT_EQ(ui->webViews().size(), 1u);
    EXPECT_EQ(ui->webViews().front()->url(), std::string(kPage) + "&store=amz");
    runtime.advanceFrames(2);
    snapshot("more-games");

    // Opening again closes the page that is up and then shows a new one, so after two opens there
    // are two opened posts, one closed post and one web view.
    moreGames.open();
    EXPECT_EQ(ui->webViews().size(), 1u) << "at most one page";
    EXPECT_EQ(posted["kMoreGamesOpenedNotification"], 2);
    EXPECT_EQ(posted["kMoreGamesClosedNotification"], 1) << "for the replaced page";
    EXPECT_EQ(count("vl_opened_more_games"), 2);

    pressBack();
    EXPECT_TRUE(ui->webViews().empty());
    EXPECT_FALSE(moreGames.isPageOpen());
    EXPECT_EQ(posted["kMoreGamesClosedNotification"], 2);
}

TEST_F(VLMoreGames, StoreLinksOpenTheStoreAppsAndEveryOtherLinkLoads) {
    configure();
    struct Case {
        // loads is the value urlRequest returns, true letting the web view follow the link; opens
        // is the address given to the system instead.
        std::string url;
        bool loads;
        std::string opens;  // empty: nothing opened outside
        bool closes;
    };
    const std::vector<Case> cases{
        {"plinth:close?from=page", false, "", true},
        {"https://apps.apple.com/br/app/pond-vault/id123456789", false,
         "itms-apps://apps.apple.com/br/app/pond-vault/id123456789", true},
        {"itms-apps://itunes.apple.com/app/id42", false, "itms-apps://itunes.apple.com/app/id42", true},
        {"https://play.google.com/store/apps/details?id=br.com.velmo.frog?ref=page", false,
         "market://details?id=br.com.velmo.frog", true},
        {"market://details?id=com.example.game", false, "market://details?id=com.example.game", true},
        // The id runs to the next "?" or the end, as the page gives it.
        {"https://play.google.com/store/apps/details?id=com.x;rm%20-rf", false, "market://details?id=com.x;rm%20-rf",
         true},
        {"market://details?id=../../data", false, "market://details?id=../../data", true},
        // Any iOS store page, with or without a product id.
        {"https://apps.apple.com/app/pond-vault", false, "itms-apps://apps.apple.com/app/pond-vault", true},
        // Loaded in the page: another host, a look-alike host, an iOS-scheme
        // link to another host, a Google link without "?id=".
        {"https://play.google.com.evil.example/details?id=com.example.game", true, "", false},
        {"https://evil.example/?next=https://apps.apple.com/app/id1", true, "", false},
        {"itms-apps://evil.example/app/id1", true, "", false},
        {"https://evil.example\\@apps.apple.com/app/id1", true, "", false},  // a browser goes to evil.example
        {"https://play.google.com/store/apps/developer?name=Velmo", true, "", false},
        {"market://search?q=frogs", true, "", false},
        {"https://www.velmogames.com.br/games", true, "", false},
    };
    auto& moreGames = entry();
    for (const Case& c : cases) {
        // A link that loaded leaves its page up, so this open either replaces that page or shows a
        // new one after a close.
        moreGames.open();
        ASSERT_TRUE(moreGames.isPageOpen());
        const size_t openedBefore = opened().size();
        // The answer comes back at once, while the page is still up; its closing is looked at
        // after the frames that follow.
        EXPECT_EQ(moreGames.urlRequest({{"name", "urlRequest"}, {"url", c.url}}), c.loads) << c.url;
        runtime.advanceFrames(2);  // the closing waits for the next frame
        const std::vector<std::string> now = opened();
        if (c.opens.empty()) {
            EXPECT_EQ(now.size(), openedBefore) << c.url;
        } else {
            ASSERT_EQ(now.size(), openedBefore + 1) << c.url;
            EXPECT_EQ(now.back(), c.opens);
        }
        EXPECT_EQ(moreGames.isPageOpen(), !c.closes) << c.url;
    }
    // The address is on a host whose links load in the table above, so it is the error code that
    // turns the answer to false.
    EXPECT_FALSE(moreGames.urlRequest({{"url", kPage}, {"errorCode", -999}})) << "a request with an error code";
}

TEST_F(VLMoreGames, TheCloseLinkClosesThePageOnceWithOneNotification) {
    configure();
    auto& moreGames = entry();
    moreGames.open();
    // Both close links arrive before a frame has run, so the second finds the first closing still
    // pending. It is refused as well, yet adds no second closed notification.
    EXPECT_FALSE(moreGames.urlRequest({{"url", "plinth:close"}}));
    EXPECT_FALSE(moreGames.urlRequest({{"url", "plinth:close-again"}}));
    runtime.advanceFrames(2);
    EXPECT_TRUE(ui->webViews().empty());
    EXPECT_EQ(posted["kMoreGamesClosedNotification"], 1);
}

TEST_F(VLMoreGames, OnTheSecondPlatformTheNativeSideAnswersAndNothingIsPosted) {
    auto devices = std::make_shared<vl::VLDevices>();
    devices->winphone = true;
    context.set(devices);
    int asked = 0;
    // The handler is found by this name, and what it returns becomes the result of open().
    context.get<vl::VLWPWrappers>().answer("WP8-WPMoreGames", [&asked](const json&) {
        ++asked;
        return json(true);
    });
    EXPECT_EQ(entry().open(), json(true));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(ui->webViews().empty());
    // The opening is still counted in analytics, although neither a web view nor a notification
    // comes of it here.
    EXPECT_EQ(count("vl_opened_more_games"), 1);
}

TEST_F(VLMoreGames, WithoutConfigurationItWarnsOnceAndOpensTheEmptyAddress) {
    auto& moreGames = entry();
    // Fetching the entry a second time must not repeat the warning; the count below covers the
    // whole console output so far.
    entry();
    EXPECT_EQ(std::count_if(console.begin(), console.end(),
                            [](const std::string& line) {
                                return line.find("WARNING : VLMoreGamesConfig not found") != std::string::npos;
                            }),
              1);
    moreGames.open();
    ASSERT_EQ(ui->webViews().size(), 1u);
    EXPECT_EQ(ui->webViews().front()->url(), "");
    EXPECT_EQ(posted["kMoreGamesOpenedNotification"], 1);
    // An address passed to open() takes the place of the configured one for that call.
    moreGames.open("https://www.velmogames.com.br/other");
    ASSERT_EQ(ui->webViews().size(), 1u);
    EXPECT_EQ(ui->webViews().front()->url(), "https://www.velmogames.com.br/other");
    EXPECT_EQ(posted["kMoreGamesClosedNotification"], 1) << "for the empty page";
    pressBack();
    EXPECT_TRUE(ui->webViews().empty());

    // The flag is set long after the entry was created and still takes effect, so the store is
    // read at each opening and not kept from the start.
    root().store = vl::VLStoreFlags{{{"amazon", true}}};
    moreGames.open();
    ASSERT_EQ(ui->webViews().size(), 1u);
    EXPECT_EQ(ui->webViews().front()->url(), "&store=amz");
}

}  // namespace
