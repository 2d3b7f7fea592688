// VLCredits: the credits ledger, the one account of everything the player
// owns as a number (coins, tokens, the no-ads credit, one credit per frog,
// upgrade level and boost). A credit is a named balance; an absent name reads
// as 0 and balances are never clamped. The whole ledger is kept in memory and
// written whole through table storage as "VLCreditsFile.json" after every
// change (unless the caller defers it), on application suspend and exit and
// on "kVLCommitDataToDisk". Every stored balance is posted on the notification
// center under {"VLCredits", "creditsChanged", name}; every addition or
// removal is logged to analytics as "vl_credits_changed".
// A ledger file that cannot be read is kept aside by table storage; the
// ledger then runs on the initial values in memory and never writes over a
// file that could not be kept aside.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

class Context;

class VLCredits {
public:
    static constexpr const char* kFileName = "VLCreditsFile.json";
    static constexpr const char* kConfigName = "VLCreditsConfig";
    static constexpr const char* kChangedSignal = "creditsChanged";

    explicit VLCredits(Context& context);
    ~VLCredits();
    VLCredits(const VLCredits&) = delete;
    VLCredits& operator=(const VLCredits&) = delete;

    // Completes the ledger with the initial values of VLCreditsConfig and
    // saves; run once when the module is first loaded.
    void init();

    // The balance; 0 for a name the ledger lacks (or a stored value that is no number).
    double getCredits(const std::string& name) const;
    // Stores the balance, saves unless `notSave`, posts creditsChanged; no analytics.
    void setCredits(const std::string& name, double quantity, bool notSave = false);
    // Adds (a removal adds the negated quantity); answers the new balance.
    double addCredits(const std::string& name, double quantity = 1, bool notSave = false);
    double removeCredits(const std::string& name, double quantity = 1, bool notSave = false);
    // Forgets the name; no notification, no analytics.
    void deleteCredits(const std::string& name, bool notSave = false);
    // Writes the whole ledger now; false when it did not reach the disk.
    bool saveCredits();
    // The ledger as one table of a save of several together (a purchase
    // changes the balances without saving, then saves them with its counts).
    StagedTable staged() { return {kFileName, &ledger_, &keepsFileIntact_, "VLCredits"}; }

    void enableLogCreditsChanged() { logChanges_ = true; }
    void disableLogCreditsChanged() { logChanges_ = false; }

    // The ledger itself (credit name -> balance).
    const nlohmann::json& ledger() const { return ledger_; }
    // True when the stored ledger could not be read at start.
    bool startedFromUnreadableFile() const { return unreadable_; }

private:
    void load();
    void store(const std::string& name, double quantity, double previous, bool notSave);

    Context& context_;
    nlohmann::json ledger_ = nlohmann::json::object();
    bool unreadable_ = false;
    bool keepsFileIntact_ = false;  // the unreadable file could not be kept aside: never save over it
    bool logChanges_ = true;
    platform::ScopedListener systemListener_;
    NotificationToken commitToken_;
};

}  // namespace vl
