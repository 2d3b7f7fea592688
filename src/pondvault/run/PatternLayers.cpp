// PatternLayers: filtering a set's layers and keeping those of the context's sets.
#include "pondvault/run/PatternLayers.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLContext.h"

namespace pv {

namespace {

bool contains(const std::vector<std::string>& types, const std::string& type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::string typeOf(const nlohmann::json& properties) {
    if (properties.contains("obstacleType")) return properties["obstacleType"].get<std::string>();
    if (properties.contains("collectibleType")) return properties["collectibleType"].get<std::string>();
    return {};
}

// A copy of `layer` without pieces of a `locked` type; distribution pieces get their totalFreq.
nlohmann::json withoutLockedTypes(const nlohmann::json& layer, const std::vector<std::string>& locked) {
    nlohmann::json copy = layer;
    auto& items = copy["items"];
    for (std::size_t i = items.size(); i-- > 0;) {
        auto& properties = items[i]["properties"];
        if (contains(locked, typeOf(properties))) {
            items.erase(i);
            continue;
        }
        if (!properties.contains("collectibleDistribution")) continue;
        auto& entries = properties["collectibleDistribution"];
        double total = 0, freed = 0;
        for (std::size_t e = entries.size(); e-- > 0;) {
            const double freq = entries[e].value("freq", 0.0);
            total += freq;
            if (contains(locked, entries[e]["number"].value("collectibleType", std::string()))) {
                freed += freq;
                entries.erase(e);
            }
        }
        if (!entries.empty()) entries[0]["freq"] = entries[0].value("freq", 0.0) + freed;
        properties["totalFreq"] = total;
    }
    return copy;
}

// Every layer of `set` filtered, with its weight ("freq", 1 when absent) and info.
WeightedLayers weightedLayers(const PatternSet& set, const std::vector<std::string>& locked) {
    WeightedLayers layers;
    layers.reserve(set.layers.size());
    for (const auto& layer : set.layers) {
        WeightedLayer entry;
        entry.number = withoutLockedTypes(layer, locked);
        const auto& properties = layer.value("properties", nlohmann::json::object());
        entry.freq = properties.value("freq", 1.0);
        entry.info = std::make_shared<const PatternInfo>(newPatternInfo(entry.number));
        layers.push_back(std::move(entry));
    }
    return layers;
}

}  // namespace

std::shared_ptr<const WeightedLayers> PatternLayers::layers(const PatternSet& set,
                                                            const std::vector<std::string>& locked) {
    // Only the context's sets live as long as the context: any other set's
    // address may later belong to a different set.
    if (!context_.get<PatternSets>().holds(set)) return std::make_shared<const WeightedLayers>(weightedLayers(set, locked));
    std::vector<std::string> key = locked;
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
    auto& made = made_[{&set, std::move(key)}];
    if (!made) made = std::make_shared<const WeightedLayers>(weightedLayers(set, locked));
    return made;
}

}  // namespace pv
