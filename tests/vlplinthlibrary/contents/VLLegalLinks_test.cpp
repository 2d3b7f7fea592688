// Tests of the legal links: their addresses, their layout and their pages.
#include "vlplinthlibrary/contents/VLLegalLinks.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

using nlohmann::json;

namespace {

// Builds the legal links from configuration files and follows them from address to touch to opened
// page. The constructor writes the build settings and the link addresses before a test first asks
// for the links. It also records the open and close signals in one list, so a test can check that
// they come in that order. The layout test needs no touches: it compares the edges of the row's
// children.
class VLLegalLinks : public contentstest::ContentsFixture {
protected:
    VLLegalLinks() {
        useNativeServices();
        writeResource("VLBuildSettings.json", R"({"bundleId": "br.com.velmo.pondvault"})");
        writeResource("VLConfig/VLLegalLinksConfig.json", R"({"termsOfServiceUrl": "https://tos.example",
                                                              "privacyPolicyUrl": "https://pp.example"})");
        for (const std::string what : {"open", "close"}) {
            context.get<vl::VLNotification>().registerListener(
                vl::SignalPath{"VLLegalLinks", "webview", what},
                [this, what](vl::VLNotification&, const json&) { posted.push_back(what); });
        }
    }
    vl::VLLegalLinks& links() { return context.get<vl::VLLegalLinks>(); }
    std::vector<std::string> posted;
};

TEST_F(VLLegalLinks, AddressesCarryTheEscapedBundleIdAndTheLocaleOfTheMomentTheLinkIsBuilt) {
    const std::string locale = context.get<vl::VLI18n>().getLocale();
    // The configured address has no path, so a slash is added before the query. The bundle id
    // holds just letters and dots, which escaping leaves unchanged.
    EXPECT_EQ(links().getTermsOfServiceUrl(), "https://tos.example/?app=br.com.velmo.pondvault&locale=" + locale);
    EXPECT_EQ(links().getPrivacyPolicyUrl(), "https://pp.example/?app=br.com.velmo.pondvault&locale=" + locale);
}

TEST_F(VLLegalLinks, ATouchEndingOnALinkOpensItsPageAndLogsIt) {
    auto link = links().newPrivacyPolicy();
    display->defaultLayer()->insert(link);
    // The link is centred on the point where the touches below end, so they hit it whatever the
    // width of its text.
    link->setPosition(240, 160);
    // Begun on the link and ended elsewhere: nothing opens.
    display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);
    // Ending away from the link must open nothing, which shows that the beginning of a touch does
    // not trigger it.
    display->touch().dispatch(1, platform::TouchPhase::Ended, 10, 10);
    EXPECT_TRUE(ui->webViews().empty());

    // The reverse order does open the page: the touch begins elsewhere and ends on the link. A new
    // touch id keeps it apart from the first one.
    display->touch().dispatch(2, platform::TouchPhase::Began, 10, 10);
    display->touch().dispatch(2, platform::TouchPhase::Ended, 240, 160);
    ASSERT_EQ(ui->webViews().size(), 1u);
    EXPECT_EQ(ui->webViews()[0]->url(), links().getPrivacyPolicyUrl());
    EXPECT_EQ(analytics->events, std::vector<std::string>{"vl_opened_pp"});
    runtime.advanceFrames(2);
    snapshot("legal-links-page");
    pressBack();
    // The back key closes the page, and the close signal must follow the open one in the list.
    EXPECT_TRUE(ui->webViews().empty());
    EXPECT_EQ(posted, (std::vector<std::string>{"open", "close"}));
}

TEST_F(VLLegalLinks, TheRowLaysOutOnOneLineOrBreaksWithTheChosenAlignment) {
    struct Case {
        bool breakLine;
        std::string align;
    };
    // Alignment matters when the line breaks, so the unbroken row is tried once and the broken one
    // with both policies.
    for (const Case& c : {Case{false, "left"}, Case{true, "left"}, Case{true, "right"}}) {
        vl::VLLegalLinksParams params;
        params.breakLine = c.breakLine;
        params.alignPolicy = c.align;
        auto row = links().newPrivacyPolicyAndTermsOfService(params);
        ASSERT_EQ(row->numChildren(), 3);
        // Children are counted from 1 and come as joining text, privacy link, terms link, not in
        // reading order.
        auto joining = row->child(1), privacy = row->child(2), terms = row->child(3);
        // Positions are centres, so half the width is taken off to get the left edge; the checks
        // below do the same for the other texts.
        const double joinLeft = joining->x() - joining->width() / 2;
        if (!c.breakLine) {
            // On one line the privacy link ends exactly where the joining text begins.
            EXPECT_NEAR(privacy->x() + privacy->width() / 2, joinLeft, 0.01);
            EXPECT_EQ(privacy->y(), terms->y());
        } else if (c.align == "left") {
            EXPECT_NEAR(privacy->x() - privacy->width() / 2, joinLeft, 0.01);
            // A smaller y is higher on the screen, so the privacy link stands on the line above.
            EXPECT_LT(privacy->y(), terms->y());
        } else {
            // Aligned right, the two lines share the right edge of the terms link, which ends the
            // lower line.
            EXPECT_NEAR(privacy->x() + privacy->width() / 2, terms->x() + terms->width() / 2, 0.01);
        }
        // This holds in all three layouts, since the break comes before the joining text and
        // leaves the terms link directly after it.
        EXPECT_NEAR(terms->x() - terms->width() / 2, joining->x() + joining->width() / 2, 0.01);
    }
}

}  // namespace
