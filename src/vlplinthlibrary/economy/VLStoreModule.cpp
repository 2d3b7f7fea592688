// VLStoreModule: the receipt check of the store modules.
#include "vlplinthlibrary/economy/VLStoreModule.h"

#include "platform/Crypto.h"
#include "platform/Json.h"
#include "platform/vendors/Store.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

using nlohmann::json;

// Decides whether a store transaction may go on to the shop, by its receipt's signature, product
// and order id. The constructor picks the public key from the configuration or the desktop store;
// if neither gives one, the key stays empty and verifies() refuses every receipt. accepts() is the
// entry for whole transactions: it runs verifies() first and then compares ids through
// signedOrderId().
StoreReceiptCheck::StoreReceiptCheck(Context& context) : context_(context) {
    const json config = loadConfigModule(context, kConfigName);
    const json key = config.is_object() ? config.value("receiptPublicKey", json()) : json();
    if (!key.is_string()) return;
    if (key.get<std::string>() == "desktop-store") {
        if (const auto* store = context.find<platform::vendors::Store>()) publicKey_ = store->publicKey();
    } else {
        publicKey_ = key.get<std::string>();
    }
}

bool StoreReceiptCheck::verifies(const std::string& originalJson, const std::string& signature,
                                 const std::string& productId) const {
    if (publicKey_.empty() || signature.empty()) return false;
    // The signature covers the exact receipt text, so it is checked on the undecoded string;
    // decoding and writing it out again could change the bytes.
    if (!platform::verifyWithPublicKey(publicKey_, originalJson, signature)) return false;
    platform::JsonDecodeResult decoded = platform::decodeJson(originalJson);
    if (!decoded.value || !decoded.value->is_object()) return false;
    // A receipt is for the one product it names: one that names none is for none.
    auto named = decoded.value->find("productId");
    // The empty productId test keeps a receipt naming "" from matching a transaction that names no
    // product.
    return named != decoded.value->end() && named->is_string() && !productId.empty() && *named == productId;
}

bool StoreReceiptCheck::accepts(const json& transaction) const {
    if (!transaction.is_object()) return false;
    const std::string state = transaction.value("state", "");
    // A missing state reads as "" and passes here as well, without a receipt check.
    if (state != "purchased" && state != "restored") return true;
    auto text = [&](const char* field) {
        auto found = transaction.find(field);
        return found != transaction.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const std::string productId = text("productIdentifier");
    if (!verifies(text("originalJson"), text("signature"), productId)) {
        sendErrorMessage(context_, "VLStore: a \"" + state + "\" transaction for '" + productId +
                                       "' whose receipt does not check out was ignored");
        return false;
    }
    // The transaction is known by the id its receipt signs: an envelope that
    // names another one, or a receipt that names none, could be granted again
    // under each new id.
    const std::string signedId = signedOrderId(text("originalJson"));
    const std::string envelopeId = text("transactionIdentifier");
    // With signed id "A1", an envelope id of "A1" or none passes and "A2" is refused. A receipt
    // without a signed id is refused whatever the envelope says.
    if (!signedId.empty() && (envelopeId.empty() || envelopeId == signedId)) return true;
    sendErrorMessage(context_, "VLStore: a \"" + state + "\" transaction for '" + productId +
                                   "' whose id is not the one its receipt signs was ignored");
    return false;
}

// Text that does not decode, and an orderId that is not a string, such as the number 17, give an
// empty id, which accepts() refuses.
std::string StoreReceiptCheck::signedOrderId(const std::string& originalJson) {
    platform::JsonDecodeResult decoded = platform::decodeJson(originalJson);
    if (!decoded.value || !decoded.value->is_object()) return {};
    auto order = decoded.value->find("orderId");
    return order != decoded.value->end() && order->is_string() ? order->get<std::string>() : std::string();
}

}  // namespace vl
