// GameShapes: reading and scaling the run's physics shapes.
#include "pondvault/run/GameShapes.h"


#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/physics/PhysicsRecords.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv {

namespace {

// Turns the authored table of physics shapes into fixtures at a chosen scale. Loading runs one
// way: the resource is read and decoded, then each record is copied and scaled into a table keyed
// by body name. Lookups read that table and don't scale again. Run code shares a single table
// through the library context, loaded on first request, and a load that fails throws instead of
// giving an empty table.
const std::string kShapesFile = "ScreenGame/Game-shapes.json";

// Works on its own copy, so the authored table keeps its sizes. Only numbers directly in the list
// are scaled: at 0.25 a coordinate of 40 becomes 10. Other fields pass through unchanged.
nlohmann::json scaledRecord(nlohmann::json record, double scale) {
    if (record.contains("shape") && record["shape"].is_array()) {
        for (auto& value : record["shape"]) {
            if (value.is_number()) value = value.get<double>() * scale;
        }
    }
    if (record.contains("radius") && record["radius"].is_number()) {
        record["radius"] = record["radius"].get<double>() * scale;
    }
    return record;
}

}  // namespace

GameShapes GameShapes::fromAuthored(const nlohmann::json& authored, double scale) {
    if (!authored.is_object()) throw vl::Error("ERROR : GameShapes : physicsData - the table is not an object");
    GameShapes shapes;
    for (const auto& [name, records] : authored.items()) {
        nlohmann::json scaled = nlohmann::json::array();
        // A body whose value is not a list still gets its name, with an empty list, so fixtures()
        // rejects it just as it does an unknown name.
        if (records.is_array()) {
            for (const auto& record : records) scaled.push_back(scaledRecord(record, scale));
        }
        shapes.data_[name] = std::move(scaled);
    }
    return shapes;
}

GameShapes GameShapes::physicsData(const platform::Files& files, double scale) {
    auto read = files.read(kShapesFile, platform::Directory::Resource);
    if (!read.ok()) throw vl::Error("ERROR : GameShapes : physicsData - cannot read " + kShapesFile);
    auto decoded = platform::decodeJson(read.contents);
    if (!decoded.value) throw vl::Error("ERROR : GameShapes : physicsData - " + decoded.error);
    return fromAuthored(*decoded.value, scale);
}

const nlohmann::json& GameShapes::get(std::string_view name) const {
    // Static, because the reference returned for an unknown name must outlive the call.
    static const nlohmann::json kNone = nlohmann::json::array();
    auto it = data_.find(name);
    return it == data_.end() ? kNone : *it;
}

std::string GameShapes::getFixtureId(std::string_view name, int index) const {
    const nlohmann::json& records = get(name);
    if (index < 1 || index > static_cast<int>(records.size())) return {};
    // The index counts from 1, so 1 reads records[0].
    return records[index - 1].value("pe_fixture_id", std::string());
}

std::vector<platform::FixtureDef> GameShapes::fixtures(std::string_view name) const {
    std::string error;
    auto fixtures = platform::fixturesFromRecords(get(name), &error);
    if (!fixtures || fixtures->empty()) {
        throw vl::Error("ERROR : GameShapes : get - no usable body \"" + std::string(name) + "\" " + error);
    }
    return *fixtures;
}

namespace {
struct RunShapesService {
    GameShapes shapes;
};
}  // namespace

const GameShapes& runShapes(vl::Context& context) {
    if (auto* service = context.find<RunShapesService>()) return service->shapes;
    auto service = std::make_shared<RunShapesService>();
    service->shapes = GameShapes::physicsData(context.files(), kShapesScale);
    return context.set(std::move(service)).shapes;
}

}  // namespace pv
