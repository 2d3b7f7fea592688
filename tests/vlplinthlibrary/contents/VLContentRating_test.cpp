// Tests of the rating content: its buttons, their order and their answers.
#include "vlplinthlibrary/contents/VLContentRating.h"

#include <gtest/gtest.h>

#include "ContentsFixture.h"
#include "platform/display/Text.h"

using nlohmann::json;

namespace {

// Shows the rating box with the game's own configuration and checks its texts, its button row and
// the signal that each way out posts. push() opens the box by module name, waits for its intro and
// clears the signals, so that a test sees only what its own action posted. Remote tags can change
// labels, button order and the back key's meaning. They are read into a settings object in the
// context, which has to be removed before another tag takes effect. Layout tests look into the
// box's display groups instead of asking the content.
class VLContentRating : public contentstest::ContentsFixture {
protected:
    // The remote provider is set up before the services and the configuration so that no tag is
    // read without it.
    VLContentRating() {
        remoteTags(json::object());
        useNativeServices();
        useGameRatingConfig();
    }
    std::shared_ptr<vl::VLContentRating> push(json rateAlert = nullptr) {
        // The alert record is handed over under "rateAlert", and the default null means that the
        // caller adds nothing.
        auto content = std::static_pointer_cast<vl::VLContentRating>(stack->pushContentAndStart(
            "vlplinthlibrary.VLContents.VLContentRating.VLContentRating", json::array({{{"rateAlert", rateAlert}}})));
        // Recording starts with the first push only; further calls return at once, so repeated
        // pushes do not record a signal twice.
        recordInteractionSignals();
        settle();
        signals.clear();  // what the intro posted
        return content;
    }
    using Buttons = std::vector<std::string>;
};

TEST_F(VLContentRating, TheGameConfigurationShowsNotNowThenLetsDoItAndTheBackKeyActsAsLater) {
    auto content = push();
    EXPECT_EQ(content->message(),
              "If you enjoy playing Pond Vault please support us by taking a minute to rate it. Thanks!");
    EXPECT_EQ(content->shownButtons(), (Buttons{"rateLaterButton", "rateButton"}));
    snapshot("rating");
    pressBack();
    settle();
    EXPECT_EQ(signals, Buttons{"delayedRating"});
    EXPECT_TRUE(stack->isEmpty());
}

// Every label under `group` showing `text`, as {y, alpha of its colour}.
void collectLabels(const platform::Group& group, const std::string& text, std::vector<std::pair<double, double>>& found) {
    // The walk is depth first in child order, so the result keeps the drawing order of the labels.
    // The pressed label test relies on this to tell the released one from the pressed one.
    for (const auto& child : group.children()) {
        if (const auto* label = dynamic_cast<const platform::Text*>(child.get()); label != nullptr && label->text() == text) {
            found.emplace_back(label->y(), label->color().a);
        } else if (const auto* inner = dynamic_cast<const platform::Group*>(child.get())) {
            collectLabels(*inner, text, found);
        }
    }
}

TEST_F(VLContentRating, NeighbouringButtonsStandFiveUnitsApartByTheirMeasuredWidths) {
    auto content = push();
    std::vector<std::shared_ptr<platform::DisplayObject>> row;
    for (const auto& child : content->boxGroup().children()) {
        const auto* group = dynamic_cast<const platform::Group*>(child.get());
        // The row is recognised by its shape, an anchored group with exactly two children, because
        // the content does not name it.
        if (group != nullptr && group->anchorChildren() && group->numChildren() == 2) row = {group->child(1), group->child(2)};
    }
    ASSERT_EQ(row.size(), 2u) << "the row of later and rate";
    const double later = row[0]->localBounds().width(), rate = row[1]->localBounds().width();
    EXPECT_GT(rate, later) << "the long button is wider";
    // Positions are centres, so the distance is half of each width plus the gap. Buttons 80 and
    // 100 wide, for example, would stand 40 + 5 + 50 = 95 apart.
    EXPECT_DOUBLE_EQ(row[1]->x() - row[0]->x(), later / 2 + 5 + rate / 2);
}

TEST_F(VLContentRating, PressedLabelsFadeAndMoveThreeUnitsDown) {
    auto content = push();
    for (const std::string label : {"Not now.", "Lets do it!"}) {
        std::vector<std::pair<double, double>> found;
        collectLabels(*content, label, found);
        // Each button holds two copies of its label: the released one at y 0 in full colour, and
        // the pressed one 3 units lower at alpha 0.75.
        EXPECT_EQ(found, (std::vector<std::pair<double, double>>{{0, 1}, {3, 0.75}})) << label << ": released, then pressed";
    }
}

TEST_F(VLContentRating, RemoteOrdersAndBackKeysFollowTheTagAndAlwaysLeaveAWayOut) {
    struct Case {
        json tag;
        Buttons shown;
        std::string backKeySignal;
    };
    // A button appears only if it has a label, so giving the cancel button a text puts it in its
    // place between the other two. The back key may stand for a button that is not shown, as in
    // the refusal case, while an unknown name falls back to later. A button listed twice is shown
    // twice.
    const std::vector<Case> cases{
        {{{"texts", {{"rateCancelButton", "Never"}}}}, {"rateLaterButton", "rateCancelButton", "rateButton"},
         "delayedRating"},
        {{{"buttonsOrder", {"rateButton", "rateLaterButton"}}}, {"rateButton", "rateLaterButton"}, "delayedRating"},
        {{{"backKeyClosure", "rateCancelButton"}}, {"rateLaterButton", "rateButton"}, "refusedRating"},
        {{{"backKeyClosure", "nothing"}}, {"rateLaterButton", "rateButton"}, "delayedRating"},
        {{{"buttonsOrder", {"rateButton", "rateButton"}}}, {"rateButton", "rateButton"}, "delayedRating"},
        // No labelled button in the order: the default order, so the box can be closed.
        {{{"buttonsOrder", {"rateCancelButton", "unknown"}}}, {"rateLaterButton", "rateButton"}, "delayedRating"},
    };
    for (const Case& c : cases) {
        // The remote tag is read once per run: each case is a run of its own.
        context.remove<vl::VLContentRatingSettings>();
        remoteTags({{"VLContentRatingConfig", c.tag}});
        signals.clear();
        auto content = push();
        EXPECT_EQ(content->shownButtons(), c.shown) << c.tag.dump();
        pressBack();
        settle();
        EXPECT_EQ(signals, Buttons{c.backKeySignal}) << c.tag.dump();
    }
}

TEST_F(VLContentRating, OnlyARealStoreRedirectCountsAsRated) {
    // The run is marked as a Google store build, so the only thing that differs between the two
    // passes is whether the rating popup is available.
    root().store = vl::VLStoreFlags{{{"google", true}}};
    for (bool available : {true, false}) {
        ui->scriptPopupAvailable("rateApp", available);
        signals.clear();
        auto content = push();
        content->answer(vl::VLContentRating::kRate);
        settle();
        // If the popup cannot open, the player never reached the store: no acceptance is posted,
        // but the box closes all the same.
        EXPECT_EQ(signals, available ? Buttons{"acceptedRating"} : Buttons{}) << available;
        EXPECT_TRUE(stack->isEmpty());
    }
}

TEST_F(VLContentRating, ALaterRateAlertOnlyAddsWhatTheFirstLeftOut) {
    push()->answer(vl::VLContentRating::kLater);
    settle();
    // The configuration already has a message, so the new one is ignored. It has no label for the
    // cancel button, so that text is taken and the button joins the row.
    auto second = push({{"message", "Another message"}, {"rateCancelButton", "Never"}});
    EXPECT_EQ(second->message(),
              "If you enjoy playing Pond Vault please support us by taking a minute to rate it. Thanks!");
    EXPECT_EQ(second->shownButtons(), (Buttons{"rateLaterButton", "rateCancelButton", "rateButton"}));
}

}  // namespace
