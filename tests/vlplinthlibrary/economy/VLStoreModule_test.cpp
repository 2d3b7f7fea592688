// Tests of the receipt check every store module runs before a completed
// transaction reaches the shop.
#include <gtest/gtest.h>

#include "platform/native/Store.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace {

using nlohmann::json;

class VLStoreModule : public economytest::EconomyFixture {};

TEST_F(VLStoreModule, OnlyReceiptsSignedWithTheStoresKeyPass) {
    vl::StoreReceiptCheck check(context());
    const std::string key = "pv-desktop-store-receipts-7f3a9c";
    const std::string receipt = R"({"orderId":"google.00000001","productId":"br.com.pondvault.coinpack1"})";
    auto purchased = [&](std::string id, std::string originalJson, std::string signature) {
        return json{{"state", "purchased"}, {"productIdentifier", id}, {"originalJson", originalJson}, {"signature", signature}};
    };
    struct Case {
        const char* what;
        json transaction;
        bool accepted;
    };
    const Case cases[] = {
        {"signed", purchased("br.com.pondvault.coinpack1", receipt, platform::signReceipt(key, receipt)), true},
        {"unsigned", purchased("br.com.pondvault.coinpack1", receipt, ""), false},
        {"signed with another key", purchased("br.com.pondvault.coinpack1", receipt, platform::signReceipt("guess", receipt)), false},
        {"a receipt of another product", purchased("br.com.pondvault.coinpack4", receipt, platform::signReceipt(key, receipt)), false},
        {"a restore counts too", json{{"state", "restored"}, {"productIdentifier", "x"}}, false},
        {"a cancellation grants nothing", json{{"state", "cancelled"}, {"productIdentifier", "x"}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(check.accepts(c.transaction), c.accepted) << c.what;
}

TEST_F(VLStoreModule, WithoutAReceiptKeyNothingIsGranted) {
    removeResource("VLConfig/VLStoreConfig.json");
    start();
    vl::StoreReceiptCheck check(context());
    const std::string receipt = R"({"productId":"a"})";
    EXPECT_FALSE(check.verifies(receipt, platform::signReceipt("", receipt), "a"));
}

}  // namespace
