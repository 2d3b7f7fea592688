// Tests of the year picker: its year list, its wheel and its confirm button.
#include "vlplinthlibrary/contents/VLContentYearPicker.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "platform/DateTime.h"

namespace {

// Checks the picker from its plain year list up to a wheel running on a content stack. The push
// helper wraps the parameters in a module, starts it and waits for the wheel to rest, so a test
// can read the focused entry at once. Confirmed years are collected in a list, which shows both
// that the callback ran and how often. Expected years are worked out from the runtime's clock, so
// they hold whatever date it gives.
class VLContentYearPicker : public contentstest::ContentsFixture {
protected:
    VLContentYearPicker() { useNativeServices(); }
    std::shared_ptr<vl::VLContentYearPicker> push(int targetAge = 15) {
        vl::VLContentYearPickerParams params;
        params.targetAge = targetAge;
        params.onConfirm = [this](int year) { confirmed.push_back(year); };
        // The factory keeps its own copy of the parameters, because the local ones are gone once
        // this helper returns.
        auto module = std::make_shared<const vl::VLContentModule>(vl::VLContentModule{
            [params](vl::VLContentStack& on, const vl::VLContentParams&) -> std::shared_ptr<vl::VLContent> {
                return vl::VLContentYearPicker::create(on, params);
            }});
        auto picker = std::static_pointer_cast<vl::VLContentYearPicker>(
            stack->pushContentAndStart(vl::VLContentModulePtr(module)));
        runtime.advance(1500);  // the box opens and the wheel settles on the blank entry
        return picker;
    }
    int year() const { return platform::localDate(runtime.wallSeconds()).year; }
    std::vector<int> confirmed;
};

TEST_F(VLContentYearPicker, TheBlankEntryStandsJustBeforeTheYearOfTheTargetAge) {
    struct Case {
        int targetAge;
        size_t blankIndex;  // 0-based
    };
    // For 2026 the list holds the 101 years from 1926 to 2026 plus the blank, 102 entries. Age 15
    // gives 2011, which lies 85 places after 1926, so the blank takes index 85 and 2011 moves to
    // 86. Age 100 puts the blank first, and age 0 puts it at 100 with 2026 last at 101.
    for (const Case& c : {Case{15, 85}, Case{0, 100}, Case{100, 0}}) {
        const auto years = vl::VLContentYearPicker::yearList(2026, c.targetAge);
        ASSERT_EQ(years.size(), 102u);
        EXPECT_EQ(years.front(), c.targetAge == 100 ? "----" : "1926");
        EXPECT_EQ(years[c.blankIndex], "----") << c.targetAge;
        EXPECT_EQ(years[c.blankIndex + 1], std::to_string(2026 - c.targetAge)) << c.targetAge;
    }
}

TEST_F(VLContentYearPicker, TheBoxEdgesComeFromATilesSheetTheLibraryShips) {
    const auto sheet = vl::VLContentYearPicker::defaultStylesheet(context);
    for (const char* border : {"Box", "Header"}) {
        for (const auto& [name, piece] : sheet["border"][border].items()) {
            const std::string picture = piece["image"]["imageSheet"];
            // A border piece whose picture is absent from the resources fails here by name, before
            // anyone has to notice a gap in the drawn frame.
            EXPECT_TRUE(std::filesystem::exists(temp.path() / "resources" / picture)) << border << " " << name;
        }
    }
}

TEST_F(VLContentYearPicker, ArrowsMoveTheFocusAndConfirmActsOnlyOnARealYear) {
    auto picker = push();
    snapshot("year-picker");
    EXPECT_EQ(picker->focusedEntry(), "----");
    // Confirming on the blank must neither call back nor close; the wait gives a wrongly started
    // close time to show.
    picker->confirm();
    runtime.advance(1000);
    EXPECT_TRUE(confirmed.empty());
    EXPECT_EQ(stack->getAmountContents(), 1) << "nothing closes on the blank entry";

    picker->focusNext();
    // Every step is followed by a wait so the wheel comes to rest before the next step or reading.
    runtime.advance(1000);
    EXPECT_EQ(picker->getYear(), year() - 15);
    // The blank stands between the years for ages 16 and 15, so going from one to the other takes
    // two steps back, the first landing on the blank.
    picker->focusPrevious();
    runtime.advance(1000);
    picker->focusPrevious();
    runtime.advance(1000);
    EXPECT_EQ(picker->getYear(), year() - 16);
    picker->confirm();
    settle();
    EXPECT_EQ(confirmed, std::vector<int>{year() - 16});
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(VLContentYearPicker, ArrowsStandHalfTheScrollSizeAndHalfTheirHeightFromTheCentre) {
    // The default arrow is 24 high; the long confirm frame, used as an arrow, 38.
    for (const auto& [frame, y] : {std::pair{"bt_miniarrow", 72.0}, std::pair{"bt_velmolong", 79.0}}) {
        // Both expected offsets share a half scroll size of 60: 60 + 24 / 2 = 72 for the default
        // arrow and 60 + 38 / 2 = 79 for the long frame. A fixed offset would pass one case and
        // fail the other.
        vl::VLContentYearPickerParams params;
        nlohmann::json sheet = vl::VLContentYearPicker::defaultStylesheet(context);
        sheet["button"]["ArrowButton"] = {{"defaultImage", std::string(frame) + "_notpressed"},
                                          {"overImage", std::string(frame) + "_pressed"}};
        params.stylesheet = sheet;
        auto picker = vl::VLContentYearPicker::create(*stack, params);
        const auto [up, down] = picker->arrows();
        EXPECT_DOUBLE_EQ(up->y(), -y) << frame;
        EXPECT_DOUBLE_EQ(down->y(), y) << frame;
        // The lower arrow is the same picture turned half round, so one button style serves both
        // directions.
        EXPECT_DOUBLE_EQ(down->rotation(), 180);
    }
}

TEST_F(VLContentYearPicker, TheBackKeyAsksToQuitOnlyAfterTheIntroAndWhileItShows) {
    auto picker = stack->pushContentAndStart(vl::VLContentYearPicker::module());
    // The advance is kept short so that the key arrives while the intro still runs.
    runtime.advance(100);
    pressBack();
    runtime.advanceFrames(2);
    EXPECT_TRUE(alerts->pending().empty()) << "the key does nothing while the box springs open";
    settle();
    pressBack();
    runtime.advanceFrames(2);
    ASSERT_EQ(alerts->pending().size(), 1u);
    // The first alert has to go, or the final check for an empty list could not tell whether the
    // last key press raised a new one.
    alerts->dismiss(alerts->front()->id);
    runtime.advanceFrames(2);
    stack->popAllContents();
    pressBack();
    runtime.advanceFrames(2);
    EXPECT_TRUE(alerts->pending().empty());
}

}  // namespace
