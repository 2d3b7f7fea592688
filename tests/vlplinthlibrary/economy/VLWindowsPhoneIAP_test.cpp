// Tests of the Windows Phone store's bridge over runtime events, with the
// desktop's native side answering.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/vendors/WindowsPhoneStoreSide.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLWindowsPhoneIAP.h"

namespace {

using nlohmann::json;

class VLWindowsPhoneIAP : public economytest::EconomyFixture {
protected:
    // The store flag is set before start(), and doing both in the constructor has the runtime up
    // before the test body builds its bridge.
    VLWindowsPhoneIAP() {
        store = vl::VLStoreFlags{{{"microsoft", true}}};
        start();
    }
};

TEST_F(VLWindowsPhoneIAP, PurchasesGoOutOnTimersAndSignedAnswersComeBack) {
    // Plays the native half: it hears the purchase events and answers with signed transactions
    // from the desktop store.
    platform::vendors::WindowsPhoneStoreSide side(runtime(), run->platformStore);
    vl::VLWindowsPhoneIAP bridge(context());
    std::vector<json> events;
    EXPECT_EQ(bridge.init("microsoft", [&](const json& event) { events.push_back(event); }), true);
    int dispatched = 0;
    // Listens to the same event the bridge sends, so it counts requests as they leave, apart from
    // the answers collected in events.
    platform::ScopedListener count(runtime().events(), runtime().events().addListener(
                                                           "WP8IAP-callPurchaseProduct", [&](const platform::Event&) { ++dispatched; }));
    bridge.purchase({"br.com.pondvault.coinpack1", "br.com.pondvault.coinpack2"});
    EXPECT_EQ(dispatched, 0) << "never inside the call";
    // Enough frames for both timers to fire and both answers to return: two products give two
    // requests and two events.
    runtime().advanceFrames(3);
    EXPECT_EQ(dispatched, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["transaction"]["state"], "purchased");
}

// No native side is created here; the events are dispatched by hand.
TEST_F(VLWindowsPhoneIAP, ATransactionEventFromAnyoneElseIsIgnored) {
    vl::VLWindowsPhoneIAP bridge(context());
    std::vector<json> events;
    bridge.init("microsoft", [&](const json& event) { events.push_back(event); });
    // Claims a purchase but has no originalJson or signature, so it must not reach the listener.
    runtime().events().dispatch("WP8IAP-transactionEvent",
                                {{"transaction", {{"state", "purchased"}, {"productIdentifier", "br.com.pondvault.coinpack4"}}}});
    EXPECT_TRUE(events.empty());
    // Same product and equally unsigned; only the state differs, and that alone lets it through.
    runtime().events().dispatch("WP8IAP-transactionEvent",
                                {{"transaction", {{"state", "cancelled"}, {"productIdentifier", "br.com.pondvault.coinpack4"}}}});
    EXPECT_EQ(events.size(), 1u) << "outcomes that grant nothing pass";
}

}  // namespace
