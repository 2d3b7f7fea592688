// VLRealWorldClocks: named spans of wall-clock time that survive the
// application being closed. Each clock is a record {startTime, endTime,
// pauseTime (only while paused)} in wall-clock seconds, kept under its key in
// an observable data store (VLAsyncData) saved as "vlrealworldclocks.json".
// While started, the object re-posts every clock's notification each
// tickDelay ms, with the payload [record, key], so listeners can recompute
// the time left. Durations given to setClock are milliseconds.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/GameObjectSeam.h"
#include "vlplinthlibrary/core/VLAsyncData.h"
#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

class Context;

struct VLRealWorldClocksConfig {
    std::string filename = "vlrealworldclocks.json";
    double tickDelay = 1000;
    GameObjectNotifications gameObjectNotifications;
    SignalPath notificationsPrefix;
    std::map<std::string, SignalPath, std::less<>> dataNotifications;
    bool staticFields = false;

    // From a configuration record; values of the wrong kind give the defaults.
    static VLRealWorldClocksConfig fromJson(const nlohmann::json& config);
};

struct ClockValues {
    double elapsedFraction;
    double now;
    double startTime;
    double endTime;  // infinity while paused
};

class VLRealWorldClocks {
public:
    static std::shared_ptr<VLRealWorldClocks> create(Context& context, VLRealWorldClocksConfig config = {});
    VLRealWorldClocks(Context& context, VLRealWorldClocksConfig config);
    VLRealWorldClocks(const VLRealWorldClocks&) = delete;
    VLRealWorldClocks& operator=(const VLRealWorldClocks&) = delete;

    void setAbsoluteClock(const std::string& key, double startTime, double endTime,
                          std::optional<double> pauseTime = std::nullopt, bool dontSave = false);
    void setClock(const std::string& key, double milliseconds, bool dontSave = false);
    // Removes and saves; posts nothing.
    void clearClock(const std::string& key);
    void clearAllClocks();
    // The stored record, or null.
    const nlohmann::json* getClock(const std::string& key);

    // These need an existing clock (a vl::Error otherwise).
    void pauseClock(const std::string& key, std::optional<double> pauseTime = std::nullopt, bool dontSave = false);
    void resumeClock(const std::string& key, std::optional<double> resumeTime = std::nullopt, bool dontSave = false);
    void scaleClockRelativeTo(const std::string& key, double scale, double anchorTime, bool dontSave = false);
    void scaleClock(const std::string& key, double scale, bool dontSave = false);
    void translateClock(const std::string& key, double seconds, bool dontSave = false);

    void saveClock(const std::string& key);
    void startUpdateTask(double tickMs);
    // Re-posts every clock with its record.
    void update();

    ClockValues getValuesOf(const nlohmann::json& record) const;
    static double clampElapsedFraction(double fraction);

    // Game-object life cycle: start loads the clocks and re-posts them every
    // tickDelay ms; stop saves and empties the memory.
    void gameObjectStart() { life_.start(); }
    void gameObjectStop() { life_.stop(); }
    void gameObjectPause() { life_.pause(); }
    void gameObjectResume() { life_.resume(); }
    GameObjectSeam::State gameObjectState() const { return life_.state(); }

    VLAsyncData& asyncData() { return asyncData_; }
    VLTimerControls& timers() { return timers_; }
    const VLRealWorldClocksConfig& config() const { return config_; }

private:
    double now() const;
    nlohmann::json& requireClock(const std::string& key, const char* operation);
    void store(const std::string& key, nlohmann::json record, bool dontSave);

    Context& context_;
    VLRealWorldClocksConfig config_;
    VLAsyncData asyncData_;
    VLTimerControls timers_;
    GameObjectSeam life_;
};

}  // namespace vl
