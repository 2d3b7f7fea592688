// VLLeakDetector: a periodic console report of the objects it tracks that
// are still alive. Tracking holds objects weakly, so it keeps nothing alive;
// an object whose last owner let go drops out of the next report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLTimerControls.h"

namespace vl {

class Context;

struct VLLeakDetectorConfig {
    double delay = 500;  // ms between two reports
    // Prints one tracked object; by default its identity on the console.
    std::function<void(const std::shared_ptr<void>& object)> print;
};

class VLLeakDetector {
public:
    static constexpr const char* kTimerId = "kLeakDetector";

    static std::shared_ptr<VLLeakDetector> create(Context& context);
    explicit VLLeakDetector(Context& context);

    // Reports every `delay` ms until stopped; nothing when already started.
    void start(VLLeakDetectorConfig config = {});
    void stop();
    bool isStarted() const { return started_; }

    void track(const std::shared_ptr<void>& object);
    void untrack(const std::shared_ptr<void>& object);
    void untrackAll() { tracked_.clear(); }
    // The tracked objects still alive.
    std::size_t aliveCount() const;

    VLTimerControls& timers() { return timers_; }

private:
    void report();
    void printLine(const std::string& line);
    std::string identity() const;

    Context& context_;
    VLTimerControls timers_;
    std::vector<std::weak_ptr<void>> tracked_;
    VLLeakDetectorConfig config_;
    bool started_ = false;
};

}  // namespace vl
