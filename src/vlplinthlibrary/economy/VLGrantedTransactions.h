// VLGrantedTransactions: the store transactions already granted, kept by id
// (the store's transaction identifier, else the receipt's order id) in the
// stored table "VLGrantedTransactionsFile.json" (id -> true), so that a
// transaction the store delivers again is finished without a second grant.
// An id noted for a grant in progress is saved with the purchase's own
// commit (the ledger and the counts), all or nothing across a crash.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

class Context;

class VLGrantedTransactions {
public:
    static constexpr const char* kFileName = "VLGrantedTransactionsFile.json";

    explicit VLGrantedTransactions(Context& context);

    // The id of a store transaction; empty when it carries none.
    static std::string idOf(const nlohmann::json& transaction);

    bool wasGranted(const std::string& id) const { return !id.empty() && granted_.contains(id); }
    // Notes the id of the transaction being granted now (saved by the next commit).
    void beginGrant(const std::string& id);
    // Ends the grant in progress: saves its id when granted and not saved
    // yet, forgets it when nothing was granted.
    void endGrant(bool granted);
    // The table to save with a purchase while a grant's id is unsaved.
    std::optional<StagedTable> staged() const;
    // Called once the staged table reached the disk.
    void saved() { unsaved_ = false; }

private:
    Context& context_;
    nlohmann::json granted_ = nlohmann::json::object();
    bool keepsFileIntact_ = false;
    std::string inProgress_;
    bool unsaved_ = false;
};

}  // namespace vl
