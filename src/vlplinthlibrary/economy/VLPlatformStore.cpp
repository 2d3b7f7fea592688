// VLPlatformStore: the platform's store service behind the store module interface.
#include "vlplinthlibrary/economy/VLPlatformStore.h"

#include "platform/vendors/Store.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

// Runs in the constructor's initialiser list, where store_ has to be bound to something, so a
// missing service must end in a throw here and not in a null pointer.
platform::vendors::Store& lentStore(Context& context) {
    auto* store = context.find<platform::vendors::Store>();
    if (store == nullptr) throw Error("VLPlatformStore: the platform has no store service");
    return *store;
}

}  // namespace

VLPlatformStore::VLPlatformStore(Context& context) : context_(context), store_(lentStore(context)), receipts_(context) {}

bool VLPlatformStore::canMakePurchases() { return store_.canMakePurchases(); }

nlohmann::json VLPlatformStore::init(const std::string&, TransactionListener listener) {
    // The listener is in place before the store is started, so an event raised during store_.init
    // already finds it. The callback captures a bare this, so the module must outlive the store's
    // use of it. The call to onTransaction is virtual, so a derived module sees the event first.
    listener_ = std::move(listener);
    store_.init([this](const nlohmann::json& event) { onTransaction(event); });
    return nullptr;
}

void VLPlatformStore::onTransaction(const nlohmann::json& event) {
    // An event without a transaction is checked as an empty record. One that is not accepted is
    // dropped here, without word to the listener.
    if (!receipts_.accepts(event.value("transaction", nlohmann::json::object()))) return;
    if (listener_) listener_(event);
}

void VLPlatformStore::loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) {
    store_.loadProducts(productIds, std::move(listener));
}

void VLPlatformStore::purchase(const std::vector<std::string>& productIds) {
    for (const std::string& id : productIds) store_.purchase(id);
}

void VLPlatformStore::purchaseSubscription(const std::vector<std::string>& productIds) {
    for (const std::string& id : productIds) store_.purchaseSubscription(id);
}

void VLPlatformStore::restore() { store_.restore(); }

void VLPlatformStore::consumePurchase(const std::string& productId) { store_.consume(productId); }

void VLPlatformStore::finishTransaction(const nlohmann::json& transaction) { store_.finishTransaction(transaction); }

}  // namespace vl
