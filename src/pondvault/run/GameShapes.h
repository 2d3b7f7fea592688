// GameShapes: the physics shapes table of the run ("Game-shapes" beside the
// run's art). Every physical thing of a run takes its fixtures from it by
// body name. Shapes are authored at four times the world scale; every user
// asks for scale 0.25. Each call of physicsData builds a fresh, scaled table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsTypes.h"

namespace platform {
class Files;
}
namespace vl {
class Context;
}

namespace pv {

// The module path of the table and the scale every run object reads it at.
inline constexpr std::string_view kGameShapesModule = "assets.ScreenGame.Game-shapes";
inline constexpr double kShapesScale = 0.25;

class GameShapes {
public:
    // The table read from the resource directory, every polygon coordinate
    // and radius multiplied by `scale`. Throws vl::Error when the file is
    // missing or malformed: a run cannot be built without it.
    static GameShapes physicsData(const platform::Files& files, double scale = 1);
    // From an authored table (body name to fixture records).
    static GameShapes fromAuthored(const nlohmann::json& authored, double scale = 1);

    // Body name to its fixture records.
    const nlohmann::json& data() const { return data_; }
    // The named body's fixture records, in order; an empty list for an unknown name.
    const nlohmann::json& get(std::string_view name) const;
    // The pe_fixture_id of a body's fixture at `index` (from 1); empty when there is none.
    std::string getFixtureId(std::string_view name, int index) const;
    // The fixtures for a physics body; throws vl::Error for an unknown or unusable body.
    std::vector<platform::FixtureDef> fixtures(std::string_view name) const;

private:
    nlohmann::json data_ = nlohmann::json::object();
};

// The table at the run's scale, read once per library context from its resources.
const GameShapes& runShapes(vl::Context& context);

}  // namespace pv
