// MeasurementClient: the desktop's stand-in for the hit-measurement client
// the second platform's analytics tracker drives. It keeps its set-up and
// every hit it was given, in order, as records a test or the debug log reads:
// {kind: "screen"|"social"|"timing"|"event"|"exception", ...fields}.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::vendors {

struct MeasurementSetup {
    bool liveMode = false;
    bool debug = false;
    std::string testTrackingId;
    std::string productionTrackingId;
    std::string appName;
    std::string appVersion;
    std::optional<std::string> clientId;
};

class MeasurementClient {
public:
    void initialize(MeasurementSetup setup) { setup_ = std::move(setup); }
    const std::optional<MeasurementSetup>& setup() const { return setup_; }

    void enterScreen(const std::string& screenName) { hits_.push_back({{"kind", "screen"}, {"screen", screenName}}); }
    void hit(const std::string& kind, nlohmann::json fields) {
        fields["kind"] = kind;
        hits_.push_back(std::move(fields));
    }
    const std::vector<nlohmann::json>& hits() const { return hits_; }

private:
    std::optional<MeasurementSetup> setup_;
    std::vector<nlohmann::json> hits_;
};

}  // namespace platform::vendors
