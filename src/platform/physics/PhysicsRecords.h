// PhysicsRecords: fixture definitions from data records, the form in which
// shapes tables and configuration files describe bodies:
//   {"density", "friction", "bounce", "isSensor",
//    "filter": {"categoryBits", "maskBits", "groupIndex"},
//    and one of "shape": [x1, y1, x2, y2, ...] (a convex polygon of up to 8 points),
//    "radius": r (a circle), "box": {"halfWidth", "halfHeight", "x", "y", "angle"},
//    "chain": [x1, y1, ...] with an optional "loop" (two-sided edges)}
// Coordinates are content units around the body's origin.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/physics/PhysicsTypes.h"

namespace platform {

// Answers nothing, with the reason in `error`, for a record that describes no usable fixture.
std::optional<FixtureDef> fixtureFromRecord(const nlohmann::json& record, std::string* error = nullptr);

// Every record of a list, or nothing (with the first record's problem) when one is unusable.
std::optional<std::vector<FixtureDef>> fixturesFromRecords(const nlohmann::json& records, std::string* error = nullptr);

}  // namespace platform
