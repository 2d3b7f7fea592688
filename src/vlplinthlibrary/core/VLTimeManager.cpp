// VLTimeManager: the offline-time check, the turned-back clock and the system events.
#include "vlplinthlibrary/core/VLTimeManager.h"

#include <cmath>
#include <limits>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/TableStoreSeam.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

// Measures time away by comparing the clock with a stored latest time, and tells a normal return
// from a turned-back clock. The life-cycle hooks drive it: start and resume lead to
// calculateOfflineTime, stop and pause to saveCurrentTime, and system events feed the same pause
// and resume. Both paths load the whole record, change it and save it back, so the latest time and
// the turn-back marker live in one stored object.
std::shared_ptr<VLTimeManager> VLTimeManager::create(Context& context, VLTimeManagerParams params) {
    return std::make_shared<VLTimeManager>(context, std::move(params));
}

VLTimeManager::VLTimeManager(Context& context, VLTimeManagerParams params)
    : context_(context),
      params_(std::move(params)),
      timers_(context),
      life_(context, timers_,
            GameObjectSeam::Hooks{
                .onStart =
                    [this] {
                        auto& events = context_.runtime().events();
                        systemListener_ = platform::ScopedListener(
                            events, events.addListener("system", [this](const platform::Event& event) {
                                onSystemEvent(event);
                            }));
                        timers_.startTimer(0, [this](const TimerFiring&) { calculateOfflineTime(); });
                    },
                .onStop =
                    [this] {
                        // The listener goes first, so system events no longer reach this object
                        // once it has stopped.
                        systemListener_.reset();
                        saveCurrentTime();
                    },
                .onPause = [this] { saveCurrentTime(); },
                .onResume = [this] { calculateOfflineTime(); },
            }) {
    // Loading and saving must use the same place, so a persistence with only one of the two
    // functions is dropped and the table store serves both.
    if (params_.persistance && (!params_.persistance->load || !params_.persistance->save)) {
        params_.persistance.reset();
    }
}

double VLTimeManager::now() const { return std::floor(context_.runtime().wallSeconds()); }

void VLTimeManager::onSystemEvent(const platform::Event& event) {
    const auto type = event.data.value("type", std::string());
    if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) {
        life_.pause();
    } else if (type == platform::system_event::kResume) {
        life_.resume();
    }
}

nlohmann::json VLTimeManager::loadData() {
    if (params_.persistance) {
        nlohmann::json data = params_.persistance->load(*this);
        return data.is_object() ? data : nlohmann::json::object();
    }
    StoredTable stored = tableStoreOf(context_).read(kFilename);
    return stored.ok() && stored.table.is_object() ? std::move(stored.table) : nlohmann::json::object();
}

void VLTimeManager::saveData(const nlohmann::json& data) {
    if (params_.persistance) {
        params_.persistance->save(*this, data);
    } else {
        tableStoreOf(context_).write(kFilename, data);
    }
}

void VLTimeManager::saveCurrentTime() {
    nlohmann::json data = loadData();
    const double stored = data.value(kLatestTimeEver, 0.0);
    // The larger time wins, so saving under a turned-back clock does not hide the turn-back: with
    // 1000 stored and a clock at 400, 1000 stays and the next check still sees it.
    data[kLatestTimeEver] = std::max(now(), stored);
    saveData(data);
}

nlohmann::json VLTimeManager::calculateOfflineTime() {
    const double current = now();
    nlohmann::json data = loadData();
    // With no earlier time there is nothing to compare, as on a first run; nothing is saved here,
    // so the record first appears through saveCurrentTime.
    if (!data.contains(kLatestTimeEver) || !data[kLatestTimeEver].is_number()) return nullptr;
    const double last = data[kLatestTimeEver].get<double>();
    if (current < last) {
        // Reported once per turn-back: until the clock goes behind the last repair again.
        const double fixed = data.value(kTimeTravelLastFixed, std::numeric_limits<double>::infinity());
        // Without a marker the limit is infinity, so the first turn-back is reported. If the fix
        // keeps 1000 at clock 400, the marker is 400: a check at 500 stays silent, one at 300
        // reports again.
        if (current < fixed) {
            if (params_.onTimeTravel) params_.onTimeTravel(*this);
            data[kLatestTimeEver] =
                params_.fixTimeAfterTimeTravel ? params_.fixTimeAfterTimeTravel(*this, last) : now();
            data[kTimeTravelLastFixed] = current;
            saveData(data);
        }
        return nullptr;
    }
    // The clock has caught up with the record, so the marker is dropped and a later turn-back
    // counts as new.
    data.erase(kTimeTravelLastFixed);
    data[kLatestTimeEver] = current;
    // Saved before the callback runs, so a check made from inside onTimePassed does not count the
    // same seconds twice.
    saveData(data);
    const double passed = current - last;
    return params_.onTimePassed ? params_.onTimePassed(*this, passed) : nlohmann::json();
}

}  // namespace vl
