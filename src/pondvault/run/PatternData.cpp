// PatternData: reading the pattern sets and resolving their expressions.
#include "pondvault/run/PatternData.h"

#include <charconv>

#include "platform/Files.h"
#include "platform/Json.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/GameConstants.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"

namespace pv {

namespace {

// Loads pattern sets on first request and turns their named constants and distributions into plain
// values. PatternSets::set reads and decodes the file, builds the constants from the current
// screen bottom and passes both to patternSetFromJson, which checks the layers and returns the
// finished set. A set is stored after all of that has succeeded, so a failed load is tried afresh
// next time. Stored heights belong to the screen at loading time, as a set that is found is
// returned as it is.
vl::Error malformed(const std::string& set, const std::string& what) {
    return vl::Error("ERROR : Patterns : " + set + " - " + what);
}

// A box counts only with a width and a height above zero; an absent size reads as 0 and so does
// not count.
bool hasBoundingBox(const nlohmann::json& layer) {
    if (!layer.contains("items") || !layer["items"].is_array()) return false;
    for (const auto& item : layer["items"]) {
        // value() returns a temporary, which binding it to a const reference keeps alive to the
        // end of the loop body.
        const auto& properties = item.value("properties", nlohmann::json::object());
        if (properties.value("obstacleType", std::string()) == kObstacleTypeBoundingBox &&
            item.value("width", 0.0) > 0 && item.value("height", 0.0) > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

const std::array<std::string_view, 12>& patternSetNames() {
    static const std::array<std::string_view, 12> kNames{
        "LevelObjects0",      "LevelObjects0_1",    "LevelObjects1",      "LevelObjects2",
        "LevelObjects3",      "LevelObjects4",      "LevelObjects5",      "LevelCollectibles0",
        "LevelCollectibles1", "LevelCollectibles2", "LevelCollectibles3", "LevelCollectbiles2"};
    return kNames;
}

std::map<std::string, double, std::less<>> patternConstants(double screenBottom) {
    std::map<std::string, double, std::less<>> constants{{"kDistanceGameStart", kDistanceGameStart},
                                                         {"screenBottom", screenBottom}};
    const HeightBands bands = computeHeightBands(screenBottom);
    // The names carry the band's index, so band 0 gives kHeightMinLevel0 and kHeightMaxLevel0, and
    // the names an expression may use follow from the number of bands.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        constants["kHeightMinLevel" + std::to_string(i)] = bands[i].minY;
        constants["kHeightMaxLevel" + std::to_string(i)] = bands[i].maxY;
    }
    return constants;
}

// Accepts a number, a constant's name, or a name followed by + or - and a number, without spaces.
// With screenBottom at 320, "screenBottom-50" gives 270.
double resolvePatternValue(const nlohmann::json& value, const std::map<std::string, double, std::less<>>& constants) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) throw vl::Error("ERROR : Patterns : a value is neither a number nor an expression");
    const std::string text = value.get<std::string>();
    const auto sign = text.find_first_of("+-");
    // Without a sign, `sign` is npos and substr takes the whole text as the name.
    const std::string name = text.substr(0, sign);
    auto found = constants.find(name);
    if (found == constants.end()) throw vl::Error("ERROR : Patterns : unknown constant \"" + name + "\"");
    if (sign == std::string::npos) return found->second;
    double offset = 0;
    const char* begin = text.data() + sign + 1;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(begin, end, offset);
    // Demanding that parsing stop at the end refuses trailing text such as "screenBottom-50px"; a
    // sign with nothing after it fails through the error code.
    if (error != std::errc() || stop != end) throw vl::Error("ERROR : Patterns : malformed expression \"" + text + "\"");
    return text[sign] == '+' ? found->second + offset : found->second - offset;
}

nlohmann::json collectibleDistribution(std::string_view name) {
    const std::vector<CollectibleChance>* chances = nullptr;
    if (name == "kCollectibleDistribution1") chances = &kCollectibleDistribution1();
    if (name == "kCollectibleDistribution2") chances = &kCollectibleDistribution2();
    if (chances == nullptr) throw vl::Error("ERROR : Patterns : unknown distribution \"" + std::string(name) + "\"");
    nlohmann::json entries = nlohmann::json::array();
    for (const CollectibleChance& chance : *chances) {
        // Has the shape drawFromDistribution reads: the type under "number", the weight beside it
        // as "freq".
        entries.push_back({{"number", {{"collectibleType", chance.collectibleType}}}, {"freq", chance.freq}});
    }
    return entries;
}

PatternSet patternSetFromJson(std::string name, const nlohmann::json& data,
                              const std::map<std::string, double, std::less<>>& constants) {
    if (!data.is_object() || !data.contains("layers") || !data["layers"].is_array() || data["layers"].empty()) {
        throw malformed(name, "the set has no layers");
    }
    PatternSet set;
    // `name` is moved from here on, so later errors must use set.name.
    set.name = std::move(name);
    // A copy, so the replacements below leave the caller's `data` untouched.
    set.layers = data["layers"];
    for (auto& layer : set.layers) {
        // Must precede the inner loop: passing it proves that "items" exists and is an array.
        if (!hasBoundingBox(layer)) throw malformed(set.name, "a layer has no bounding box");
        for (auto& item : layer["items"]) {
            // For an item without "properties", operator[] adds a null there, on which contains()
            // is false, so the item is passed over.
            auto& properties = item["properties"];
            // Only a distribution given by name is replaced; one written out in the set stays as
            // it is.
            if (properties.contains("collectibleDistribution") && properties["collectibleDistribution"].is_string()) {
                properties["collectibleDistribution"] =
                    collectibleDistribution(properties["collectibleDistribution"].get<std::string>());
            }
        }
    }
    const auto& properties = data.value("properties", nlohmann::json::object());
    // A height left out resolves to 0, whereas a missing minDistance leaves the field as
    // PatternSet initialises it.
    set.minHeight = resolvePatternValue(properties.value("minHeight", nlohmann::json(0)), constants);
    set.maxHeight = resolvePatternValue(properties.value("maxHeight", nlohmann::json(0)), constants);
    if (properties.contains("minDistance")) set.minDistance = resolvePatternValue(properties["minDistance"], constants);
    return set;
}

const PatternSet& PatternSets::set(std::string_view name) {
    auto found = sets_.find(name);
    if (found != sets_.end()) return found->second;
    const std::string path = "Patterns/" + std::string(name) + ".json";
    auto read = context_.files().read(path, platform::Directory::Resource);
    if (!read.ok()) throw vl::Error("ERROR : Patterns : cannot read " + path);
    auto decoded = platform::decodeJson(read.contents);
    if (!decoded.value) throw malformed(std::string(name), decoded.error);
    const double screenBottom = vl::currentScreenGeometry(context_).screenBottom;
    PatternSet set = patternSetFromJson(std::string(name), *decoded.value, patternConstants(screenBottom));
    return sets_.emplace(std::string(name), std::move(set)).first->second;
}

// Compares addresses, not contents: a copy of a stored set gives false even though its name is
// found.
bool PatternSets::holds(const PatternSet& set) const {
    auto found = sets_.find(set.name);
    return found != sets_.end() && &found->second == &set;
}

}  // namespace pv
