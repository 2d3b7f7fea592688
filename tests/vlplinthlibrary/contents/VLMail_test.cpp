// Tests of the mail options and the ask-to-mail alert.
#include "vlplinthlibrary/contents/VLMail.h"

#include <gtest/gtest.h>

#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/contents/VLInteractionCenter.h"
#include "vlplinthlibrary/contents/VLInteractionManager.h"
#include "vlplinthlibrary/core/CoreFixture.h"

using nlohmann::json;

namespace {

// Each test gets a scripted native UI, an alerts service and a listener on three mail signals. The
// listeners append to posted in delivery order, so a test compares a whole sequence, not just a
// single signal.
class VLMail : public coretest::CoreFixture {
protected:
    VLMail() {
        ui = &context.set(std::make_shared<platform::NativeUi>(runtime, files,
                                                               platform::NativeUiParams{platform::NativeMode::Scripted}));
        alerts = &context.set(std::make_shared<platform::Alerts>(runtime));
        auto& center = context.get<vl::VLInteractionManager>().notificationCenter();
        for (const char* signal : {vl::interaction::kAcceptedMail, vl::interaction::kRefusedMail,
                                   vl::interaction::kDisplayedMailDialogue}) {
            // signal is captured by value because the loop variable is gone by the time a
            // notification arrives.
            center.registerListener(signal, [this, signal](vl::VLNotification&, const json&) { posted.push_back(signal); });
        }
    }
    platform::NativeUi* ui = nullptr;
    platform::Alerts* alerts = nullptr;
    std::vector<std::string> posted;
};

TEST_F(VLMail, ButtonsActByTheirLabelTheFirstOfEqualLabelsWinning) {
    struct Case {
        json mailAlert;
        std::vector<std::string> buttons;
        // Counts from one, in the order of buttons, and is handed to press as it stands.
        int pressed;  // 0: dismissed
        std::vector<std::string> posted;
    };
    const json mail = {{"subject", "Hello"}};
    // Only the cancel label is given here, so the other two labels expected below, "Not now." and
    // "Let's do it!", are the dialogue's defaults.
    const json three = {{"title", "t"}, {"message", "m"}, {"mailCancelButton", "Never"}, {"mail", mail}};
    // Accept and later share one label and there is no cancel button, so the label alone cannot
    // tell the two buttons apart.
    const json same = {{"title", "t"}, {"message", "m"}, {"mailButton", "Same"}, {"mailLaterButton", "Same"},
                       {"mail", mail}};
    const json two = {{"title", "t"}, {"message", "m"}, {"mail", mail}};
    // In the last case button 2 stands in the accept place, but its label "Same" is matched
    // against later first, so no acceptedMail follows the display signal. Later and a dismissal
    // both leave the display signal as the sole entry.
    for (const Case& c : {Case{three, {"Never", "Not now.", "Let's do it!"}, 1, {"displayedMailDialogue", "refusedMail"}},
                          Case{three, {"Never", "Not now.", "Let's do it!"}, 3, {"displayedMailDialogue", "acceptedMail"}},
                          Case{two, {"Not now.", "Let's do it!"}, 1, {"displayedMailDialogue"}},
                          Case{two, {"Not now.", "Let's do it!"}, 0, {"displayedMailDialogue"}},
                          Case{same, {"Same", "Same"}, 2, {"displayedMailDialogue"}}}) {  // Later's, the first
        // The cases share one fixture, so signals left from the case before would spoil the
        // comparison.
        posted.clear();
        EXPECT_TRUE(vl::VLMailDialogue::show(context, {{"mailAlert", c.mailAlert}}));
        ASSERT_NE(alerts->front(), nullptr);
        EXPECT_EQ(alerts->front()->buttons, c.buttons);
        const auto id = alerts->front()->id;
        if (c.pressed == 0) alerts->dismiss(id);
        else alerts->press(id, c.pressed);
        // Frames run before the comparison so that an answer delivered after the press is counted
        // too.
        runtime.advanceFrames(2);
        EXPECT_EQ(posted, c.posted) << c.mailAlert.dump() << " button " << c.pressed;
    }
}

TEST_F(VLMail, WithoutMailOnlyTheErrorAlertShows) {
    ui->scriptPopupAvailable("mail", false);
    // Neither the missing popup nor the missing errorAlert raises an error: show answers false and
    // puts up nothing.
    EXPECT_FALSE(vl::VLMailDialogue::show(context, {{"mailAlert", {{"mail", json::object()}}}}));
    EXPECT_EQ(alerts->front(), nullptr);
    EXPECT_FALSE(vl::VLMailDialogue::show(context, {{"errorAlert", {{"title", "No mail"}, {"message", "m"}}}}));
    ASSERT_NE(alerts->front(), nullptr);
    EXPECT_EQ(alerts->front()->buttons, std::vector<std::string>{"Close"});
    // One display signal per call: it is posted even when show answers false, and even by the
    // first call, which put up no alert.
    EXPECT_EQ(posted, (std::vector<std::string>{"displayedMailDialogue", "displayedMailDialogue"}));
}

TEST_F(VLMail, AttachmentsGatherIntoAListInCallOrder) {
    json options = json::object();
    // The options start without an attachment key, and later calls add to the entries already
    // there instead of replacing them.
    for (const char* name : {"a", "b", "c"}) vl::VLMail::insertAttachment(options, {{"filename", name}});
    EXPECT_EQ(options["attachment"], json::array({{{"filename", "a"}}, {{"filename", "b"}}, {{"filename", "c"}}}));
}

}  // namespace
