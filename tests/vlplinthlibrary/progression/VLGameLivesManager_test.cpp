// Tests of the lives counter: its bounds and the "lives" events of each change.
#include <gtest/gtest.h>

#include "vlplinthlibrary/progression/ProgressionFixture.h"
#include "vlplinthlibrary/progression/VLGameLivesManager.h"

namespace {

using nlohmann::json;
using Lives = vl::VLGameLivesManager;

// Runs one table of cases, each against a fresh counter, and compares the events heard, shortened
// to text by phases(), with the expected list. A case gives the starting params, an action and the
// number of lives left at the end. Inside this namespace the plain name VLGameLivesManager is the
// fixture, so the tested class goes by the alias Lives.
class VLGameLivesManager : public progressiontest::ProgressionFixture {};

// "changed+3" (went up to 3), "changed-0", "ended0".
std::vector<std::string> phases(const std::vector<json>& events) {
    std::vector<std::string> seen;
    for (const json& event : events) {
        std::string text = event["phase"].get<std::string>();
        // An event without "increased" gets no sign, which is why an end at 0 reads "ended0".
        if (event.contains("increased")) text += event["increased"].get<bool>() ? "+" : "-";
        seen.push_back(text + std::to_string(event["lives"].get<int>()));
    }
    return seen;
}

TEST_F(VLGameLivesManager, ChangesAndTheFloorAreAnnouncedWithinTheBounds) {
    struct Case {
        const char* what;
        vl::VLGameLivesParams params;
        std::function<void(Lives&)> act;
        std::vector<std::string> events;
        double lives;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // In the last case 5 lives are cut to the ceiling of 3 on creation (changed-3), 3 - 2 leaves
    // 1, and the reset to 5 is cut to 3 again.
    const std::vector<Case> cases = {
        {"a new counter says nothing", {}, [](Lives&) {}, {}, 1},
        {"down to the floor, then at it", {}, [](Lives& l) { l.decreaseLives(); l.decreaseLives(); }, {"changed-0", "ended0", "ended0"}, 0},
        {"made at the floor", {0, inf, 0}, [](Lives&) {}, {"ended0"}, 0},
        {"held at the ceiling", {2, 3, 0}, [](Lives& l) { l.increaseLives(5); }, {"changed+3"}, 3},
        {"the same number says nothing", {2, 3, 0}, [](Lives& l) { l.setLives(2); }, {}, 2},
        {"made above the ceiling, reset to it", {5, 3, 0}, [](Lives& l) { l.decreaseLives(2); l.resetLives(); }, {"changed-3", "changed-1", "changed+3"}, 3},
    };
    for (const Case& test : cases) {
        // Listening starts before the counter is made, since the constructor itself can announce:
        // made at the floor, it sends "ended0" at once.
        auto heard = listen(Lives::kLivesEvent);
        Lives lives(context(), test.params);
        test.act(lives);
        EXPECT_EQ(phases(*heard), test.events) << test.what;
        EXPECT_EQ(lives.lives(), test.lives) << test.what;
        for (const json& event : *heard) {
            // The event carries the number asked for, 5 in the last case, not the 3 it was cut to.
            EXPECT_EQ(event["initialLives"], test.params.lives) << test.what;
            EXPECT_EQ(event["target"], lives.targetId()) << test.what;
        }
        listeners.clear();
    }
}

}  // namespace
