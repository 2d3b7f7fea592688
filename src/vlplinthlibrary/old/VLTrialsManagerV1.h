// VLTrialsManagerV1: the earlier regenerating counter, loaded only as
// "vlplinthlibrary.old.VLTrialsManager-v1". It is one counter for the whole
// application: a credit of the credits ledger that grows back by
// `trialsForUpdate` every `updateTime` seconds of wall-clock time, up to
// `maxTrials`, also while the game is closed. The only stored state is the
// time the last period ended, {lastUpdateTime} under the settings key
// "kTrialsManagerKey"; the count itself is the ledger's. The current counter
// (VLTrialsManager, any number of counters) is a different module.
//
// A check that pays stores now as the last update time: the part of a
// period elapsed beyond the whole ones is dropped. The time to a full counter
// counts whole periods from now. A clock found behind the stored time (set
// back by the player) moves the stored time to now, so the next period ends
// one `updateTime` after that check rather than once the clock catches up.
#pragma once

#include <optional>
#include <string>

namespace vl {

class Context;
class VLCredits;

struct VLTrialsV1Params {
    std::string trialsCredit = "kCreditTrial";  // the ledger credit that holds the count
    double trialsForUpdate = 1;  // added per elapsed period
    double maxTrials = 50;       // nothing is added at or above it
    double updateTime = 10;      // seconds per period; must be positive
};

class VLTrialsManagerV1 {
public:
    static constexpr const char* kSettingsKey = "kTrialsManagerKey";

    explicit VLTrialsManagerV1(Context& context) : context_(context) {}

    // Keeps the parameters (a later init replaces them) and stores now as the
    // last update time unless a time is stored already, so time spent away
    // before the call counts. Throws vl::Error without a credit name or for a
    // period of 0 or less.
    void init(VLTrialsV1Params params);
    bool initialised() const { return params_.has_value(); }

    // Pays the whole periods elapsed since the last update time and stores
    // now. A clock set back before that time pays nothing and stores now.
    void check();
    // Adds `trialsForUpdate` x times, never beyond `maxTrials`.
    void update(double times = 1);
    // Seconds until the current period ends (0 or less when one is due).
    double timeToUpdate() const;
    bool isMaxed() const;
    // Seconds until the counter is full: 0 when it is; else (maxTrials - count)
    // x updateTime, whatever part of the current period has elapsed.
    double timeToFullTrials() const;

    double currentTrials() const;
    std::optional<double> lastUpdateTime() const;
    const VLTrialsV1Params& params() const;

private:
    double now() const;
    void storeLastUpdateTime(double seconds);
    VLCredits& ledger() const;

    Context& context_;
    std::optional<VLTrialsV1Params> params_;
};

}  // namespace vl
