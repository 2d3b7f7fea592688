// VLTrialsManager: credits that regenerate with wall-clock time (see the header).
#include "vlplinthlibrary/progression/VLTrialsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/persistence/records/VLRecord.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// Regeneration compares the current wall-clock second with the time held by a persistence model,
// turns the difference into whole periods and books the resulting credits in the ledger. No timer
// runs here, so the count moves only through calls. The file and database models differ in storage
// only: both load the time when constructed, change it in memory and write it on save. The count
// itself is read from the ledger each time, so changes made there by others are seen at once.
double wallNow(Context& context) { return std::floor(context.runtime().wallSeconds()); }

// Loads the credits module on first need, under the configured library path or the default prefix
// when there is no config root, so a counter works without the application loading credits first.
VLCredits& ledger(Context& context) {
    if (auto* credits = context.find<VLCredits>()) return *credits;
    const auto* root = context.find<VLConfigRoot>();
    context.get<VLModuleRegistry>().load((root ? root->configVL.libPath : std::string("vlplinthlibrary.")) + "VLCredits");
    return context.get<VLCredits>();
}

class FilePersistence : public VLTrialsPersistence {
public:
    // Without a stored record the model starts from a fresh one holding now,
    // written only by the first save.
    FilePersistence(Context& context, std::string key)
        : context_(context), key_(std::move(key)), lastUpdateTime_(wallNow(context)) {
        const json stored = context.get<VLSettingsFile>().read(key_);
        const json& time = fieldOf(stored, "lastUpdateTime");
        // A time that is missing or not a number leaves the construction time in place, so
        // regeneration counts from now.
        if (time.is_number()) lastUpdateTime_ = time.get<double>();
    }
    std::optional<double> getLastUpdateTime() const override { return lastUpdateTime_; }
    void setLastUpdateTime(double seconds) override { lastUpdateTime_ = seconds; }
    void save() override {
        json record = json::object();
        if (lastUpdateTime_) record["lastUpdateTime"] = *lastUpdateTime_;
        context_.get<VLSettingsFile>().write(key_, record);
    }

private:
    Context& context_;
    std::string key_;
    std::optional<double> lastUpdateTime_;
};

class DBPersistence : public VLTrialsPersistence {
public:
    DBPersistence(Context& context, VLRecordClass& records, const std::string& key) {
        // The id must have the key type of the record class, or the lookup would compare text with
        // numbers: "7" becomes 7 for a numeric key. std::stod throws for a key that does not start
        // with a number.
        const json id = records.primaryKeyType() == AttributeType::Number ? json(std::stod(key)) : json(key);
        VLRecordList found = records.find(id);
        if (found.empty()) {
            record_ = records.create({{records.primaryKey(), id}, {"lastUpdateTime", wallNow(context)}});
        } else {
            record_ = found.front();
        }
        const json time = record_->get("lastUpdateTime");
        // Any other stored value leaves the time empty. Elapsed time then reads as 0, and nothing
        // regenerates until a time is set.
        if (time.is_number()) lastUpdateTime_ = time.get<double>();
    }
    std::optional<double> getLastUpdateTime() const override { return lastUpdateTime_; }
    void setLastUpdateTime(double seconds) override {
        lastUpdateTime_ = seconds;
        // The record is kept in step with the cached time, because save writes the record and not
        // the cache.
        record_->set("lastUpdateTime", seconds);
    }
    void save() override { record_->recordClass().save(*record_); }

private:
    VLRecordPtr record_;
    std::optional<double> lastUpdateTime_;
};

}  // namespace

VLTrialsPersistenceFactory trialsFilePersistenceModel() {
    return [](Context& context, const VLTrialsParams& params) {
        return std::make_unique<FilePersistence>(context, params.key);
    };
}

VLTrialsPersistenceFactory createTrialsDBPersistence(std::shared_ptr<VLRecordClass> persistence) {
    if (!persistence)
        throw Error(
            "ERROR :: VLTrialsManagerDBPersistenceModel :: VLTrialsManager :: Missing VLTrialsManagerPersistence "
            "database declaration in ModelDeclarations. Check usage details in VLTrialsManager header");
    // An attribute the application already declared is left as it is.
    if (persistence->attribute("lastUpdateTime") == nullptr)
        persistence->hasP("lastUpdateTime", AttributeOptions{AttributeType::Number});
    // The closure shares ownership of the record class. The manager keeps this factory in its
    // params, so the class outlives the model that uses it.
    return [persistence](Context& context, const VLTrialsParams& params) {
        return std::make_unique<DBPersistence>(context, *persistence, params.key);
    };
}

VLTrialsManager::VLTrialsManager(Context& context, VLTrialsParams params) : context_(context), params_(std::move(params)) {
    // Runs the period check on the value passed in before any model is created, so a refused
    // period creates no record.
    setUpdateTime(params_.updateTime);
    // The default must be set before the next line, since calling an empty std::function throws.
    if (!params_.persistenceModel) params_.persistenceModel = trialsFilePersistenceModel();
    model_ = params_.persistenceModel(context_, params_);
}

// The negated comparison also refuses NaN. A refused value leaves the old period in force.
void VLTrialsManager::setUpdateTime(double seconds) {
    // Periods are divided by: a period of 0 or less would regenerate without end.
    if (!(seconds > 0))
        throw Error(fmt::format("ERROR : VLTrialsManager : setUpdateTime - expected a positive number of seconds, got {}",
                                seconds));
    params_.updateTime = seconds;
}

double VLTrialsManager::now() const { return wallNow(context_); }

// Without a stored time the result is 0; a clock set back gives a negative number.
double VLTrialsManager::elapsed(double now) const { return now - model_->getLastUpdateTime().value_or(now); }

void VLTrialsManager::init() {
    if (model_->getLastUpdateTime()) return;
    model_->setLastUpdateTime(now());
    model_->save();
}

double VLTrialsManager::getCurrentTrials() const { return ledger(context_).getCredits(params_.trialsCredit); }

double VLTrialsManager::addCurrentTrials(double amount) { return ledger(context_).addCredits(params_.trialsCredit, amount); }

void VLTrialsManager::update(double times, bool dontSave) {
    const double step = params_.trialsForUpdate * times;
    const double count = getCurrentTrials();
    // Cuts the step to the room left on either side. With count 48, maximum 50 and step 5 the
    // change is 2; with count 1, minimum 0 and step -3 it is -1.
    const double change = std::max(params_.minTrials - count, std::min(params_.maxTrials - count, step));
    if (change != 0) ledger(context_).addCredits(params_.trialsCredit, change, dontSave);
}

void VLTrialsManager::check(bool dontSave) {
    const double moment = now();
    const double step = params_.trialsForUpdate;
    // A full counter banks no time.
    if ((step > 0 && isMaxed()) || (step < 0 && isMin())) {
        model_->setLastUpdateTime(moment);
        model_->save();
    }
    // After the reset above this is 0, below any valid period, so a full counter returns on the
    // next line. A negative value returns there too.
    const double seconds = elapsed(moment);
    if (seconds < params_.updateTime) return;
    // With a period of 10, 25 seconds make 2 periods, added in a single ledger change.
    const double periods = std::floor(seconds / params_.updateTime);
    model_->setLastUpdateTime(moment);
    // The time is written whatever dontSave says; that flag reaches the ledger only.
    model_->save();
    update(periods, dontSave);
}

double VLTrialsManager::timeToUpdate() const { return params_.updateTime - elapsed(now()); }

// Works from the current count and whole steps, without subtracting time already passed in the
// running period. A target lying against the direction of the step is unreachable, as is any other
// count when the step is 0.
double VLTrialsManager::timeToTrials(double target) const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double count = getCurrentTrials();
    const double step = params_.trialsForUpdate;
    if (target == count) return 0;
    if (step > 0) {
        if (target < count) return kNever;
        if (count >= params_.maxTrials) return 0;
    } else if (step < 0) {
        if (target > count) return kNever;
        if (count <= params_.minTrials) return 0;
    } else {
        return kNever;
    }
    // Difference and step have the same sign here, so the result is positive: from 3 to 5 at 1 per
    // 10 seconds gives 20, and so does 5 to 3 at -1.
    return (target - count) * params_.updateTime / step;
}

std::tuple<bool, double, double> VLTrialsManager::checkForNegativeTime(bool shouldFix) {
    const double moment = now();
    const double seconds = elapsed(moment);
    const bool negative = seconds < 0;
    if (negative && shouldFix) {
        model_->setLastUpdateTime(moment);
        model_->save();
    }
    // The values describe the state before the correction: a stored time of 100 read at 70 gives
    // {true, 30, -30}, even when the stored time has just been moved.
    return {negative, std::fabs(seconds), seconds};
}

}  // namespace vl
