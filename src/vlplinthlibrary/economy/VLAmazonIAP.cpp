// VLAmazonIAP: the Amazon store's module (see the header).
#include "vlplinthlibrary/economy/VLAmazonIAP.h"

#include "platform/vendors/AmazonIapPlugin.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNativePluginLoader.h"

namespace vl {

using nlohmann::json;

// The plug-in is looked up once, here, and stays null when it is absent or of another type; the
// store calls then do nothing. Purchase and restore answers run through onAnswer, which builds a
// transaction, checks its receipt and passes it to the listener kept by init. Product lists take a
// separate path to their own listener.
VLAmazonIAP::VLAmazonIAP(Context& context)
    : plugin_(std::dynamic_pointer_cast<platform::vendors::AmazonIapPlugin>(
          context.get<VLNativePluginLoader>().findQuietly(platform::vendors::AmazonIapPlugin::kName))),
      receipts_(context) {
    if (!plugin_) context.get<VLLogger>().printLine("Plinth Enterprise: VLNAmazonIAP missing.");
}

json VLAmazonIAP::init(const std::string&, TransactionListener listener) {
    if (!plugin_) return nullptr;
    listener_ = std::move(listener);
    // The listener is stored before this call, so an answer arriving during it is delivered. The
    // lambda holds a bare this, so the module must outlive the plug-in's answers.
    plugin_->init([this](const json& answer) { onAnswer(answer); });
    return nullptr;
}

json VLAmazonIAP::transactionFor(const json& answer) {
    // A missing status reads as "" and so ends as "cancelled".
    const std::string status = answer.value("status", "");
    const bool granted = status == "ALREADY_ENTITLED" || status == "SUCCESSFUL";
    return {{"requestId", answer.value("requestId", "")},
            {"userId", answer.value("userId", "")},
            {"purchaseToken", answer.value("purchaseToken", "")},
            {"productIdentifier", answer.value("prodId", "")},
            {"state", granted ? "purchased" : "cancelled"},
            {"originalJson", answer.value("originalJson", "")},
            {"signature", answer.value("signature", "")}};
}

void VLAmazonIAP::onAnswer(const json& answer) {
    json transaction = transactionFor(answer);
    // A transaction that fails the receipt check is dropped, and the listener hears nothing of it.
    if (!receipts_.accepts(transaction) || !listener_) return;
    listener_({{"transaction", std::move(transaction)}});
}

void VLAmazonIAP::loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) {
    if (!plugin_) return;  // never answers: the shop's time-out ends the wait
    productsListener_ = std::move(listener);
    plugin_->loadItems(productIds, [this](const json& items) {
        // The listener gets an array in either case; an answer of another type becomes an empty
        // list.
        if (productsListener_) productsListener_({{"products", items.is_array() ? items : json::array()}});
    });
}

void VLAmazonIAP::purchase(const std::vector<std::string>& productIds) {
    if (plugin_ && !productIds.empty()) plugin_->purchase(productIds.back());
}

void VLAmazonIAP::restore() {
    if (plugin_) plugin_->restore();
}

}  // namespace vl
