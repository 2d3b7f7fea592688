// VLGrantedTransactions: store transactions granted once (see the header).
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using nlohmann::json;

VLGrantedTransactions::VLGrantedTransactions(Context& context) : context_(context) {
    StoredTable stored = readStoredTable(context, kFileName, "VLGrantedTransactions");
    granted_ = std::move(stored.table);
    keepsFileIntact_ = stored.keepsFileIntact;
}

std::string VLGrantedTransactions::idOf(const json& transaction) {
    if (!transaction.is_object()) return {};
    auto field = [](const json& record, const char* name) {
        auto found = record.find(name);
        return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (std::string id = field(transaction, "transactionIdentifier"); !id.empty()) return "transaction:" + id;
    auto receipt = platform::decodeJson(field(transaction, "originalJson"));
    if (receipt.value && receipt.value->is_object())
        if (std::string order = field(*receipt.value, "orderId"); !order.empty()) return "order:" + order;
    return {};
}

void VLGrantedTransactions::beginGrant(const std::string& id) {
    inProgress_ = id;
    if (id.empty() || granted_.contains(id)) return;
    granted_[id] = true;
    unsaved_ = true;
}

void VLGrantedTransactions::endGrant(bool granted) {
    const std::string id = std::move(inProgress_);
    inProgress_.clear();
    if (id.empty() || !unsaved_) return;
    if (!granted) {
        granted_.erase(id);
        unsaved_ = false;
        return;
    }
    // Granted without a purchase commit (an item already owned): saved alone.
    if (writeStoredTables(context_, {{kFileName, &granted_, keepsFileIntact_, "VLGrantedTransactions"}})) unsaved_ = false;
}

std::optional<StagedTable> VLGrantedTransactions::staged() const {
    if (!unsaved_) return std::nullopt;
    return StagedTable{kFileName, &granted_, keepsFileIntact_, "VLGrantedTransactions"};
}

}  // namespace vl
