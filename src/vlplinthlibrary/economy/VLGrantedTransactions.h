// VLGrantedTransactions: the store transactions already granted, kept by the
// id their verified receipt signs (its order id) in the stored table
// "VLGrantedTransactionsFile.json" (id -> true), so that a transaction the
// store delivers again, in any envelope, is finished without a second grant.
// An id noted for a grant in progress is saved with the purchase's own
// commit (the ledger and the counts), all or nothing across a crash; until
// that commit is on disk the id is "awaiting the disk" and the transaction
// must stay unfinished.
#pragma once

#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

class Context;

class VLGrantedTransactions {
public:
    static constexpr const char* kFileName = "VLGrantedTransactionsFile.json";

    explicit VLGrantedTransactions(Context& context);

    // The id of a store transaction: the order id of its receipt; empty when
    // the receipt names none.
    static std::string idOf(const nlohmann::json& transaction);

    bool wasGranted(const std::string& id) const;
    // True unless the commit that granted `id` has not reached the disk yet.
    bool isOnDisk(const std::string& id) const { return !awaitingDisk_.count(id); }
    // Tries the failed saves again; true when every granted id is on disk.
    bool saveAwaiting();

    // Notes the id of the transaction being granted now (saved by the next commit).
    void beginGrant(const std::string& id);
    // The table to save with a purchase while a grant's id is unsaved.
    std::optional<StagedTable> staged();
    // Called once the staged table went into a commit; `saved`: it is on disk.
    void committed(bool saved);
    // Ends the grant in progress: a grant without a purchase commit (an item
    // already owned) saves its id alone; an id nothing granted is forgotten.
    // False when the grant is not on disk yet.
    bool endGrant(bool granted);

private:
    Context& context_;
    nlohmann::json granted_ = nlohmann::json::object();
    bool keepsFileIntact_ = false;
    std::string inProgress_;
    bool unsaved_ = false;     // the in-progress id is in granted_ but in no commit yet
    bool inCommit_ = false;    // the in-progress id went into a commit
    std::set<std::string> awaitingDisk_;
};

}  // namespace vl
