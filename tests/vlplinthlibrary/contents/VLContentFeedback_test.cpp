// Tests of the feedback dispatcher, its thanks dialogue and the rate dialogue.
#include "vlplinthlibrary/contents/VLContentFeedback.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "vlplinthlibrary/contents/VLContentRating.h"
#include "vlplinthlibrary/contents/VLContentScreening.h"
#include "vlplinthlibrary/contents/VLRateDialogue.h"
#include "vlplinthlibrary/contents/VLRating.h"

using nlohmann::json;

namespace {

// Follows the feedback flow from its dispatcher to the content or dialogue it ends in. The module
// path below is pushed by name, and the remote tag VLFeedbackConfig decides whether screening or
// rating appears. Other tests reach the same flow through the rating rules' event counter, the
// thanks action and the rate dialogue, each with a stack or native alert of its own. Remote tables
// have to be in place before a service reads its tag, and settings already read must be removed
// from the context before a new tag can count.
constexpr const char* kFeedback = "vlplinthlibrary.VLContents.VLContentFeedback.VLContentFeedback";

class VLContentFeedback : public contentstest::ContentsFixture {
protected:
    // The empty remote tables come first so that nothing reads a tag before the provider exists; a
    // later remoteTags() call only swaps the values in that provider. The app name written last is
    // the "Pond Vault" expected in the thanks message.
    VLContentFeedback() {
        remoteTags(json::object());
        useNativeServices();
        useGameRatingConfig();
        writeResource("VLBuildSettings.json", R"({"appName": "Pond Vault"})");
    }
};

TEST_F(VLContentFeedback, TheRemoteTargetPicksScreeningOrRatingAndNeverItself) {
    struct Case {
        json tag;
        bool rating;
    };
    // Only a valid other target is followed. A missing target, the dispatcher's own name, which
    // would lead back to itself, and a value that is not a string all end in the screening.
    for (const Case& c : {Case{json::object(), false}, Case{{{"targetContent", "VLContentRating"}}, true},
                          Case{{{"targetContent", "VLContentFeedback"}}, false}, Case{{{"targetContent", 7}}, false}}) {
        // The settings object keeps the tag it was built from, so it is dropped to make the next
        // push read this case's tag.
        context.remove<vl::VLContentFeedbackSettings>();
        remoteTags({{"VLFeedbackConfig", c.tag}});
        auto content = stack->pushContentAndStart(kFeedback, json::array({json::object()}));
        EXPECT_EQ(std::dynamic_pointer_cast<vl::VLContentRating>(content) != nullptr, c.rating) << c.tag.dump();
        EXPECT_EQ(std::dynamic_pointer_cast<vl::VLContentScreening>(content) != nullptr, !c.rating) << c.tag.dump();
        stack->popAllContents();
    }
}

TEST_F(VLContentFeedback, TheRatingRulesShowTheScreeningOnTheirOwnStackAtTheTenthGameOver) {
    auto& rating = context.get<vl::VLRating>();
    // Nine events leave the stack empty; the tenth, logged below, returns the event's name and
    // shows the content.
    for (int count = 1; count < 10; ++count) rating.logEvent("gameOver");
    EXPECT_TRUE(rating.contentStack().isEmpty());
    EXPECT_EQ(rating.logEvent("gameOver"), "gameOver");
    EXPECT_NE(std::dynamic_pointer_cast<vl::VLContentScreening>(rating.contentStack().peekContent()), nullptr);
    rating.contentStack().popAllContents();
}

TEST_F(VLContentFeedback, TheThanksDialoguePostsRefusedFeedbackOnItsButtonAndOnDismissal) {
    recordInteractionSignals();
    const auto& data = context.get<vl::VLContentFeedbackData>();
    ASSERT_TRUE(data.thankAction.dialogue.has_value());
    EXPECT_EQ(data.thankAction.dialogue->message,
              "Thanks for telling us what you think of Pond Vault. We will keep making it better.");
    for (bool dismiss : {false, true}) {
        signals.clear();
        // The thanks step is a native alert, so it runs without a content stack.
        data.thankAction.run(context, nullptr);
        ASSERT_NE(alerts->front(), nullptr);
        EXPECT_EQ(alerts->front()->buttons, std::vector<std::string>{"OK"});
        // Button numbers start at 1, so 1 is the only button, "OK". Dismissing the alert must post
        // the same signal as pressing it.
        if (dismiss) alerts->dismiss(alerts->front()->id);
        else alerts->press(alerts->front()->id, 1);
        runtime.advanceFrames(2);
        EXPECT_EQ(signals, std::vector<std::string>{"refusedFeedback"}) << dismiss;
    }
}

TEST_F(VLContentFeedback, ActionsFromDataRunOnlyTheLibrarysOwnPrompts) {
    // Module names in actions come from data, so a name outside the library's own prompts is
    // refused with a console message and pushes nothing.
    vl::VLContentAction foreign;
    foreign.config = "game.SomeModule";
    foreign.run(context, stack.get());
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_TRUE(consoleHas("refuses the module game.SomeModule"));

    // A dialogue with a foreign action may still be shown; the refusal comes when its button is
    // pressed.
    vl::VLFeedbackDialogue::show(context, vl::VLFeedbackDialogueConfig::fromJson(
                                              {{"title", "t"}, {"message", "m"},
                                               {"actions", {{{"buttonLabel", "Go"}, {"config", "os.execute"}}}}}));
    alerts->press(alerts->front()->id, 1);
    runtime.advanceFrames(2);
    EXPECT_TRUE(consoleHas("refuses the action module os.execute"));
}

TEST_F(VLContentFeedback, TheRateDialogueReusesItsOwnStackOrShowsItsErrorAlert) {
    auto& dialogue = context.get<vl::VLRateDialogue>();
    EXPECT_TRUE(dialogue.show(json::object()));
    // The stack is kept after it has been emptied, and the second show() must fill this same
    // object instead of creating another.
    auto first = dialogue.contentStack();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAmountContents(), 1);
    first->popAllContents();
    EXPECT_TRUE(dialogue.show(json::object()));
    EXPECT_EQ(dialogue.contentStack(), first);
    first->popAllContents();

    // With no rating popup available, show() returns false and raises the error alert. The record
    // gives only a title, yet the alert still has its "Close" button.
    ui->scriptPopupAvailable("rateApp", false);
    EXPECT_FALSE(dialogue.show({{"errorAlert", {{"title", "VLRating Default Rate Error Title"}}}}));
    ASSERT_NE(alerts->front(), nullptr);
    EXPECT_EQ(alerts->front()->buttons, std::vector<std::string>{"Close"});
}

}  // namespace
