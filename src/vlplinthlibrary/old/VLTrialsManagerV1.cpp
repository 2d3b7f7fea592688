// VLTrialsManagerV1: the earlier single regenerating counter (see the header).
#include "vlplinthlibrary/old/VLTrialsManagerV1.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

namespace {

// Grows a ledger credit by whole elapsed periods, measured from one stored time. Once init has set
// the parameters, check compares that time with the clock, moves it to now and hands the number of
// whole periods to update, which adds the credit up to the maximum. The count is read from the
// ledger at each call and not cached, so a change made elsewhere shows at once. No timer is
// started here: time spent counts when check is next called.
Error misuse(const char* operation, const std::string& problem) {
    return Error(fmt::format("ERROR : VLTrialsManager-v1 : {} - {}", operation, problem));
}

}  // namespace

void VLTrialsManagerV1::init(VLTrialsV1Params params) {
    if (params.trialsCredit.empty()) throw misuse("init", "trialsCredit names no credit");
    // Periods are divided by: a period of 0 or less would regenerate without end.
    if (!(params.updateTime > 0))
        throw misuse("init", fmt::format("updateTime must be a positive number of seconds, got {}", params.updateTime));
    // Assigned after both checks, so a refused init leaves the earlier parameters in force.
    params_ = std::move(params);
    if (!lastUpdateTime()) storeLastUpdateTime(now());
}

const VLTrialsV1Params& VLTrialsManagerV1::params() const {
    if (!params_) throw misuse("params", "init must be called first");
    return *params_;
}

double VLTrialsManagerV1::now() const { return std::floor(context_.runtime().wallSeconds()); }

std::optional<double> VLTrialsManagerV1::lastUpdateTime() const {
    // A missing or malformed record reads as no time, which check and timeToUpdate take as now:
    // zero elapsed, nothing paid.
    const nlohmann::json stored = context_.get<VLSettingsFile>().read(kSettingsKey);
    if (!stored.is_object() || !stored.contains("lastUpdateTime") || !stored["lastUpdateTime"].is_number()) return {};
    return stored["lastUpdateTime"].get<double>();
}

void VLTrialsManagerV1::storeLastUpdateTime(double seconds) {
    context_.get<VLSettingsFile>().write(kSettingsKey, {{"lastUpdateTime", seconds}});
}

VLCredits& VLTrialsManagerV1::ledger() const {
    if (auto* credits = context_.find<VLCredits>()) return *credits;
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : std::string("vlplinthlibrary.");
    if (auto credits = context_.get<VLRequire>().require<VLCredits>(libPath + "VLCredits")) return *credits;
    return context_.get<VLCredits>();
}

double VLTrialsManagerV1::currentTrials() const { return ledger().getCredits(params().trialsCredit); }

bool VLTrialsManagerV1::isMaxed() const { return currentTrials() >= params().maxTrials; }

void VLTrialsManagerV1::check() {
    const VLTrialsV1Params& p = params();
    const double moment = now();
    const double last = lastUpdateTime().value_or(moment);
    const double elapsed = moment - last;
    if (elapsed < 0) {
        // The clock went back: waiting for it to catch up would stop the
        // counter for as long as it was set back.
        storeLastUpdateTime(moment);
        return;
    }
    if (elapsed < p.updateTime) return;
    // Stored before paying, and even when the counter is full, so periods spent at the maximum are
    // not saved up. With updateTime 10 and 37 seconds elapsed, 3 periods are paid.
    storeLastUpdateTime(moment);
    update(std::floor(elapsed / p.updateTime));
}

void VLTrialsManagerV1::update(double times) {
    const VLTrialsV1Params& p = params();
    const double count = currentTrials();
    if (count >= p.maxTrials) return;
    // With a count of 48, a maximum of 50 and 5 periods of 1 each, the smaller of 5 and 2 is
    // added.
    const double amount = std::min(p.trialsForUpdate * times, p.maxTrials - count);
    if (amount > 0) ledger().addCredits(p.trialsCredit, amount);
}

double VLTrialsManagerV1::timeToUpdate() const {
    const double moment = now();
    // With a period of 10 and a stored time of 100, the answer is 6 at 104 and -5 at 115.
    return params().updateTime - (moment - lastUpdateTime().value_or(moment));
}

double VLTrialsManagerV1::timeToFullTrials() const {
    const VLTrialsV1Params& p = params();
    const double missing = p.maxTrials - currentTrials();
    return missing > 0 ? missing * p.updateTime : 0;
}

}  // namespace vl
