// Tests of the debug builds' simulated store.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLDummyStore.h"
#include "vlplinthlibrary/economy/VLProducts.h"

namespace {

using nlohmann::json;

// The tests drive a store built directly on the fixture's context and move its virtual time by
// hand, so each delay is checked without real waiting.
class VLDummyStore : public economytest::EconomyFixture {
protected:
    // The test bodies never load the catalogue themselves, so it is loaded here, before a store is
    // asked about any product.
    void SetUp() override { require("vlplinthlibrary.VLProducts"); }
};

// Pins the window with virtual time: no answer after 2249 ms, and one present by 2249 + 520 = 2769
// ms.
TEST_F(VLDummyStore, AProductListAnswersBetweenTwoAndAHalfAndTwoAndThreeQuarterSeconds) {
    vl::VLDummyStore dummy(context());
    dummy.init("google", {});
    json answer;
    dummy.loadProducts({"br.com.pondvault.coinpack1", "not.in.the.catalogue"}, [&](const json& a) { answer = a; });
    runtime().advance(2249);
    EXPECT_TRUE(answer.is_null());
    runtime().advance(520);
    // Two ids were asked for and one record comes back: an id the catalogue lacks is left out
    // rather than failing the whole list.
    ASSERT_EQ(answer["products"].size(), 1u);
    EXPECT_EQ(answer["products"][0], vl::VLDummyStore::productRecord("br.com.pondvault.coinpack1"));
    EXPECT_EQ(answer["products"][0]["localizedPrice"], "R$ 12,34");
}

TEST_F(VLDummyStore, APurchaseAsksThePlayerBetweenSuspendAndResume) {
    vl::VLDummyStore dummy(context());
    std::vector<std::string> seen;
    // System events and transaction states go into the same vector, so the final comparison checks
    // their order relative to each other.
    platform::ScopedListener system(runtime().events(), runtime().events().addListener("system", [&](const platform::Event& e) {
        seen.push_back(e.data.value("type", ""));
    }));
    dummy.init("google", [&](const json& event) { seen.push_back(event["transaction"]["state"]); });
    // The answer is scripted before the purchase that shows the alert; the 800 ms then leave time
    // for the dialog and its result.
    run->alerts.scriptClick(1);  // "Buy"
    dummy.purchase({"br.com.velmo.pondvault.removeads"});
    runtime().advance(800);
    run->alerts.scriptCancel();
    dummy.purchase({"br.com.velmo.pondvault.removeads"});
    runtime().advance(800);
    EXPECT_EQ(seen, (std::vector<std::string>{"applicationSuspend", "applicationResume", "purchased", "applicationSuspend",
                                              "applicationResume", "cancelled"}));
    EXPECT_EQ(run->alerts.shown().front().message, "Confirm purchase for 'br.com.velmo.pondvault.removeads'");
}

TEST_F(VLDummyStore, RestoreReturnsEveryListedNonConsumableBoughtOrNot) {
    vl::VLDummyStore dummy(context());
    std::vector<std::string> restored;
    dummy.init("google", [&](const json& event) {
        if (event["transaction"]["state"] == "restored") restored.push_back(event["transaction"]["productIdentifier"]);
    });
    // Restoring before any product list was loaded yields nothing, because only listed products
    // are restored.
    dummy.restore();
    runtime().advance(800);
    EXPECT_TRUE(restored.empty()) << "nothing loaded yet";
    dummy.loadProducts({"br.com.velmo.pondvault.removeads", "br.com.velmo.pondvault.skin4", "br.com.pondvault.coinpack1"}, {});
    // 2800 ms is longer than the 2769 ms by which a product list has answered in the first test.
    runtime().advance(2800);
    dummy.restore();
    runtime().advance(800);
    // Sorted because the test makes no promise about the order in which products are restored.
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::string>{"br.com.velmo.pondvault.removeads", "br.com.velmo.pondvault.skin4"}))
        << "the consumable coin pack is left out";
}

TEST_F(VLDummyStore, ExistsOnlyInABuildMadeWithIt) {
    // Both the debug setting and the flag are switched on, and the answers must still equal the
    // build constant, so the test holds in either kind of build.
    run->context.find<vl::VLConfigRoot>()->configVL.debug = true;
    run->context.find<vl::VLConfigRoot>()->store->flags["dummystore"] = true;
    EXPECT_EQ(vl::VLDummyStore(context()).canMakePurchases(), vl::kDebugStoreBuilt);
    EXPECT_EQ(get<vl::VLModuleRegistry>().has("vlplinthlibrary.VLPluginWrappers.VLDummyStore"), vl::kDebugStoreBuilt);
}

}  // namespace
