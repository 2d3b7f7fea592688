// VLDummyStore: the debug builds' simulated store (see the header).
#include "vlplinthlibrary/economy/VLDummyStore.h"

#include <fmt/format.h>

#include "platform/DateTime.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/economy/VLProducts.h"

namespace vl {

using nlohmann::json;

// Simulates a store without any billing service: loading, buying and restoring each start a
// one-shot timer, and its callback delivers the answer later. Call init first, because it empties
// the record of known products and sets the listener through which answer() reports; with no
// listener set, answer() drops the event. The lists delivered by loadProducts fill recorded_,
// which restore reads, so a restore before the first list reports nothing.
VLDummyStore::VLDummyStore(Context& context) : context_(context), timers_(context) {}

bool VLDummyStore::canMakePurchases() {
    const auto* root = context_.find<VLConfigRoot>();
    return kDebugStoreBuilt && root && root->configVL.debug && root->store && root->store->isSet("dummystore");
}

json VLDummyStore::init(const std::string&, TransactionListener listener) {
    context_.get<VLLogger>().printLine("WARNING: using VLDummyStore");
    recorded_.clear();
    listener_ = std::move(listener);
    return nullptr;
}

double VLDummyStore::answerDelay() { return static_cast<double>(context_.random().next(250, 750)); }

json VLDummyStore::productRecord(const std::string& productId) {
    return {{"title", fmt::format("Product '{}'", productId)},
            {"description", "N/A"},
            {"price", 12.34},
            {"priceLocale", "currency=BRL"},
            {"priceCurrencyCode", "BRL"},
            {"priceAmountMicros", 12340000},
            {"localizedPrice", "R$ 12,34"},
            {"productIdentifier", productId}};
}

void VLDummyStore::loadProducts(const std::vector<std::string>& productIds, ProductsListener listener) {
    // The 2000 ms come on top of the drawn delay, so a draw of 400 answers after 2400 ms. The ids
    // and the listener are captured by copy because the callback runs after this call has
    // returned.
    timers_.startTimer(answerDelay() + 2000, [this, productIds, listener](const TimerFiring&) {
        auto& products = context_.get<VLProducts>();
        for (const std::string& id : productIds) {
            // An id the catalogue does not know is skipped and gets no record; an id listed twice
            // keeps a single entry.
            if (ProductPtr product = products.getProductForId(id)) recorded_[id] = product->consumable;
        }
        json records = json::array();
        // Built from the whole map and not just this request: loading "b" and later "a" answers
        // the second call with both, in id order.
        for (const auto& entry : recorded_) records.push_back(productRecord(entry.first));
        if (listener) listener({{"products", records}});
    }, false);
}

void VLDummyStore::answer(const char* state, const std::string& productId) {
    if (!listener_) return;
    listener_({{"name", "storeTransaction"},
               {"transaction", {{"state", state},
                                {"productIdentifier", productId},
                                {"date", platform::formatTime("%Y-%m-%d %H:%M:%S", context_.runtime().wallSeconds())},
                                {"originalJson", "{}"}}}});
}

void VLDummyStore::purchase(const std::vector<std::string>& productIds) {
    if (productIds.size() != 1) throw Error("ERROR : VLDummyStore : purchase - exactly one product id is needed");
    const std::string id = productIds.front();
    timers_.startTimer(answerDelay(), [this, id](const TimerFiring&) {
        auto& runtime = context_.runtime();
        runtime.dispatchSystemEvent(platform::system_event::kSuspend);
        auto* alerts = context_.find<platform::Alerts>();
        // Both ways out of the purchase go through this closure, so the suspend event above is
        // paired with a resume. The resume is dispatched before the answer, so the listener hears
        // the result after the application has resumed.
        auto close = [this, id](bool bought) {
            context_.runtime().dispatchSystemEvent(platform::system_event::kResume);
            answer(bought ? "purchased" : "cancelled", id);
        };
        // Without native alerts nobody can confirm, so the purchase ends as cancelled.
        if (!alerts) {
            close(false);
            return;
        }
        // Button indexes start at 1: "Buy" is 1 and counts as bought, while "Cancel" (2) or a
        // dismissed alert gives "cancelled".
        alerts->show("VLDummyStore", fmt::format("Confirm purchase for '{}'", id), {"Buy", "Cancel"},
                     [close](const platform::AlertAnswer& reply) { close(!reply.cancelled && reply.index == 1); });
    }, false);
}

void VLDummyStore::restore() {
    timers_.startTimer(answerDelay(), [this](const TimerFiring&) {
        // The map is read when the timer fires, so a product list that arrives during the delay is
        // included.
        for (const auto& [id, consumable] : recorded_)
            if (!consumable) answer("restored", id);
    }, false);
}

}  // namespace vl
