// VLTimeManager: how much wall-clock time passed while the player was away,
// and whether the device clock was turned back. It records the latest
// wall-clock time ever seen ("kLatestTimeEver", whole seconds) in
// "VLTimeManager.json" (or a persistence the game supplies); on start and on
// coming back from the background it compares the clock with that record and
// reports the seconds that passed (onTimePassed) or a turned-back clock
// (onTimeTravel, once per turn-back), which fixTimeAfterTimeTravel repairs.
// It pauses on the application's suspend and exit events, resumes on resume.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/core/GameObjectSeam.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

class Context;
class VLTimeManager;

struct VLTimeManagerPersistence {
    std::function<nlohmann::json(VLTimeManager&)> load;
    std::function<void(VLTimeManager&, const nlohmann::json&)> save;
};

struct VLTimeManagerParams {
    // Used only when it has both functions; otherwise the table store is.
    std::optional<VLTimeManagerPersistence> persistance;
    // Its answer is calculateOfflineTime's.
    std::function<nlohmann::json(VLTimeManager&, double seconds)> onTimePassed;
    std::function<void(VLTimeManager&)> onTimeTravel;
    // The new latest time after a turned-back clock; by default the current time.
    std::function<double(VLTimeManager&, double futureTime)> fixTimeAfterTimeTravel;
};

class VLTimeManager {
public:
    static constexpr const char* kFilename = "VLTimeManager.json";
    static constexpr const char* kLatestTimeEver = "kLatestTimeEver";
    static constexpr const char* kTimeTravelLastFixed = "kTimeTravelLastFixed";

    static std::shared_ptr<VLTimeManager> create(Context& context, VLTimeManagerParams params = {});
    VLTimeManager(Context& context, VLTimeManagerParams params);
    VLTimeManager(const VLTimeManager&) = delete;
    VLTimeManager& operator=(const VLTimeManager&) = delete;

    // The stored record, or an empty one.
    nlohmann::json loadData();
    void saveData(const nlohmann::json& data);
    void saveCurrentTime();
    // What onTimePassed answers when it is called, else null.
    nlohmann::json calculateOfflineTime();

    // Start checks the clock on the next frame; stop records the time.
    void gameObjectStart() { life_.start(); }
    void gameObjectStop() { life_.stop(); }
    void gameObjectPause() { life_.pause(); }
    void gameObjectResume() { life_.resume(); }
    GameObjectSeam::State gameObjectState() const { return life_.state(); }

private:
    double now() const;
    void onSystemEvent(const platform::Event& event);

    Context& context_;
    VLTimeManagerParams params_;
    VLTimerControls timers_;
    platform::ScopedListener systemListener_;
    GameObjectSeam life_;
};

}  // namespace vl
