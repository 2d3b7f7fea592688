// VLStoreModule: the receipt check of the store modules.
#include "vlplinthlibrary/economy/VLStoreModule.h"

#include "platform/Crypto.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

using nlohmann::json;

StoreReceiptCheck::StoreReceiptCheck(Context& context) : context_(context) {
    const json config = loadConfigModule(context, kConfigName);
    if (config.is_object() && config.contains("receiptKey") && config["receiptKey"].is_string())
        key_ = config["receiptKey"].get<std::string>();
}

bool StoreReceiptCheck::verifies(const std::string& originalJson, const std::string& signature,
                                 const std::string& productId) const {
    if (key_.empty() || signature.empty()) return false;
    const std::string expected = platform::base64Encode(platform::hmacSha1(key_, originalJson));
    if (!platform::constantTimeEquals(expected, signature)) return false;
    platform::JsonDecodeResult decoded = platform::decodeJson(originalJson);
    return decoded.value && decoded.value->is_object() && decoded.value->value("productId", "") == productId;
}

bool StoreReceiptCheck::accepts(const json& transaction) const {
    if (!transaction.is_object()) return false;
    const std::string state = transaction.value("state", "");
    if (state != "purchased" && state != "restored") return true;
    auto text = [&](const char* field) {
        auto found = transaction.find(field);
        return found != transaction.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    const std::string productId = text("productIdentifier");
    if (verifies(text("originalJson"), text("signature"), productId)) return true;
    sendErrorMessage(context_, "VLStore: a \"" + state + "\" transaction for '" + productId +
                                   "' whose receipt does not check out was ignored");
    return false;
}

}  // namespace vl
