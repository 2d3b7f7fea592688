// VLWindowsPhoneIAP: the Windows Phone store's bridge (see the header).
#include "vlplinthlibrary/economy/VLWindowsPhoneIAP.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using nlohmann::json;

VLWindowsPhoneIAP::VLWindowsPhoneIAP(Context& context) : context_(context), receipts_(context), timers_(context) {}

json VLWindowsPhoneIAP::init(const std::string&, TransactionListener listener) {
    listener_ = std::move(listener);
    auto& events = context_.runtime().events();
    listeners_.clear();
    listeners_.emplace_back(events, events.addListener("WP8IAP-transactionEvent", [this](const platform::Event& event) {
        const json transaction = event.data.is_object() ? event.data.value("transaction", json()) : json();
        if (!receipts_.accepts(transaction) || !listener_) return;
        listener_(event.data);
    }));
    listeners_.emplace_back(events, events.addListener("WP8IAP-loadedProductsEvent", [this](const platform::Event& event) {
        if (productsListener_) productsListener_(event.data);
    }));
    return events.dispatch("WP8IAP-callInitStore");
}

void VLWindowsPhoneIAP::loadProducts(const std::vector<std::string>&, ProductsListener listener) {
    productsListener_ = std::move(listener);
    context_.runtime().events().dispatch("WP8IAP-callLoadOnlineProducts");
}

void VLWindowsPhoneIAP::purchase(const std::vector<std::string>& productIds) {
    for (const std::string& id : productIds) {
        timers_.startTimer(0, [this, id](const TimerFiring&) {
            context_.runtime().events().dispatch("WP8IAP-callPurchaseProduct", {{"productId", id}});
        }, false);
    }
}

void VLWindowsPhoneIAP::restore() {
    timers_.startTimer(0, [this](const TimerFiring&) { context_.runtime().events().dispatch("WP8IAP-callRestorePurchases"); },
                       false);
}

void VLWindowsPhoneIAP::finishTransaction(const json& transaction) {
    context_.runtime().events().dispatch("WP8IAP-callFinishTransaction",
                                         {{"productId", transaction.value("productIdentifier", "")}});
}

}  // namespace vl
