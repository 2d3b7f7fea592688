// RunEvent: the run's reports and their notification records.
#include "pondvault/screens/ScreenGame/RunEvent.h"

#include <array>

#include <nlohmann/json.hpp>

namespace pv {

namespace {

// Turns RunEvent values into JSON records and back. The phase travels as text: name() indexes this
// table with the enum's value and fromJson() searches it for the index, so the names must stay in
// the order of RunPhase. Writing puts in only the fields of the given phase, while reading tries
// every field and leaves defaults where there is none.
constexpr std::array<std::string_view, 5> kRunPhaseNames{"scoreChanged", "rewardChanged", "reachedHighScore",
                                                         "characterDeath", "gameOver"};

template <class Number>
void readRunEventField(const nlohmann::json& info, const char* key, Number& field) {
    // The number is converted to the field's type, so 12.7 read into a long gives 12.
    auto it = info.find(key);
    if (it != info.end() && it->is_number()) field = it->get<Number>();
}

}  // namespace

// at() throws for a value outside the table instead of reading past it.
std::string_view name(RunPhase phase) { return kRunPhaseNames.at(static_cast<std::size_t>(phase)); }

nlohmann::json RunEvent::toJson() const {
    nlohmann::json info = nlohmann::json::object();
    writeTo(info);
    return info;
}

void RunEvent::writeTo(nlohmann::json& info) const {
    const std::string_view text = name(phase);
    auto held = info.find("phase");
    // The text is assigned only when it differs, which spares building a new string on a reused
    // record. Keys of other phases already in `info` are not removed.
    if (held == info.end() || !held->is_string() || held->get_ref<const std::string&>() != text) info["phase"] = text;
    info["target"] = target;
    switch (phase) {
    case RunPhase::scoreChanged:
    case RunPhase::rewardChanged:
        info["score"] = score;
        break;
    case RunPhase::reachedHighScore:
        break;
    case RunPhase::characterDeath:
        info["ressurectCost"] = ressurectCost;
        break;
    case RunPhase::gameOver:
        info["score"] = score;
        info["highScore"] = highScore;
        info["coins"] = coins;
        info["tokens"] = tokens;
        break;
    }
}

std::optional<RunEvent> RunEvent::fromJson(const nlohmann::json& info) {
    if (!info.is_object()) return std::nullopt;
    auto phase = info.find("phase");
    if (phase == info.end() || !phase->is_string()) return std::nullopt;
    const std::string& text = phase->get_ref<const std::string&>();
    RunEvent event;
    std::size_t index = 0;
    while (index < kRunPhaseNames.size() && kRunPhaseNames[index] != text) ++index;
    // "gameOver" stops the search at index 4, which is RunPhase::gameOver; an unknown text runs on
    // to 5 and yields nothing.
    if (index == kRunPhaseNames.size()) return std::nullopt;
    event.phase = static_cast<RunPhase>(index);
    readRunEventField(info, "target", event.target);
    readRunEventField(info, "score", event.score);
    readRunEventField(info, "highScore", event.highScore);
    readRunEventField(info, "coins", event.coins);
    readRunEventField(info, "tokens", event.tokens);
    readRunEventField(info, "ressurectCost", event.ressurectCost);
    return event;
}

}  // namespace pv
