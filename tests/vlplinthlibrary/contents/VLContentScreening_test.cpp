// Tests of the screening content: the star vote and where each vote leads.
#include "vlplinthlibrary/contents/VLContentScreening.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "vlplinthlibrary/contents/VLContentRating.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLRequire.h"

using nlohmann::json;

namespace {

using Signals = std::vector<std::string>;

// Drives the star vote through a real content stack: a test pushes the content, picks a star,
// votes, and checks what remains on the stack, which alert waits, and which signals and analytics
// entries came out. The constructor sets up the remote tags, the rating configuration and the
// listeners before a push, and the listeners add the content's start and stop to the same signal
// list as the interaction signals. That shared list lets a test check the order of the two kinds
// together. The default run ends in an alert for one to three stars and in the rating content for
// four or five.
class VLContentScreening : public contentstest::ContentsFixture {
protected:
    VLContentScreening() {
        // An empty tag table leaves the local stars in force; a test that wants remote stars calls
        // this again before it pushes.
        remoteTags(json::object());
        useNativeServices();
        useGameRatingConfig();
        for (const std::string what : {"start", "stop"}) {
            // The listener outlives the loop pass that registers it, so it holds its own copy of
            // the word.
            context.get<vl::VLNotification>().registerListener(
                vl::SignalPath{"VLContents", "VLScreening", what},
                [this, what](vl::VLNotification&, const json&) { signals.push_back("screening " + what); });
        }
    }
    std::shared_ptr<vl::VLContentScreening> push() {
        recordInteractionSignals();
        // The cast is unchecked, which is enough for a fixed path; the test that compares two
        // paths uses a checked cast instead.
        auto content = std::static_pointer_cast<vl::VLContentScreening>(
            stack->pushContentAndStart("vlplinthlibrary.VLContents.VLContentScreening.VLContentScreening"));
        // Settling lets the intro finish, so tests that use this helper act on an open box. The
        // back key test pushes by hand because it needs the intro still running.
        settle();
        return content;
    }
};

TEST_F(VLContentScreening, ThePushedRecordsStarsAndTheDefaultDataStarsKeepTheirWholeActions) {
    const json stars = json::array({
        {{"label", "VLFeedback Star1 Label"}, {"action", {{"config", "vlplinthlibrary.VLFeedbackDialogue"}}}},
        {{"label", "VLFeedback Star5 Label"},
         {"action", {{"config", "vlplinthlibrary.VLContents.VLContentRating.VLContentRating"},
                     {"params", {{"stylesheet", "game.RateSheet"}}},
                     {"passContentStack", true}}}}});
    for (const char* path : {"vlplinthlibrary.VLContents.VLContentScreening.VLContentScreening",
                             "vlplinthlibrary.VLContents.VLContentFeedback.VLContentFeedback"}) {
        // Both module paths must build the same class. The checked cast gives null for any other
        // class, and the assertion then stops before the pointer is used.
        auto content = std::dynamic_pointer_cast<vl::VLContentScreening>(
            stack->pushContentAndStart(std::string(path), json::array({{{"stars", stars}}})));
        ASSERT_NE(content, nullptr) << path;
        // The pushed record names two stars, so a count of 5 here would mean the default stars had
        // won over it.
        EXPECT_EQ(content->starCount(), 2) << path;
        stack->popAllContents();
    }
    const json data = *context.get<vl::VLRequire>()
                           .require("vlplinthlibrary.VLContents.VLContentScreening.VLContentScreeningDefaultData")
                           .json();
    ASSERT_EQ(data["stars"].size(), 5u);
    // Index 4 is the fifth star, the one whose action opens the rating content.
    const json& rate = data["stars"][4]["action"];
    EXPECT_EQ(rate["config"], "vlplinthlibrary.VLContents.VLContentRating.VLContentRating");
    EXPECT_EQ(rate["passContentStack"], true);
    EXPECT_TRUE(rate["params"].contains("rateAlert")) << rate.dump();
}

TEST_F(VLContentScreening, TheVoteWaitsForAStarAndFollowsTheFinger) {
    auto content = push();
    EXPECT_EQ(content->starCount(), 5);
    EXPECT_EQ(content->starLabel(), "");
    content->vote();
    settle();
    EXPECT_EQ(stack->getAmountContents(), 1) << "no vote before a star is chosen";
    // The second selection replaces the first, as when a finger slides from star 3 to star 5, so
    // the label is that of star 5.
    content->selectIndex(3);
    content->selectIndex(5);
    EXPECT_EQ(content->starLabel(), "I love it!");
    EXPECT_TRUE(content->voteEnabled());
    snapshot("screening");
}

TEST_F(VLContentScreening, LowVotesThankAndHighVotesOpenTheRatingContentOnTheSameStack) {
    for (int stars = 1; stars <= 5; ++stars) {
        // The lists grow over the whole test, and the high votes compare the signals exactly, so
        // each pass has to start empty.
        signals.clear();
        analytics->events.clear();
        auto content = push();
        content->selectIndex(stars);
        content->vote();
        settle();
        EXPECT_EQ(analytics->parameters.back()["vl_feedback_stars"], stars);
        if (stars <= 3) {
            EXPECT_TRUE(stack->isEmpty()) << stars;
            // Stopping here on a missing alert keeps the lines below from reading through a null
            // pointer.
            ASSERT_NE(alerts->front(), nullptr) << stars;
            EXPECT_EQ(alerts->front()->title, "Thank you!");
            // The refusal is expected after the alert is answered: the press comes first, two
            // frames pass, and then the last signal is read.
            alerts->press(alerts->front()->id, 1);
            runtime.advanceFrames(2);
            EXPECT_EQ(signals.back(), "refusedFeedback") << stars;
        } else {
            auto rating = std::dynamic_pointer_cast<vl::VLContentRating>(stack->peekContent());
            ASSERT_NE(rating, nullptr) << stars;
            // The screening stops before the second pair of display signals, so the rating content
            // announces itself after the vote box has ended.
            EXPECT_EQ(signals, (Signals{"screening start", "displayedRateDialogue", "displayedFeedbackContent",
                                        "acceptedFeedback", "screening stop", "displayedRateDialogue",
                                        "displayedFeedbackContent"}));
            // The rating content is still on the stack after a vote of 4; without this pop it
            // would lie under the box pushed for 5.
            stack->popAllContents();
        }
    }
}

TEST_F(VLContentScreening, TheBackKeyClosesWithLaterEvenDuringTheIntro) {
    recordInteractionSignals();
    stack->pushContentAndStart("vlplinthlibrary.VLContents.VLContentScreening.VLContentScreening");
    runtime.advance(100);
    pressBack();
    settle();
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(signals, (Signals{"screening start", "displayedRateDialogue", "displayedFeedbackContent",
                                "cancelFeedback", "screening stop"}));
    // Leaving by the back key also logs the vote event, although no star was chosen.
    EXPECT_EQ(analytics->events.back(), "vl_feedback_vote");
}

TEST_F(VLContentScreening, RemoteStarsReplaceTheLocalOnesAndNameOnlyKnownActions) {
    json starsConfig = json::array();
    // The three entries cover an action without a label, a label without an action, and the other
    // known action name. Three entries also cut the row from five stars to three.
    starsConfig.push_back({{"action", "rateAction"}});
    starsConfig.push_back({{"label", "Meh"}});
    starsConfig.push_back({{"action", "thankAction"}});
    json tag = {{"message", "Remote question"}};
    tag["starsConfig"] = starsConfig;
    remoteTags({{"VLContentScreeningConfig", tag}});
    auto content = push();
    EXPECT_EQ(content->question(), "Remote question");
    ASSERT_EQ(content->starCount(), 3);
    content->selectIndex(1);
    EXPECT_EQ(content->starLabel(), "Not at all") << "a label the remote entry leaves out stays";
    content->selectIndex(2);
    EXPECT_EQ(content->starLabel(), "Meh");
    const auto& data = context.get<vl::VLContentFeedbackData>();
    json anything = json::array();
    // The list is converted directly here, without a push, so the resulting action can be
    // inspected. The name matches neither action used above, yet the star still receives a
    // function to call.
    anything.push_back({{"action", "anything"}});
    const auto stars = vl::VLContentScreening::starsFromConfig(context, anything, data.stars);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_TRUE(static_cast<bool>(stars[0].action.function)) << "any other name rates at once";
}

}  // namespace
