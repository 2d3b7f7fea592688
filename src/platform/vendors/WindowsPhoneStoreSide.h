// WindowsPhoneStoreSide: the native side of the Windows Phone store on the
// desktop, over a Store of kind microsoft. It answers the runtime events the
// library's store bridge dispatches ("WP8IAP-callInitStore",
// "WP8IAP-callLoadOnlineProducts", "WP8IAP-callPurchaseProduct" {productId},
// "WP8IAP-callRestorePurchases", "WP8IAP-callFinishTransaction" {productId})
// and dispatches "WP8IAP-transactionEvent" {transaction {state,
// productIdentifier, errorString, isError, originalJson, signature}} and
// "WP8IAP-loadedProductsEvent"
// {products}. Finishing a consumable's purchase consumes it, which answers a
// "consumed" transaction.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace platform {
class Runtime;
}  // namespace platform

namespace platform::vendors {

class Store;

class WindowsPhoneStoreSide {
public:
    WindowsPhoneStoreSide(Runtime& runtime, Store& store);
    WindowsPhoneStoreSide(const WindowsPhoneStoreSide&) = delete;
    WindowsPhoneStoreSide& operator=(const WindowsPhoneStoreSide&) = delete;

private:
    void listen(const char* name, std::function<void(const Event&)> handler);
    void transaction(const nlohmann::json& transaction);
    void finish(const std::string& productId);

    Runtime& runtime_;
    Store& store_;
    std::vector<ScopedListener> listeners_;
    std::map<std::string, nlohmann::json> unfinished_;  // store id -> its latest unfinished transaction
};

}  // namespace platform::vendors
