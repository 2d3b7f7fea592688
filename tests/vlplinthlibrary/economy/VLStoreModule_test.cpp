// Tests of the receipt check every store module runs before a completed
// transaction reaches the shop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Crypto.h"
#include "platform/vendors/Store.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLStoreModule.h"

namespace {

using nlohmann::json;

// The empty subclass only gives the suite its name; context(), run, start() and the resource
// helpers used below come from EconomyFixture.
class VLStoreModule : public economytest::EconomyFixture {};

// The first row is a purchase that passes, and most later rows change one part of it, so a wrong
// result points at the rule that part belongs to.
TEST_F(VLStoreModule, OnlyReceiptsSignedWithTheStoresKeyPass) {
    vl::StoreReceiptCheck check(context());
    // Turned on before any row runs, because the last expectation looks for the report that a
    // refusal leaves behind.
    run->captureErrorReports();
    // The desktop store's private key, kept with its data from the first
    // receipt it signs (a refused consumption here): the game never reads it.
    run->platformStore.consume("br.com.pondvault.coinpack1");
    const std::string key = run->files.read("Store-signing-key.pem").contents;
    // The private half of an unrelated pair makes well-formed signatures, so the row using it
    // tests which key signed, not whether the signature can be read.
    const std::string foreign = platform::makeSigningKeyPair()->privatePem;
    const std::string receipt = R"({"orderId":"google.00000001","productId":"br.com.pondvault.coinpack1"})";
    const std::string signature = platform::vendors::signReceipt(key, receipt);
    // This receipt and the two after it are signed with the store's own key, so only their
    // contents can get them refused: bare has no productId, numbered has the number 7 there, and
    // idless has no orderId.
    const std::string bare = R"({"orderId":"google.00000003"})";
    const std::string signedBare = platform::vendors::signReceipt(key, bare);
    const std::string numbered = R"({"orderId":"google.00000004","productId":7})";
    const std::string signedNumbered = platform::vendors::signReceipt(key, numbered);
    const std::string idless = R"({"productId":"br.com.pondvault.coinpack1"})";
    const std::string signedIdless = platform::vendors::signReceipt(key, idless);
    // The receipt travels as text in originalJson and not as nested JSON, because the signature
    // covers those exact characters. The parameter named signature hides the outer variable, so
    // each row must pass its own.
    auto purchased = [&](std::string id, std::string originalJson, std::string signature) {
        return json{{"state", "purchased"}, {"productIdentifier", id}, {"originalJson", originalJson}, {"signature", signature}};
    };
    // Takes the transaction by value, so the id is added to a copy. Rows built without this helper
    // carry no transactionIdentifier, and the first of them still passes: the id is compared with
    // the receipt's orderId only when the transaction has one.
    auto inEnvelope = [](json transaction, const char* transactionId) {
        transaction["transactionIdentifier"] = transactionId;
        return transaction;
    };
    struct Case {
        const char* what;
        json transaction;
        bool accepted;
    };
    // A purchase needs a signature, a product and an order id that all agree. With the good
    // receipt for coinpack1, naming coinpack4 is refused though the signature is genuine, and so
    // is the id ending in 9 against the signed one ending in 1. A restore without a receipt is
    // refused like a purchase, while a cancellation passes without one.
    const Case cases[] = {
        {"signed", purchased("br.com.pondvault.coinpack1", receipt, signature), true},
        {"unsigned", purchased("br.com.pondvault.coinpack1", receipt, ""), false},
        {"signed with another key", purchased("br.com.pondvault.coinpack1", receipt, platform::vendors::signReceipt(foreign, receipt)), false},
        {"a receipt of another product", purchased("br.com.pondvault.coinpack4", receipt, signature), false},
        {"a forged receipt under a real signature",
         purchased("br.com.pondvault.coinpack1", R"({"orderId":"google.00000002","productId":"br.com.pondvault.coinpack1"})", signature), false},
        {"a truncated signature", purchased("br.com.pondvault.coinpack1", receipt, signature.substr(0, signature.size() / 2)), false},
        {"the old shared-secret signature",
         purchased("br.com.pondvault.coinpack1", receipt, platform::base64Encode(platform::hmacSha1("pv-desktop-store-receipts-7f3a9c", receipt))), false},
        {"a signed receipt that names no product", purchased("br.com.pondvault.coinpack1", bare, signedBare), false},
        {"a signed receipt that names no product, for a transaction naming none",
         json{{"state", "purchased"}, {"originalJson", bare}, {"signature", signedBare}}, false},
        {"a signed receipt whose product is no text", purchased("br.com.pondvault.coinpack1", numbered, signedNumbered), false},
        {"an envelope naming the id the receipt signs",
         inEnvelope(purchased("br.com.pondvault.coinpack1", receipt, signature), "google.00000001"), true},
        {"an envelope naming another transaction",
         inEnvelope(purchased("br.com.pondvault.coinpack1", receipt, signature), "google.00000009"), false},
        {"a signed receipt that signs no transaction id", purchased("br.com.pondvault.coinpack1", idless, signedIdless), false},
        {"a restore counts too", json{{"state", "restored"}, {"productIdentifier", "x"}}, false},
        {"a cancellation grants nothing", json{{"state", "cancelled"}, {"productIdentifier", "x"}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(check.accepts(c.transaction), c.accepted) << c.what;
    // Looked for once after the whole table, so it shows that refusals are reported, not which row
    // caused the report.
    EXPECT_TRUE(run->reported("whose receipt does not check out was ignored"));
}

// The game's installed files hold the public key alone: nothing in them can sign.
TEST_F(VLStoreModule, TheGamesAssetsHoldNoSigningKey) {
    for (const char* file : {"VLConfig/VLStoreConfig.json", "Store/catalogue.json"}) {
        std::ifstream in(std::filesystem::path(PV_SOURCE_ASSETS_DIR) / file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened reads as empty text, in which neither search below would
        // find anything; stopping here keeps a wrong path from passing the test.
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find("receiptKey"), std::string::npos) << file;
        EXPECT_EQ(text.find("PRIVATE KEY"), std::string::npos) << file;
    }
}

TEST_F(VLStoreModule, AConfiguredPublicKeyOfAnotherStoreRefusesTheDesktopStoresReceipts) {
    // Only the public half of this new pair is kept, so no receipt in the test can match it. The
    // file is written before start() and the check is built after it.
    writeResource("VLConfig/VLStoreConfig.json", json{{"receiptPublicKey", platform::makeSigningKeyPair()->publicPem}}.dump());
    start();
    vl::StoreReceiptCheck check(context());
    const std::string receipt = R"({"productId":"a"})";
    // The receipt names product "a" and so does the last argument, so a product mismatch cannot
    // explain the refusal.
    EXPECT_FALSE(check.verifies(receipt, platform::vendors::signReceipt(run->files.read("Store-signing-key.pem").contents, receipt), "a"));
}

// A missing key has to mean refusal and not a skipped check: the receipt carries the desktop
// store's own signature and is still turned down.
TEST_F(VLStoreModule, WithoutAReceiptKeyNothingIsGranted) {
    removeResource("VLConfig/VLStoreConfig.json");
    start();
    vl::StoreReceiptCheck check(context());
    const std::string receipt = R"({"productId":"a"})";
    EXPECT_FALSE(check.verifies(receipt, platform::vendors::signReceipt(run->files.read("Store-signing-key.pem").contents, receipt), "a"));
}

}  // namespace
