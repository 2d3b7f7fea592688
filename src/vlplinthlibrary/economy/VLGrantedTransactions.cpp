// VLGrantedTransactions: store transactions granted once (see the header).
#include "vlplinthlibrary/economy/VLGrantedTransactions.h"

#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

using nlohmann::json;

namespace {

// Remembers granted orders so that a repeated delivery is not granted again. A grant runs from
// beginGrant, which marks the id in memory, through staged and committed, which carry the table
// into the purchase's save, to endGrant, which settles what is left. inProgress_, unsaved_ and
// inCommit_ describe that single running grant, so grants must not overlap.
constexpr const char* kOrderPrefix = "order:";
// Earlier builds keyed a transaction by its envelope's identifier, which the
// desktop store always set to the receipt's order id.
constexpr const char* kEnvelopePrefix = "transaction:";

}  // namespace

VLGrantedTransactions::VLGrantedTransactions(Context& context) : context_(context) {
    StoredTable stored = readStoredTable(context, kFileName, "VLGrantedTransactions");
    granted_ = std::move(stored.table);
    keepsFileIntact_ = stored.keepsFileIntact;
}

std::string VLGrantedTransactions::idOf(const json& transaction) {
    if (!transaction.is_object()) return {};
    auto receipt = transaction.find("originalJson");
    if (receipt == transaction.end() || !receipt->is_string()) return {};
    // The receipt is JSON inside a string and needs decoding of its own: {"orderId":"A1"} gives
    // "order:A1".
    auto decoded = platform::decodeJson(receipt->get<std::string>());
    if (!decoded.value || !decoded.value->is_object()) return {};
    auto order = decoded.value->find("orderId");
    if (order == decoded.value->end() || !order->is_string() || order->get<std::string>().empty()) return {};
    return kOrderPrefix + order->get<std::string>();
}

bool VLGrantedTransactions::wasGranted(const std::string& id) const {
    if (id.empty()) return false;
    if (granted_.contains(id)) return true;
    const std::string prefix = kOrderPrefix;
    // rfind at position 0 tests for the prefix; "order:A1" then also matches an older entry
    // "transaction:A1".
    return id.rfind(prefix, 0) == 0 && granted_.contains(kEnvelopePrefix + id.substr(prefix.size()));
}

bool VLGrantedTransactions::saveAwaiting() {
    if (awaitingDisk_.empty()) return true;
    // The retry covers the failed saves together, so the set is emptied as a whole or left as it
    // is.
    if (!context_.get<VLTableToDisk>().retryFailedSaves()) return false;
    awaitingDisk_.clear();
    return true;
}

void VLGrantedTransactions::beginGrant(const std::string& id) {
    inProgress_ = id;
    inCommit_ = false;
    // An id granted earlier leaves nothing to stage, and endGrant then just tells whether it is on
    // disk.
    if (wasGranted(id)) return;
    granted_[id] = true;
    unsaved_ = true;
}

std::optional<StagedTable> VLGrantedTransactions::staged() {
    if (!unsaved_) return std::nullopt;
    return StagedTable{kFileName, &granted_, &keepsFileIntact_, "VLGrantedTransactions"};
}

void VLGrantedTransactions::committed(bool saved) {
    if (!unsaved_) return;
    unsaved_ = false;
    inCommit_ = true;
    if (!saved) awaitingDisk_.insert(inProgress_);
}

bool VLGrantedTransactions::endGrant(bool granted) {
    // A moved-from string has no guaranteed content, hence the explicit clear that follows.
    const std::string id = std::move(inProgress_);
    inProgress_.clear();
    if (id.empty()) return true;
    if (inCommit_) {
        // The grant is in memory with its commit, saved or still pending:
        // delivered again, it is never granted twice.
        inCommit_ = false;
        return isOnDisk(id);
    }
    if (!unsaved_) return isOnDisk(id);
    unsaved_ = false;
    if (!granted) {
        // Nothing was granted, so the id is removed and a later delivery can still be granted.
        granted_.erase(id);
        return true;
    }
    if (writeStoredTables(context_, {{kFileName, &granted_, &keepsFileIntact_, "VLGrantedTransactions"}})) return true;
    // The id stays in granted_ although the save failed, so wasGranted holds while the transaction
    // has to wait for the disk.
    awaitingDisk_.insert(id);
    return false;
}

}  // namespace vl
