// VLHighScoresManager: latest and best scores per category (see the header).
#include "vlplinthlibrary/progression/VLHighScoresManager.h"

#include <algorithm>

#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLSafeCall.h"
#include "vlplinthlibrary/economy/VLEconomyConfig.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"
#include "vlplinthlibrary/progression/VLGameNetwork.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"

namespace vl {

using nlohmann::json;

namespace {

// Keeps two lists per category in one stored table: `scores`, newest first, and `highScores`, best
// first. Each operation reads the table afresh, changes one category and writes the whole back, to
// a file or to a settings key. A category that is not stored yet is filled from its configured
// initial scores. `addScoreToCategory` updates both lists, stores them and then posts the score to
// the game network if the category names a leaderboard.
constexpr const char* kHighScoresOwner = "VLHighScoresManager";

// Values that are not both numbers fall back on the JSON library's own ordering. Score objects are
// then compared as wholes, so ranking them by one field takes a custom order.
bool lessThan(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return a.get<double>() < b.get<double>();
    return a < b;
}

// Keeps the first `size` elements; a size of 0 empties the list.
void cut(json& list, size_t size) {
    if (list.size() > size) list.erase(list.begin() + static_cast<long>(size), list.end());
}

}  // namespace

VLHighScoresManager::VLHighScoresManager(Context& context, const json& config, std::map<std::string, Order> orders)
    : context_(context), config_(config.is_object() ? config : json::object()), orders_(std::move(orders)) {
    // Ensures that a place to store the table is named. If both are given, `filename` wins, as
    // reading and writing test it first.
    if (!config_.contains("filename") && !config_.contains("settingsKey")) config_["settingsKey"] = kDefaultSettingsKey;
}

// The defaults are filled into a copy, so `size` and `sort` are present for the callers while
// `config_` stays as given.
json VLHighScoresManager::getConfigForCategory(const std::string& category) const {
    json categoryConfig = json::object();
    const json& categories = fieldOf(config_, "categories");
    if (categories.is_object() && categories.contains(category) && categories[category].is_object())
        categoryConfig = categories[category];
    if (!categoryConfig.contains("size")) categoryConfig["size"] = 10;
    if (!categoryConfig.contains("sort")) categoryConfig["sort"] = "kSortDescending";
    return categoryConfig;
}

// A custom order that is set comes before the configured `sort`; an empty one is passed over.
// Descending swaps the arguments: for 9 and 5 it asks whether 5 is less than 9, so 9 goes first.
// Equal scores compare false both ways, as `std::sort` requires. Any other `sort` value throws.
VLHighScoresManager::Order VLHighScoresManager::orderFor(const std::string& category, const json& categoryConfig) const {
    if (auto custom = orders_.find(category); custom != orders_.end() && custom->second) return custom->second;
    const json& sort = categoryConfig["sort"];
    if (sort == "kSortAscending") return [](const json& a, const json& b) { return lessThan(a, b); };
    if (sort == "kSortDescending") return [](const json& a, const json& b) { return lessThan(b, a); };
    throw Error(std::string("ERROR : VLHighScoresManager : sortScore - function expected got ") +
                (sort.is_string() ? "string" : sort.type_name()) + " instead");
}

json VLHighScoresManager::readTable() {
    if (config_.contains("filename")) {
        StoredTable stored = readStoredTable(context_, config_["filename"].get<std::string>(), kHighScoresOwner);
        // `writeTable` passes this flag on, so a write must follow a read, as it does in each
        // method that writes.
        keepsFileIntact_ = stored.keepsFileIntact;
        return std::move(stored.table);
    }
    json table = context_.get<VLSettingsFile>().read(config_["settingsKey"].get<std::string>());
    return table.is_object() ? table : json::object();
}

void VLHighScoresManager::writeTable(const json& table) {
    if (config_.contains("filename")) {
        writeStoredTable(context_, table, config_["filename"].get<std::string>(), keepsFileIntact_, kHighScoresOwner);
        return;
    }
    context_.get<VLSettingsFile>().write(config_["settingsKey"].get<std::string>(), table);
}

// `scores` keeps the configured order and only `highScores` is sorted. Neither is cut to `size`
// here; that happens when the first score is added.
json VLHighScoresManager::initialInfo(const std::string& category) const {
    const json categoryConfig = getConfigForCategory(category);
    const json& initial = fieldOf(categoryConfig, "initialScores");
    json scores = initial.is_array() ? initial : json::array();
    json highScores = scores;
    std::sort(highScores.begin(), highScores.end(), orderFor(category, categoryConfig));
    return {{"scores", std::move(scores)}, {"highScores", std::move(highScores)}};
}

// Not a pure read: the first request for a category also stores its initial lists.
json VLHighScoresManager::getInfoForCategory(const std::string& category) {
    json table = readTable();
    if (table.contains(category) && table[category].is_object()) return table[category];
    json info = initialInfo(category);
    table[category] = info;
    writeTable(table);
    return info;
}

json VLHighScoresManager::getScoresForCategory(const std::string& category) {
    // Copied into a local at once, because the info it comes from is a temporary that ends with
    // this statement.
    json scores = fieldOf(getInfoForCategory(category), "scores");
    return scores.is_array() ? scores : json::array();
}

json VLHighScoresManager::getHighScoresForCategory(const std::string& category) {
    json scores = fieldOf(getInfoForCategory(category), "highScores");
    return scores.is_array() ? scores : json::array();
}

void VLHighScoresManager::addScoreToCategory(const std::string& category, const json& score) {
    const json categoryConfig = getConfigForCategory(category);
    // Resolved before any reading or writing, so a bad `sort` value throws with the stored table
    // untouched.
    const Order order = orderFor(category, categoryConfig);
    json info = getInfoForCategory(category);
    // A negative size is raised to 0 before the conversion, since a negative number cannot be
    // converted to `size_t` meaningfully. With 0 no scores are kept.
    const size_t size = static_cast<size_t>(std::max(0.0, numberOr(categoryConfig, "size", 10)));

    json& scores = info["scores"];
    if (!scores.is_array()) scores = json::array();
    // The newest score goes to the front, so the cut drops the oldest.
    scores.insert(scores.begin(), score);
    cut(scores, size);
    json& highScores = info["highScores"];
    if (!highScores.is_array()) highScores = json::array();
    // Added, sorted, then cut: with size 3 and descending order, adding 8 to [9, 7, 5] gives [9,
    // 8, 7, 5] and then [9, 8, 7]. A score of 4 would be sorted last and dropped.
    highScores.push_back(score);
    std::sort(highScores.begin(), highScores.end(), order);
    cut(highScores, size);

    // Read again because `info` covers one category only; the write replaces the whole table and
    // must carry the others along.
    json table = readTable();
    table[category] = std::move(info);
    writeTable(table);
    // Posted once it is stored: a failing post cannot lose the score, and
    // one that throws (an unknown board) is reported, never passed on to the
    // caller, whose run must still end.
    safeCall(context_, [&] { postScore(categoryConfig, score); });
}

// A text `leaderboard` is the board key and the score is posted as it is. An object gives the
// board in `id` and the field to post in `key`: {id: "best", key: "points"} with the score
// {points: 120} posts 120 to "best".
void VLHighScoresManager::postScore(const json& categoryConfig, const json& score) {
    const json& leaderboard = fieldOf(categoryConfig, "leaderboard");
    if (leaderboard.is_null()) return;
    std::optional<std::string> board;
    json posted = score;
    if (leaderboard.is_object()) {
        const json& id = fieldOf(leaderboard, "id");
        if (!id.is_string()) return;
        board = id.get<std::string>();
        const json& key = fieldOf(leaderboard, "key");
        // Without a text `key` null is passed on, which `postHighScore` answers with a warning
        // instead of a post.
        posted = key.is_string() ? fieldOf(score, key.get<std::string>()) : json();
    } else if (leaderboard.is_string()) {
        board = leaderboard.get<std::string>();
    }
    const auto* root = context_.find<VLConfigRoot>();
    const std::string libPath = root ? root->configVL.libPath : std::string("vlplinthlibrary.");
    auto network = context_.get<VLModuleRegistry>().load(libPath + "VLGameNetwork").module.as<VLGameNetwork>();
    if (network) network->postHighScore(board, posted);
}

// Goes back to the configured initial scores, which need not be empty, and leaves other categories
// as they are. Nothing is posted.
void VLHighScoresManager::resetCategory(const std::string& category) {
    json table = readTable();
    table[category] = initialInfo(category);
    writeTable(table);
}

}  // namespace vl
