// Tests of the parental gate: its question, its keypad and its outcomes.
#include "vlplinthlibrary/contents/VLContentParentalGate.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace {

// Drives the parental gate by its keypad, close button and back key, and checks which outcome each
// one leads to. push() supplies callbacks that write into outcomes and waits for the intro, since
// a key pressed earlier is swallowed. An answer is decided at the second digit, but its outcome is
// reported only after the closing animation, so tests settle again before comparing. Question,
// layout and keypad positions are read straight from a created gate, and the last tests look at
// the locks and back key order on the shared stack.
class VLContentParentalGate : public contentstest::ContentsFixture {
protected:
    std::shared_ptr<vl::VLContentParentalGate> push() {
        vl::VLContentParentalGateParams params;
        // The stack's size is recorded together with the outcome: "right 0" proves that the gate
        // had already left the stack when the callback ran, so a callback may push new content at
        // once.
        params.onRightAnswerEvent = [this] { outcomes.push_back("right " + std::to_string(stack->getAmountContents())); };
        params.onWrongAnswerEvent = [this] { outcomes.push_back("wrong"); };
        params.onCloseEvent = [this] { outcomes.push_back("close"); };
        auto module = std::make_shared<const vl::VLContentModule>(vl::VLContentModule{
            [params](vl::VLContentStack& on, const vl::VLContentParams&) -> std::shared_ptr<vl::VLContent> {
                return vl::VLContentParentalGate::create(on, params);
            }});
        auto gate = std::static_pointer_cast<vl::VLContentParentalGate>(
            stack->pushContentAndStart(vl::VLContentModulePtr(module)));
        settle();
        return gate;
    }
    static void type(vl::VLContentParentalGate& gate, const std::string& digits) {
        for (char digit : digits) gate.pressDigit(digit - '0');
    }
    std::vector<std::string> outcomes;
};

TEST_F(VLContentParentalGate, QuestionsAreSumsFromTenToNinetyNineOfTwoPositiveAddends) {
    // The questions are random, so the ranges are checked over many gates. These are only created,
    // never pushed.
    for (int i = 0; i < 200; ++i) {
        vl::VLContentParentalGateParams params;
        auto gate = vl::VLContentParentalGate::create(*stack, params);
        const int sum = gate->correctAnswer(), first = gate->firstAddend();
        ASSERT_GE(sum, 10);
        ASSERT_LE(sum, 99);
        ASSERT_GE(first, 1);
        // Stopping at one below the sum leaves at least 1 for the second addend.
        ASSERT_LE(first, sum - 1);
        char expected[32];
        // Both addends are padded to two digits: a sum of 12 with first addend 5 reads "05 + 07 =
        // ".
        std::snprintf(expected, sizeof expected, "%02d + %02d = ", first, sum - first);
        ASSERT_EQ(gate->question(), expected);
    }
}

TEST_F(VLContentParentalGate, TheQuestionEndsAtTheAnswerFieldsLeftEdgeOrAtItsOwnPoint) {
    struct Case {
        std::string answerBox;
        nlohmann::json question;
        double rightEdge, y;
    };
    // The answer field is centred at (40, -112); "holder_result" is 46 wide, "bt_number_notpressed" 38.
    for (const Case& c : {Case{"holder_result", nullptr, 17, -112}, Case{"bt_number_notpressed", nullptr, 21, -112},
                          Case{"holder_result", {{"x", 10}, {"y", -90}}, 10, -90}}) {
        vl::VLContentParentalGateParams params;
        // The default stylesheet is copied and only the tested entries are changed; a null
        // question keeps the default placement beside the answer field.
        nlohmann::json sheet = vl::VLContentParentalGate::defaultStylesheet(context);
        sheet["images"]["answerBox"] = c.answerBox;
        if (!c.question.is_null()) sheet["positions"]["Question"] = c.question;
        params.stylesheet = sheet;
        auto gate = vl::VLContentParentalGate::create(*stack, params);
        const auto& question = gate->questionText();
        ASSERT_TRUE(question);
        // The text's x is its centre, so half its width is added to get the right edge. With the
        // field centred at 40, the edge is 40 - 46 / 2 = 17 for the wide image and 40 - 38 / 2 =
        // 21 for the narrow one. An explicit x is itself the right edge, whatever the text's
        // width.
        EXPECT_NEAR(question->x() + question->width() / 2, c.rightEdge, 1e-9) << c.answerBox;
        EXPECT_DOUBLE_EQ(question->y(), c.y);
    }
}

TEST_F(VLContentParentalGate, TwoTypedDigitsDecideAfterTheGateHasGone) {
    struct Case {
        std::string name;
        std::function<std::string(int sum)> typing;  // digits, "e" for erase
        std::string outcome;
    };
    // The wrong sum stays at two digits by turning 99 into 98. With a leading zero the typed value
    // is at most 9, while sums start at 10, so it can never be right. Erasing takes back the last
    // digit and does nothing on an empty field.
    const std::vector<Case> cases{
        {"right sum", [](int sum) { return std::to_string(sum); }, "right 0"},
        {"wrong sum", [](int sum) { return std::to_string(sum == 99 ? 98 : sum + 1); }, "wrong"},
        {"leading zero", [](int sum) { return "0" + std::to_string(sum % 10); }, "wrong"},
        {"erase keeps the last two", [](int sum) { return "5e" + std::to_string(sum); }, "right 0"},
        {"erase on empty", [](int sum) { return "ee" + std::to_string(sum); }, "right 0"},
    };
    for (const Case& c : cases) {
        outcomes.clear();
        auto gate = push();
        for (char key : c.typing(gate->correctAnswer())) {
            if (key == 'e') gate->erase();
            else gate->pressDigit(key - '0');
        }
        EXPECT_TRUE(outcomes.empty()) << c.name << ": nothing before the closing animation";
        gate->pressDigit(1);  // the gate has answered: further keys do nothing
        settle();
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome}) << c.name;
        EXPECT_TRUE(stack->isEmpty()) << c.name;
    }
}

TEST_F(VLContentParentalGate, CloseButtonAndBackKeyCloseWithTheirOwnOutcome) {
    auto gate = push();
    gate->close();
    settle();
    EXPECT_EQ(outcomes, std::vector<std::string>{"close"});

    outcomes.clear();
    auto second = stack->pushContentAndStart(vl::VLContentParentalGate::module());
    runtime.advance(100);  // the box is still springing open: the key is swallowed
    pressBack();
    settle();
    // The swallowed key is not kept for later: the gate is still there after its intro, and only
    // the next press closes it.
    EXPECT_EQ(stack->peekContent(), second);
    snapshot("parental-gate");
    pressBack();
    settle();
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_TRUE(outcomes.empty()) << "the back key calls none of the outcomes";
}

TEST_F(VLContentParentalGate, DefaultKeypadRowsAndColumns) {
    auto gate = push();
    struct Key {
        int digit;
        double x, y;
    };
    // The keys stand 55 units apart both ways, with columns at -55, 0 and 55 and rows at -50, 5,
    // 60 and 115. As y grows downwards, 7 to 9 form the top row and 0 sits alone under 2.
    for (const Key& key : {Key{7, -55, -50}, Key{8, 0, -50}, Key{9, 55, -50}, Key{4, -55, 5}, Key{6, 55, 5},
                           Key{1, -55, 60}, Key{2, 0, 60}, Key{3, 55, 60}, Key{0, 0, 115}}) {
        EXPECT_EQ(gate->keyPosition(key.digit), std::make_pair(key.x, key.y)) << key.digit;
    }
}

TEST_F(VLContentParentalGate, StoppingTheStackDuringTheIntroReleasesItsLocks) {
    stack->pushContentAndStart(vl::VLContentParentalGate::module());
    // At 250 ms the intro is still running. The pop must then undo the back key lock, the stack's
    // touch lock and the gate's own back key listener, or later contents would find input blocked.
    runtime.advance(250);
    stack->popAllContents();
    auto& backKeys = context.get<vl::VLBackKeyListeners>();
    EXPECT_FALSE(backKeys.isLocked());
    EXPECT_EQ(context.get<vl::VLTouchLocker>().touchLock(*stack), nullptr);
    EXPECT_TRUE(backKeys.getSharedInstance().listeners().empty());
}

}  // namespace

namespace {

TEST_F(VLContentParentalGate, TheUpperOfTwoBoxesTakesTheBackKeyFirst) {
    auto lower = push();
    auto upper = push();
    // Both gates are fully open, yet one press may close only the one pushed last; the lower gate
    // has to wait for a press of its own.
    pressBack();
    settle();
    EXPECT_EQ(stack->getAmountContents(), 1);
    EXPECT_EQ(stack->peekContent(), lower);
    EXPECT_EQ(upper->active(), std::nullopt);
    pressBack();
    settle();
    EXPECT_TRUE(stack->isEmpty());
}

}  // namespace
