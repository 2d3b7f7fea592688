// VLTrialsManager: counters that regenerate with wall-clock time (one more
// try every ten minutes, at most five...). Every `updateTime` seconds a
// counter adds `trialsForUpdate` to its count (takes it away when negative),
// never beyond `maxTrials` or below `minTrials`. The count is a credit of the
// credits ledger; the counter keeps only the time of its last regeneration,
// in whole seconds of the wall clock, through an exchangeable persistence
// model: a settings key by default, or a record of the object database
// (VLTrialsManagerDBPersistence). Time counts only when the owner calls
// `check`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace vl {

class Context;
class VLRecordClass;
struct VLTrialsParams;

// Where a counter keeps its last update time.
class VLTrialsPersistence {
public:
    virtual ~VLTrialsPersistence() = default;
    virtual std::optional<double> getLastUpdateTime() const = 0;
    // Changes memory only.
    virtual void setLastUpdateTime(double seconds) = 0;
    virtual void save() = 0;
};

using VLTrialsPersistenceFactory =
    std::function<std::unique_ptr<VLTrialsPersistence>(Context& context, const VLTrialsParams& params)>;

struct VLTrialsParams {
    VLTrialsPersistenceFactory persistenceModel;  // empty: the settings-file model
    std::string key = "kTrialsManagerDefaultKey";
    std::string trialsCredit = "kCreditTrial";
    double trialsForUpdate = 1;
    double maxTrials = 50;
    double minTrials = 0;
    double updateTime = 10;  // seconds; must be positive
};

// The settings-file model: {lastUpdateTime} under the counter's key; without
// a stored record it holds now from the counter's creation, written by the
// first save (`init`, or a `check` that regenerates or finds the counter full).
VLTrialsPersistenceFactory trialsFilePersistenceModel();
// The database model over a record class declared by the application with
// a primary key of the counters' key type; adds the stored attribute
// `lastUpdateTime`. A missing record is created and saved at once. Throws
// vl::Error when no class is given.
VLTrialsPersistenceFactory createTrialsDBPersistence(std::shared_ptr<VLRecordClass> persistence);

class VLTrialsManager {
public:
    // Throws vl::Error for an update time of 0 or less.
    VLTrialsManager(Context& context, VLTrialsParams params = {});

    // Stores now as the last update time when the model has none.
    void init();
    void check(bool dontSave = false);
    void update(double times = 1, bool dontSave = false);
    double timeToUpdate() const;
    std::optional<double> getLastUpdateTime() const { return model_->getLastUpdateTime(); }
    double getCurrentTrials() const;
    double addCurrentTrials(double amount = 1);

    double getMaxTrials() const { return params_.maxTrials; }
    void setMaxTrials(double value) { params_.maxTrials = value; }
    double getMinTrials() const { return params_.minTrials; }
    void setMinTrials(double value) { params_.minTrials = value; }
    double getTrialsForUpdate() const { return params_.trialsForUpdate; }
    void setTrialsForUpdate(double value) { params_.trialsForUpdate = value; }
    double getUpdateTime() const { return params_.updateTime; }
    // Throws vl::Error for a period of 0 or less.
    void setUpdateTime(double seconds);

    bool isMaxed() const { return getCurrentTrials() >= params_.maxTrials; }
    bool isMin() const { return getCurrentTrials() <= params_.minTrials; }
    // Seconds of regeneration to reach `target`; infinity when it never does.
    double timeToTrials(double target) const;
    double timeToMinTrials() const { return timeToTrials(params_.minTrials); }
    double timeToMaxTrials() const { return timeToTrials(params_.maxTrials); }
    double timeToFullTrials() const { return timeToMaxTrials(); }
    // {negative, its absolute value, elapsed seconds}; with `shouldFix` a clock
    // behind the stored time moves the stored time to now.
    std::tuple<bool, double, double> checkForNegativeTime(bool shouldFix);

    const VLTrialsParams& params() const { return params_; }

private:
    double now() const;
    double elapsed(double now) const;

    Context& context_;
    VLTrialsParams params_;
    std::unique_ptr<VLTrialsPersistence> model_;
};

}  // namespace vl
