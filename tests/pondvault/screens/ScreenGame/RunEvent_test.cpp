// Tests of the run's reports: the records a run is logged in, and
// reading them back.
#include "pondvault/screens/ScreenGame/RunEvent.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using pv::RunEvent;
using pv::RunPhase;

namespace {

// Each event goes from a factory to JSON and back, and is compared both as a whole record and
// field by field; a second test feeds the reader records that are malformed or incomplete. This
// helper stamps a target on its own copy of an event, since events straight from the factories
// carry target 0.
RunEvent from(RunEvent event, std::uint64_t target) {
    event.target = target;
    return event;
}

}  // namespace

TEST(RunEvent, EachPhaseTravelsAsItsRecordAndReadsBackTheSame) {
    const std::pair<RunEvent, json> cases[] = {
        {from(RunEvent::scoreChanged(42), 7), {{"phase", "scoreChanged"}, {"target", 7}, {"score", 42}}},
        {RunEvent::rewardChanged(10), {{"phase", "rewardChanged"}, {"target", 0}, {"score", 10}}},
        {RunEvent::reachedHighScore(), {{"phase", "reachedHighScore"}, {"target", 0}}},
        {RunEvent::characterDeath(4), {{"phase", "characterDeath"}, {"target", 0}, {"ressurectCost", 4.0}}},
        {from(RunEvent::gameOver(1234, 1500.5, 12, 3), 9),
         {{"phase", "gameOver"}, {"target", 9}, {"score", 1234}, {"highScore", 1500.5}, {"coins", 12}, {"tokens", 3}}},
    };
    for (const auto& [event, record] : cases) {
        const json info = event.toJson();
        // Equality covers the key set too, so an extra or missing key fails. It does not tell 42
        // from 42.0, which nlohmann::json treats as equal, hence the separate integer check after
        // the loop.
        EXPECT_EQ(info, record);
        // Starts with score 1 and target 1, so matching 42 and 7 afterwards proves that both
        // values were overwritten.
        json refilled = from(RunEvent::scoreChanged(1), 1).toJson();
        if (event.phase == pv::RunPhase::scoreChanged) {
            event.writeTo(refilled);
            EXPECT_EQ(refilled, record) << "a kept record takes the new values in place";
        }
        EXPECT_EQ(info["phase"].get<std::string>(), pv::name(event.phase));
        const std::optional<RunEvent> back = RunEvent::fromJson(info);
        ASSERT_TRUE(back) << info;
        EXPECT_EQ(back->phase, event.phase) << info;
        EXPECT_EQ(back->target, event.target) << info;
        EXPECT_EQ(back->score, event.score) << info;
        // Fields the phase does not carry are compared as well, so the reader's defaults must
        // agree with those the factories leave.
        EXPECT_EQ(back->highScore, event.highScore) << info;
        EXPECT_EQ(back->coins, event.coins) << info;
        EXPECT_EQ(back->tokens, event.tokens) << info;
        EXPECT_EQ(back->ressurectCost, event.ressurectCost) << info;
    }
    // Whole numbers stay whole on the way out: the display prints them as they come.
    EXPECT_TRUE(RunEvent::scoreChanged(7).toJson()["score"].is_number_integer());
}

TEST(RunEvent, RecordsWithoutAKnownPhaseAreNoRunEventsAndOddFieldsKeepTheirDefaults) {
    // In turn: null, a bare number, an array holding a phase name, no phase, a phase that is not a
    // string, and an unknown phase name.
    for (const json& stranger : {json(), json(3), json::array({"gameOver"}), json{{"score", 5}},
                                 json{{"phase", 2}}, json{{"phase", "paused"}}}) {
        EXPECT_FALSE(RunEvent::fromJson(stranger)) << stranger;
    }
    const std::optional<RunEvent> death = RunEvent::fromJson({{"phase", "characterDeath"}});
    ASSERT_TRUE(death);
    EXPECT_EQ(death->ressurectCost, 1) << "a revive costs one token when the record names no price";
    // One unusable field does not spoil the rest: the word, the null and the missing tokens read
    // as 0, while 99.9 survives.
    const std::optional<RunEvent> over =
        RunEvent::fromJson({{"phase", "gameOver"}, {"score", "many"}, {"highScore", 99.9}, {"coins", nullptr}});
    ASSERT_TRUE(over);
    EXPECT_EQ(over->score, 0);
    EXPECT_EQ(over->highScore, 99.9);
    EXPECT_EQ(over->coins, 0);
    EXPECT_EQ(over->tokens, 0);
}
