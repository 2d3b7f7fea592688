// AnalyticsBackend: a module that receives the events and purchases of the
// analytics front. Parameters are a flat record of numbers, texts and
// booleans; a back-end that refuses a value throws, and the front lets the
// error reach the caller.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vl {

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    // Matched against the `backend` option of `logEvent`.
    virtual std::string name() const = 0;
    // `parameters` is an object, or null when the caller gave none. It is the
    // one record every back-end of an event receives in turn: what one
    // rewrites (booleans as 1 and 0) the later ones see.
    virtual void track(const std::string& eventName, nlohmann::json& parameters) = 0;
    virtual void logPurchase(const std::string& productId, std::optional<double> price,
                             const std::string& currencyCode, const nlohmann::json& extra) = 0;
};

}  // namespace vl
