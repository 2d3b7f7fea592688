// VLText: shadowed texts and their copies, counting texts on the virtual clock.
#include "vlplinthlibrary/presentation/VLText.h"

#include <gtest/gtest.h>

#include "platform/display/Text.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"

namespace {

using nlohmann::json;

// Builds texts through the VLText service of the library context and reads back their display
// objects. Shadowed texts are groups whose copies lie under the main text, so positions, child
// order, wording and colour are checked for each part. Counting texts are driven by the virtual
// clock: setValue starts a run, advancing the clock plays its steps, and the callback counts how
// many runs reached their end.
class VLText : public presentationtest::PresentationFixture {
protected:
    vl::VLText& texts() { return context.get<vl::VLText>(); }
    // The cast is to a reference, so an object that is no text throws instead of giving a wrong
    // colour.
    static platform::Color colorOf(const std::shared_ptr<platform::DisplayObject>& object) {
        return dynamic_cast<platform::Text&>(*object).color();
    }
};

TEST_F(VLText, ShadowOffsetsGiveOneCopyEachBelowTheTextInOrder) {
    struct Case {
        json offsets;
        std::vector<std::pair<double, double>> positions;  // of the copies, in offset order
    };
    // An empty array gives no copy, and a single object is taken like an array of one. An axis
    // left out counts as 0: {"x": 3} on a text at 10, 20 puts the copy at 13, 20.
    const std::vector<Case> cases = {
        {json::array(), {}},
        {{{"y", 2}}, {{10, 22}}},
        {json::array({{{"x", 1}, {"y", 1}}, {{"x", 2}, {"y", 2}}, {{"x", 3}}}), {{11, 21}, {12, 22}, {13, 20}}},
    };
    for (const auto& c : cases) {
        vl::VLShadowTextParams params;
        params.label = "hop";
        params.x = 10;
        params.y = 20;
        params.shadowOffset = vl::textOffsetsFromJson(c.offsets);
        auto text = texts().newShadowText(params);
        ASSERT_EQ(text->textShadows.size(), c.positions.size()) << c.offsets;
        // Children count from 1 and the highest is drawn on top, so the main text is the last
        // child. With three copies it is child 4, and the copies are 3, 2 and 1 in offset order.
        EXPECT_EQ(text->child(text->numChildren()), text->main);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            const auto& copy = text->textShadows[i];
            EXPECT_EQ(std::make_pair(copy->x(), copy->y()), c.positions[i]);
            // The first copy lies directly under the main text, the last at the bottom.
            EXPECT_EQ(text->indexOf(copy.get()), text->numChildren() - 1 - static_cast<int>(i));
        }
    }
}

TEST_F(VLText, ShadowedTextsChangeTogetherAndColourApart) {
    vl::VLShadowTextParams params;
    params.label = "a";
    params.shadowOffset = std::vector<vl::TextOffset>{{1, 1}, {2, 2}};
    auto text = texts().newShadowText(params);
    // Given the group, setDisplayText has to reach the main text and both copies, or the shadow
    // would show the old word.
    vl::setDisplayText(*text, "b");
    text->setFillColor({1, 0, 0, 1});
    // Set after the fill colour, to show that blue reaches the copies and leaves the main text
    // red.
    text->setShadowTextColor({0, 0, 1, 1});
    EXPECT_EQ(textOf(text->main), "b");
    for (const auto& copy : text->textShadows) {
        EXPECT_EQ(textOf(copy), "b");
        EXPECT_EQ(colorOf(copy).b, 1);
    }
    EXPECT_EQ(colorOf(text->main).r, 1);
    EXPECT_EQ(colorOf(text->main).b, 0);
}

TEST_F(VLText, CountingTextsReachTheirValueInTimedSteps) {
    struct Case {
        double from, to, time;
        std::string format;
        std::vector<std::string> shown;
    };
    // A time of 100 with steps of 20 makes five steps. Fractions are cut towards zero, so -0.6
    // shows as "0" and -1.2 as "-1"; a text that stays the same over two steps, as at 1.2 and 1.8,
    // is listed once. A time of 0 goes straight to the end value.
    const std::vector<Case> cases = {
        {0, 10, 100, "%d", {"2", "4", "6", "8", "10"}},
        {0, 3, 100, "%d", {"0", "1", "2", "3"}},  // 0.6, 1.2, 1.8, 2.4, 3
        {0, -3, 100, "%d", {"0", "-1", "-2", "-3"}},
        {0, 5, 0, "%d coins", {"5 coins"}},
    };
    for (const auto& c : cases) {
        vl::VLCountingTextParams params;
        params.value = c.from;
        params.stringFormat = c.format;
        auto text = texts().newUpdatableText(params);
        int completed = 0;
        text->setValue(c.to, c.time, 20, [&] { ++completed; });
        EXPECT_EQ(textsOver(text, 12), c.shown) << c.to;
        EXPECT_EQ(text->value(), c.to);
        // One call for each run, also for the run without any time.
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(VLText, ANewValueStartsFromTheValueReachedAndTheSameValueStops) {
    vl::VLCountingTextParams params;
    auto text = texts().newUpdatableShadowText(params);
    ASSERT_NE(text->shadowed(), nullptr);
    // Parameters left at their defaults still give one shadow copy.
    EXPECT_EQ(text->shadowed()->textShadows.size(), 1u);
    EXPECT_EQ(textOf(text), "0");
    int completed = 0;
    text->setValue(100, 200, 20, [&] { ++completed; });
    runtime.advance(50);
    const double reached = text->value();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 100);
    // Asking for the value already reached ends the run in progress. Neither callback is called,
    // not even after the 200 ms the first run would have needed.
    text->setValue(reached, 200, 20, [&] { ++completed; });
    runtime.advance(500);
    EXPECT_EQ(text->value(), reached);
    EXPECT_EQ(completed, 0);

    text->setValue(50, 100, 20, [&] { ++completed; });
    // Paused, the count stays short of 50 though five times its running time goes by; after resume
    // it carries on to the end and completes once.
    text->pause();
    runtime.advance(500);
    EXPECT_LT(text->value(), 50);
    text->resume();
    runtime.advance(500);
    // Read from the shadow copy, to show that counting updates it together with the main text.
    EXPECT_EQ(textOf(text->shadowed()->shadow()), "50");
    EXPECT_EQ(completed, 1);
}

}  // namespace
