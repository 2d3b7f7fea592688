// PhysicsRecords: reading fixture records into fixture definitions.
#include "platform/physics/PhysicsRecords.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// Turns JSON fixture records into FixtureDef values, or gives a reason in words why a record
// cannot be used. fixturesFromRecords() runs fixtureFromRecord() on each entry, which hands the
// parts to readNumber(), readFilter() and readShape(). These answer false through fail(), so the
// first problem stops the reading and its text is the one kept. A missing number or filter counts
// as success and leaves the definition's default in place. fail() accepts a null error for callers
// that want no reason.
bool fail(std::string* error, const std::string& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

// The caller puts the default into out beforehand, and a missing key leaves it there. A key that
// is present but null is not a number and fails.
bool readNumber(const json& record, const char* key, double& out, std::string* error) {
    const auto found = record.find(key);
    if (found == record.end()) {
        return true;
    }
    if (!found->is_number()) {
        return fail(error, std::string("'") + key + "' must be a number");
    }
    out = found->get<double>();
    return true;
}

bool readPoints(const json& list, std::vector<PhysicsPoint>& points, const char* key, std::string* error) {
    // An empty list passes this test, so the callers check for the least number of points
    // themselves. [0, 0, 10, 0] gives two points.
    if (!list.is_array() || list.size() % 2 != 0) {
        return fail(error, std::string("'") + key + "' must be a flat list of x, y pairs");
    }
    for (size_t i = 0; i < list.size(); i += 2) {
        if (!list[i].is_number() || !list[i + 1].is_number()) {
            return fail(error, std::string("'") + key + "' holds a value that is not a number");
        }
        // Points are added as they are read, so a bad value further on leaves the list partly
        // filled; the callers pass a local shape and drop it on failure.
        points.push_back({list[i].get<double>(), list[i + 1].get<double>()});
    }
    return true;
}

bool readFilter(const json& record, CollisionFilter& filter, std::string* error) {
    const auto found = record.find("filter");
    if (found == record.end()) {
        return true;
    }
    if (!found->is_object()) {
        return fail(error, "'filter' must be a record");
    }
    // Read as doubles so that a value such as 70000 can still be seen and refused; casting a
    // double that does not fit a 16-bit integer is undefined. They start from the filter's present
    // values, which stand for missing keys.
    double category = filter.categoryBits;
    double mask = filter.maskBits;
    double group = filter.groupIndex;
    if (!readNumber(*found, "categoryBits", category, error) || !readNumber(*found, "maskBits", mask, error) ||
        !readNumber(*found, "groupIndex", group, error)) {
        return false;
    }
    if (category < 0 || category > 0xFFFF || mask < 0 || mask > 0xFFFF || group < -32768 || group > 32767) {
        return fail(error, "the filter's values are out of range");
    }
    // Written only after all three have passed, so a refused filter is left as it was. The casts
    // cut off fractions: 1.9 becomes 1.
    filter.categoryBits = static_cast<std::uint16_t>(category);
    filter.maskBits = static_cast<std::uint16_t>(mask);
    filter.groupIndex = static_cast<std::int16_t>(group);
    return true;
}

bool readShape(const json& record, FixtureDef& fixture, std::string* error) {
    // The keys are tried in the order shape, chain, box, radius. A record holding several of them
    // uses the first, and the others are ignored without an error.
    if (const auto shape = record.find("shape"); shape != record.end()) {
        PolygonShape polygon;
        if (!readPoints(*shape, polygon.points, "shape", error)) {
            return false;
        }
        // Counts points, not numbers, so the list holds 6 to 16 numbers.
        if (polygon.points.size() < 3 || polygon.points.size() > 8) {
            return fail(error, "a polygon needs 3 to 8 points");
        }
        fixture.shape = std::move(polygon);
        return true;
    }
    if (const auto chain = record.find("chain"); chain != record.end()) {
        EdgeChainShape edges;
        if (!readPoints(*chain, edges.points, "chain", error)) {
            return false;
        }
        // Two points make a single edge, the shortest chain there is.
        if (edges.points.size() < 2) {
            return fail(error, "an edge chain needs at least 2 points");
        }
        edges.loop = record.value("loop", false);
        fixture.shape = std::move(edges);
        return true;
    }
    if (const auto box = record.find("box"); box != record.end()) {
        if (!box->is_object()) {
            return fail(error, "'box' must be a record");
        }
        // Missing keys keep the defaults of BoxShape, so an empty "box" record gives a box of 20
        // by 20 units around the origin.
        BoxShape shape;
        if (!readNumber(*box, "halfWidth", shape.halfWidth, error) ||
            !readNumber(*box, "halfHeight", shape.halfHeight, error) || !readNumber(*box, "x", shape.offsetX, error) ||
            !readNumber(*box, "y", shape.offsetY, error) || !readNumber(*box, "angle", shape.angle, error)) {
            return false;
        }
        fixture.shape = shape;
        return true;
    }
    if (record.contains("radius")) {
        // Only the radius is read; the offsets stay 0, which centres the circle on the body's
        // origin.
        CircleShape circle;
        if (!readNumber(record, "radius", circle.radius, error)) {
            return false;
        }
        // Written as a negated test so that NaN is refused as well, since any comparison with it
        // is false.
        if (!(circle.radius > 0)) {
            return fail(error, "a circle needs a positive radius");
        }
        fixture.shape = circle;
        return true;
    }
    return fail(error, "the record has no 'shape', 'radius', 'box' or 'chain'");
}

}  // namespace

std::optional<FixtureDef> fixtureFromRecord(const json& record, std::string* error) {
    if (!record.is_object()) {
        fail(error, "a fixture record must be a record");
        return std::nullopt;
    }
    FixtureDef fixture;
    // The chain stops at the first reader that fails, which keeps a later one from overwriting the
    // reason in error.
    if (!readNumber(record, "density", fixture.density, error) ||
        !readNumber(record, "friction", fixture.friction, error) ||
        !readNumber(record, "bounce", fixture.bounce, error) || !readFilter(record, fixture.filter, error) ||
        !readShape(record, fixture, error)) {
        return std::nullopt;
    }
    if (const auto sensor = record.find("isSensor"); sensor != record.end()) {
        // Only a real boolean will do; 0 and 1 are refused. Without the key the fixture stays
        // solid.
        if (!sensor->is_boolean()) {
            fail(error, "'isSensor' must be true or false");
            return std::nullopt;
        }
        fixture.isSensor = sensor->get<bool>();
    }
    return fixture;
}

std::optional<std::vector<FixtureDef>> fixturesFromRecords(const json& records, std::string* error) {
    if (!records.is_array() || records.empty()) {
        fail(error, "fixture records must be a non-empty list");
        return std::nullopt;
    }
    std::vector<FixtureDef> fixtures;
    for (size_t i = 0; i < records.size(); ++i) {
        // A string of its own lets the position be put in front of the reason, as in "fixture 1: a
        // circle needs a positive radius", where 1 is the second record. One bad record discards
        // the whole list.
        std::string problem;
        auto fixture = fixtureFromRecord(records[i], &problem);
        if (!fixture) {
            fail(error, "fixture " + std::to_string(i) + ": " + problem);
            return std::nullopt;
        }
        // Keeps the order of the records, so a fixture's index here is its index in the list.
        fixtures.push_back(std::move(*fixture));
    }
    return fixtures;
}

}  // namespace platform
