// VLRealWorldClocks: clock records, their arithmetic and the re-posting task.
#include "vlplinthlibrary/core/VLRealWorldClocks.h"

#include <algorithm>
#include <limits>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {
// pauseClock never stores an end of infinity; getValuesOf puts it in the answer in place of the
// computed end while a clock is paused, since a paused clock has no moment at which it will run
// out.
constexpr double kNoEnd = std::numeric_limits<double>::infinity();
constexpr const char* kUpdateTimer = "kUpdate";

VLAsyncDataConfig storeConfigOf(const VLRealWorldClocksConfig& config) {
    VLAsyncDataConfig store;
    store.filename = config.filename;
    store.notificationsPrefix = config.notificationsPrefix;
    store.dataNotifications = config.dataNotifications;
    store.staticFields = config.staticFields;
    store.shouldNotifyNils = false;  // a removed clock posts nothing
    return store;
}

// The presence of the "pauseTime" key is what marks a clock as paused, so the key is left out for
// a running clock, not stored as null. The other methods test it with contains.
nlohmann::json clockRecord(double startTime, double endTime, std::optional<double> pauseTime) {
    nlohmann::json record = {{"startTime", startTime}, {"endTime", endTime}};
    if (pauseTime) record["pauseTime"] = *pauseTime;
    return record;
}
}  // namespace

VLRealWorldClocksConfig VLRealWorldClocksConfig::fromJson(const nlohmann::json& config) {
    VLRealWorldClocksConfig result;
    const VLAsyncDataConfig store = VLAsyncDataConfig::fromJson(config);
    result.notificationsPrefix = store.notificationsPrefix;
    result.dataNotifications = store.dataNotifications;
    result.staticFields = store.staticFields;
    if (!config.is_object()) return result;
    // The file name is read here and not taken from the parsed store configuration, so that a
    // record without a string "filename" keeps this class's own default.
    if (auto it = config.find("filename"); it != config.end() && it->is_string()) result.filename = *it;
    if (auto it = config.find("tickDelay"); it != config.end() && it->is_number()) result.tickDelay = *it;
    if (auto it = config.find("gameObjectNotifications"); it != config.end() && it->is_object()) {
        result.gameObjectNotifications.pause = it->value("pause", "");
        result.gameObjectNotifications.resume = it->value("resume", "");
        result.gameObjectNotifications.stop = it->value("stop", "");
    }
    return result;
}

std::shared_ptr<VLRealWorldClocks> VLRealWorldClocks::create(Context& context, VLRealWorldClocksConfig config) {
    return std::make_shared<VLRealWorldClocks>(context, std::move(config));
}

// Members are built in the order the header declares them, and this code relies on it: asyncData_
// is configured from config_, not from the moved-from parameter, and life_ receives timers_
// already built. The hooks capture this, which the deleted copy operations keep pointing at the
// right object.
VLRealWorldClocks::VLRealWorldClocks(Context& context, VLRealWorldClocksConfig config)
    : context_(context),
      config_(std::move(config)),
      asyncData_(context, storeConfigOf(config_)),
      timers_(context),
      life_(context, timers_,
            GameObjectSeam::Hooks{
                .onStart =
                    [this] {
                        // The saved clocks are loaded before the task starts, so the first tick
                        // already has them to post.
                        asyncData_.restoreLocalData();
                        startUpdateTask(config_.tickDelay);
                    },
                .onStop =
                    [this] {
                        // The timers stop before the data leaves memory, so no tick runs against a
                        // store that has been emptied.
                        timers_.stopAllTimers();
                        asyncData_.hibernateData();
                    },
                .onPause = nullptr,
                .onResume = nullptr,
            },
            config_.gameObjectNotifications) {}

double VLRealWorldClocks::now() const { return context_.runtime().wallSeconds(); }

// The common exit of the methods that create or change a clock. With dontSave the change stays in
// memory, which lets a caller make several changes and save once at the end.
void VLRealWorldClocks::store(const std::string& key, nlohmann::json record, bool dontSave) {
    if (dontSave) {
        asyncData_.writeLocalData(key, std::move(record));
    } else {
        asyncData_.writeLocalDataAndSave(key, std::move(record));
    }
}

// Gives the editing methods a record they can index by field. A missing entry and an entry that is
// not an object are both refused with an error; operation serves just to name the caller in its
// text.
nlohmann::json& VLRealWorldClocks::requireClock(const std::string& key, const char* operation) {
    nlohmann::json* record = asyncData_.getLocalData(key);
    if (record == nullptr || !record->is_object()) {
        throw Error(std::string("ERROR : VLRealWorldClocks ") + operation + ": there is no clock \"" + key + "\"");
    }
    return *record;
}

void VLRealWorldClocks::setAbsoluteClock(const std::string& key, double startTime, double endTime,
                                         std::optional<double> pauseTime, bool dontSave) {
    store(key, clockRecord(startTime, endTime, pauseTime), dontSave);
}

// Converts the duration to the seconds used in records. With now at 1000 and 5000 milliseconds,
// the clock runs from 1000 to 1005. An existing clock under the key is replaced, and a pause it
// had is gone.
void VLRealWorldClocks::setClock(const std::string& key, double milliseconds, bool dontSave) {
    const double start = now();
    setAbsoluteClock(key, start, start + milliseconds / 1000.0, std::nullopt, dontSave);
}

void VLRealWorldClocks::clearClock(const std::string& key) { asyncData_.writeLocalDataAndSave(key, nullptr); }

void VLRealWorldClocks::clearAllClocks() { asyncData_.clearLocalDataAndSave(); }

const nlohmann::json* VLRealWorldClocks::getClock(const std::string& key) { return asyncData_.getLocalData(key); }

void VLRealWorldClocks::pauseClock(const std::string& key, std::optional<double> pauseTime, bool dontSave) {
    nlohmann::json record = requireClock(key, "pauseClock");
    // A second pause changes nothing. Overwriting the first pause time would count the span
    // between the two calls as elapsed.
    if (record.contains("pauseTime")) return;
    record["pauseTime"] = pauseTime.value_or(now());
    store(key, std::move(record), dontSave);
}

// Moves the whole span forward by the length of the pause, so the time left is the same as when
// the clock was paused. A clock from 100 to 200, paused at 130 and resumed at 150, becomes 120 to
// 220: 70 seconds are left in both cases. The record is rebuilt from its two times, which drops
// "pauseTime" and any further field. A clock that is not paused is left as it is.
void VLRealWorldClocks::resumeClock(const std::string& key, std::optional<double> resumeTime, bool dontSave) {
    const nlohmann::json& current = requireClock(key, "resumeClock");
    if (!current.contains("pauseTime")) return;
    const double paused = resumeTime.value_or(now()) - current["pauseTime"].get<double>();
    store(key,
          clockRecord(current["startTime"].get<double>() + paused, current["endTime"].get<double>() + paused,
                      std::nullopt),
          dontSave);
}

void VLRealWorldClocks::scaleClockRelativeTo(const std::string& key, double scale, double anchorTime, bool dontSave) {
    nlohmann::json record = requireClock(key, "scaleClockRelativeTo");
    // A paused clock is scaled around its pause time and anchorTime is ignored. The pause time
    // itself then stays put, and the elapsed fraction does not change.
    const double anchor = record.contains("pauseTime") ? record["pauseTime"].get<double>() : anchorTime;
    for (const char* field : {"startTime", "endTime"}) {
        // Each end keeps its side of the anchor while its distance is multiplied. For a clock from
        // 100 to 200 with anchor 150 and scale 0.5, the ends become 125 and 175, so half is still
        // elapsed.
        record[field] = (record[field].get<double>() - anchor) * scale + anchor;
    }
    store(key, std::move(record), dontSave);
}

void VLRealWorldClocks::scaleClock(const std::string& key, double scale, bool dontSave) {
    scaleClockRelativeTo(key, scale, now(), dontSave);
}

void VLRealWorldClocks::translateClock(const std::string& key, double seconds, bool dontSave) {
    nlohmann::json record = requireClock(key, "translateClock");
    // The pause time moves together with both ends; if it stayed behind, a shifted paused clock
    // would show a different elapsed fraction.
    for (const char* field : {"startTime", "endTime", "pauseTime"}) {
        if (record.contains(field)) record[field] = record[field].get<double>() + seconds;
    }
    store(key, std::move(record), dontSave);
}

// The key is not used, because the store's save call takes none. It serves to write out changes
// made earlier with dontSave.
void VLRealWorldClocks::saveClock(const std::string&) { asyncData_.overwriteSavedData(); }

void VLRealWorldClocks::startUpdateTask(double tickMs) {
    timers_.startTimer(kUpdateTimer, tickMs, [this](const TimerFiring&) { update(); }, 0);
}

void VLRealWorldClocks::update() { asyncData_.notifyAllCurrentData(); }

// Works out the clock's position at this moment without changing the record. The fraction is not
// limited: it is below 0 before the start and above 1 after the end, and clampElapsedFraction
// brings it into range.
ClockValues VLRealWorldClocks::getValuesOf(const nlohmann::json& record) const {
    const double current = now();
    double start = record.value("startTime", 0.0);
    double end = record.value("endTime", 0.0);
    const bool paused = record.contains("pauseTime");
    // Shifting both ends by the time since the pause freezes the fraction. For a clock from 100 to
    // 200 paused at 130 and read at 150, the ends become 120 and 220, and (150 - 120) / 100 gives
    // 0.3, as at the pause.
    if (paused) {
        const double sincePause = current - record["pauseTime"].get<double>();
        start += sincePause;
        end += sincePause;
    }
    // A clock of zero length read exactly at its start would be 0 / 0, which is not a number, so
    // it counts as complete. At other moments the division gives plus or minus infinity, which
    // clamps to 1 or 0.
    const double fraction = (start == end && current == start) ? 1.0 : (current - start) / (end - start);
    return ClockValues{fraction, current, start, paused ? kNoEnd : end};
}

double VLRealWorldClocks::clampElapsedFraction(double fraction) { return std::clamp(fraction, 0.0, 1.0); }

}  // namespace vl
