// Tests of remote promotions: fetched on load and resume, shown within their
// limits, bought when accepted, and never allowed to change the catalogue.
#include "vlplinthlibrary/ads/VLPromo.h"

#include <chrono>
#include <thread>

#include "BridgeFixture.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/persistence/LoopbackServer.h"

namespace {

using nlohmann::json;

// Runs the promotion module in a bridged app and watches the alerts it raises. Tests of fetching
// go through load(), which writes the module's config, requires it and waits, and through
// resume(), which sends the system event that starts another fetch. The other tests build the
// module directly and hand it a list with takeIn(), so no server is involved. Effects are read
// from the recorded alerts, the stored show counts, the credits and the product catalogue.
class VLPromo : public bridgetest::BridgeFixture {
protected:
    VLPromo() {
        withHttp = true;
        start();
    }
    // Loads the module pointed at `url` and waits for its first fetch.
    std::shared_ptr<vl::VLPromo> load(const std::string& url) {
        // The config has to be on disk before the module is required, because the first fetch
        // follows from loading it.
        writeResource("VLConfig/VLPromoConfig.json", json({{"url", url}}).dump());
        auto promo = get<vl::VLRequire>().require<vl::VLPromo>("vlplinthlibrary.VLPromo");
        settle(*promo);
        return promo;
    }
    // The answer arrives in real time but is taken in on runtime frames, so each round sleeps 5 ms
    // and then advances one frame. It gives up after 400 rounds, about two seconds, without
    // reporting a failure. The two frames at the end let the alert that follows a finished fetch
    // appear.
    void settle(const vl::VLPromo& promo) {
        for (int i = 0; i < 400 && promo.fetching(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runtime().advanceFrames(1);
        }
        runtime().advanceFrames(2);
    }
    void resume(const vl::VLPromo& promo) {
        runtime().dispatchSystemEvent(platform::system_event::kResume);
        settle(promo);
    }
    size_t alertsShown() const { return run->alerts.shown().size(); }

    testsupport::LoopbackServer server;
};

TEST_F(VLPromo, APromotionIsShownAfterEachFetchUntilItsLimit) {
    // With a limit of 2, the fetch on load shows the first alert, the first resume the second, and
    // the next resume none.
    server.setBody(R"({"InitPromotion": {"product": "kProductCoinsPack1", "alertText": "Coins!", "id": "p1", "limit": 2}})");
    auto promo = load(server.url("/promotions/promo-iap-pondvault.json"));
    ASSERT_EQ(alertsShown(), 1u);
    const platform::AlertDialog& shown = run->alerts.shown()[0];
    EXPECT_EQ(shown.title, "Special Offer");
    EXPECT_EQ(shown.message, "Coins!");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"No, thanks.", "Yes!"}));
    resume(*promo);
    EXPECT_EQ(alertsShown(), 2u);
    resume(*promo);
    EXPECT_EQ(alertsShown(), 2u) << "the limit is spent";
    // The count stays at 2 after the third fetch, so a show that was held back is not counted.
    EXPECT_EQ(get<vl::VLTableToDisk>().read(vl::VLPromo::kCountsFile), json({{"p1", {{"showCount", 2}}}}));
    // A body that does not decode still offers what was fetched before.
    server.setBody("not json");
    // Emptying the stored counts makes room under the limit again. Otherwise a missing alert could
    // mean either a spent limit or a lost promotion.
    get<vl::VLTableToDisk>().write(json::object(), vl::VLPromo::kCountsFile);
    resume(*promo);
    EXPECT_EQ(alertsShown(), 3u);
}

TEST_F(VLPromo, LimitsAndCountsFollowTheId) {
    auto promo = std::make_shared<vl::VLPromo>(context());
    promo->takeIn(json::parse(R"({
        "always": {"product": "kProductCoinsPack1", "alertText": "a", "id": "free", "limit": -1},
        "first":  {"product": "kProductCoinsPack1", "alertText": "b", "id": "shared"},
        "second": {"product": "kProductCoinsPack1", "alertText": "c", "id": "shared"}})"));
    // A limit of -1 never runs out, which gives three alerts. "first" has no limit field and is
    // shown once; "second" shares its id and finds that show already spent; the unknown tag shows
    // nothing. That makes 3 + 1 = 4.
    for (int i = 0; i < 3; ++i) promo->displayPromo("always");
    promo->displayPromo("first");
    promo->displayPromo("second");
    promo->displayPromo("unknown tag");
    EXPECT_EQ(alertsShown(), 4u) << "three unlimited shows, one for the shared id";
}

// A product defined in the list joins the catalogue and is bought when the
// second button is pressed; the first button buys nothing.
TEST_F(VLPromo, AProductDefinedInTheListJoinsTheCatalogueAndIsBoughtOnAccept) {
    auto promo = std::make_shared<vl::VLPromo>(context());
    promo->takeIn(json::parse(R"({"InitPromotion": {"id": "d", "alertText": "Deal", "limit": -1,
        "acceptButton": "Sure", "refuseButton": "Never", "product":
        {"name": "kPromoTokens", "purchaseCredits": [{"name": "kCreditTokens", "quantity": 5}],
         "chargeCredits": [{"name": "kCreditCoins", "quantity": 10}], "extraCredits": [{"name": "kCreditCoins", "quantity": 99}]}}})"));
    auto product = get<vl::VLProducts>().getProduct("kPromoTokens");
    ASSERT_NE(product, nullptr);
    EXPECT_FALSE(product->extraCredits.has_value()) << "only the five fields of a promotion's product";
    EXPECT_EQ(promo->promotions().at("InitPromotion").product, product);
    auto& credits = get<vl::VLCredits>();
    credits.addCredits("kCreditCoins", 100);
    const double tokens = credits.getCredits("kCreditTokens");
    // Scripted clicks count buttons from 1, so 1 is the refusing button and 2 the accepting one.
    // The click is scripted before the alert it answers.
    run->alerts.scriptClick(1);
    promo->displayPromo("InitPromotion");
    // The click and the purchase behind it take effect on later frames, so balances are read only
    // after these.
    runtime().advanceFrames(5);
    EXPECT_EQ(credits.getCredits("kCreditTokens"), tokens);
    run->alerts.scriptClick(2);
    promo->displayPromo("InitPromotion");
    EXPECT_EQ(run->alerts.shown().back().buttons, (std::vector<std::string>{"Never", "Sure"}));
    runtime().advanceFrames(5);
    EXPECT_EQ(credits.getCredits("kCreditTokens"), tokens + 5);
    // 100 coins less the charge of 10. The 99 extra coins in the list must not appear here either.
    EXPECT_EQ(credits.getCredits("kCreditCoins"), 90);
}

// The list comes from outside: it may offer catalogue products, never
// invent a missing one's name or rewrite one's price.
TEST_F(VLPromo, EntriesThatWouldChangeTheCatalogueOrHaveNoProductAreIgnored) {
    auto& products = get<vl::VLProducts>();
    // A full copy of the product is taken first, so that a change to any serialised field shows in
    // the comparison below.
    const json before = products.getProduct("kProductCoinsPack1")->toJson();
    auto promo = std::make_shared<vl::VLPromo>(context());
    // Each of the first four entries has one fault: a name the catalogue lacks, a definition under
    // a name already taken, a charge list that is text, and a missing id. One bad entry must not
    // cost the good one its place.
    promo->takeIn(json::parse(R"({
        "unknown":   {"product": "kNoSuchProduct", "id": "u"},
        "overwrite": {"product": {"name": "kProductCoinsPack1", "purchaseCredits": [{"name": "kCreditCoins", "quantity": 999999}]}, "id": "o"},
        "malformed": {"product": {"name": "kBroken", "chargeCredits": "lots"}, "id": "m"},
        "noId":      {"product": "kProductCoinsPack1"},
        "good":      {"product": "kProductCoinsPack1", "id": "g"}})"));
    EXPECT_EQ(promo->promotions().size(), 1u);
    EXPECT_EQ(promo->promotions().count("good"), 1u);
    EXPECT_EQ(products.getProduct("kProductCoinsPack1")->toJson(), before);
    EXPECT_EQ(products.getProduct("kBroken"), nullptr);
    EXPECT_TRUE(run->printed("WARNING : VLPromo: promotion 'overwrite' would replace the catalogue's product 'kProductCoinsPack1'"));
}

TEST_F(VLPromo, TheListIsFetchedOverHttpsOnly) {
    auto promo = load("http://promotions.example.com/promo.json");
    // settle() also returns when its time runs out, so this check tells "no fetch was started"
    // from "a fetch is still running".
    EXPECT_FALSE(promo->fetching());
    EXPECT_TRUE(run->printed("WARNING : VLPromo: the promotion list is only fetched over https"));
    EXPECT_EQ(alertsShown(), 0u);
}

}  // namespace
