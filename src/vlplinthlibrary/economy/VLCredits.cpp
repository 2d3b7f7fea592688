// VLCredits: the credits ledger (see the header).
#include "vlplinthlibrary/economy/VLCredits.h"

#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"

namespace vl {

using nlohmann::json;

// The ledger is loaded before the save hooks are registered, so a suspend or commit signal cannot
// write out a still empty one. Setting, adding and removing all go through store, which updates
// memory, saves unless told not to, then notifies. Deleting bypasses it.
VLCredits::VLCredits(Context& context) : context_(context) {
    load();
    systemListener_ = saveOnSuspendAndExit(context, [this] { saveCredits(); });
    commitToken_ = context.get<VLNotification>().registerListener(
        "kVLCommitDataToDisk", [this](VLNotification&, const json&) { saveCredits(); });
}

VLCredits::~VLCredits() {
    if (auto* center = context_.find<VLNotification>()) center->deregister(commitToken_);
}

void VLCredits::load() {
    StoredTable stored = readStoredTable(context_, kFileName, "VLCredits");
    ledger_ = std::move(stored.table);
    unreadable_ = stored.unreadable;
    keepsFileIntact_ = stored.keepsFileIntact;
}

void VLCredits::init() {
    const json config = loadConfigModule(context_, kConfigName);
    if (!config.is_object()) {
        context_.get<VLLogger>().printLine("WARNING : VLCredits : init - VLCreditsConfig not found!");
        return;
    }
    for (auto it = config.begin(); it != config.end(); ++it) {
        // The test is for the key, not the value: a stored 0 stays 0 even if the config says 100.
        // A deleted credit that the config lists comes back at the next init.
        if (!ledger_.contains(it.key())) ledger_[it.key()] = it.value();
    }
    saveCredits();
}

double VLCredits::getCredits(const std::string& name) const {
    auto found = ledger_.find(name);
    return found != ledger_.end() && found->is_number() ? found->get<double>() : 0.0;
}

void VLCredits::store(const std::string& name, double quantity, double previous, bool notSave) {
    ledger_[name] = quantity;
    // With notSave no write is attempted, so a false `saved` in the payload means either deferred
    // or failed.
    const bool saved = !notSave && saveCredits();
    json payload = {{"name", name}, {"previousValue", previous}, {"newValue", quantity}, {"saved", saved}};
    context_.get<VLNotification>().notify(SignalPath{"VLCredits", kChangedSignal, name}, payload);
}

void VLCredits::setCredits(const std::string& name, double quantity, bool notSave) {
    // The old balance is read before store overwrites it. A stored value that is no number counts
    // as 0 and is replaced, whereas addCredits throws on it.
    store(name, quantity, getCredits(name), notSave);
}

double VLCredits::addCredits(const std::string& name, double quantity, bool notSave) {
    auto found = ledger_.find(name);
    // This runs before anything changes. Without it getCredits would read the odd value as 0 and
    // the sum would overwrite it; an absent name is fine and starts from 0.
    if (found != ledger_.end() && !found->is_number())
        throw Error("ERROR : VLCredits : addCredits - credits currentValue not found");
    const double current = getCredits(name);
    const double balance = current + quantity;
    store(name, balance, current, notSave);
    if (logChanges_) {
        if (auto* analytics = context_.find<VLAnalytics>()) {
            // The balance logged is the one before the change: removing 5 from 20 "coins" sends
            // current_coins 20 and delta_coins -5.
            analytics->logEvent("vl_credits_changed",
                                {{"credit_name", name}, {"current_" + name, current}, {"delta_" + name, quantity}});
        }
    }
    return balance;
}

double VLCredits::removeCredits(const std::string& name, double quantity, bool notSave) {
    return addCredits(name, -quantity, notSave);
}

void VLCredits::deleteCredits(const std::string& name, bool notSave) {
    ledger_.erase(name);
    if (!notSave) saveCredits();
}

bool VLCredits::saveCredits() { return writeStoredTable(context_, ledger_, kFileName, keepsFileIntact_, "VLCredits"); }

}  // namespace vl
