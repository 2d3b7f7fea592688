// ScreenSettings: the settings scene's rows, switches and hooks.
#include "pondvault/screens/ScreenSettings/ScreenSettings.h"

#include "platform/native/Alerts.h"
#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/analytics/VLLocalNotifications.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/economy/VLShopTransaction.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace pv {

namespace {

// Shows three on/off rows, a restore button and the legal links, and writes each change straight
// to the service behind it. create() reads the services' present values into the switches; from
// then on a release runs a member action that advances its switch, reads the new state back
// through switchedOn() and hands it to the service. The services are looked up anew in each action
// and may be absent, which leaves the switch moving without effect. While the screen is up without
// an overlay, the back key runs back().
constexpr double kRowSpacing = 40;
}  // namespace

ScreenSettings::ScreenSettings(vl::Context& context) : GameScreen(context, "ScreenSettings") {
    loadSoundGroups(context, {"kGeneralSoundGroup"});
}

void ScreenSettings::create(const platform::SceneEvent&) {
    const vl::ScreenGeometry s = screen();
    addBackground(1);
    addText(15, "Settings", s.centerX, s.screenTop + 28);
    const double boxY = s.centerY - 4;
    addBox(1, s.screenWidth - 200, 200, s.centerX, boxY);
    // With a spacing of 40 the rows fall 70 and 30 above boxY and 10 below it; the restore button
    // at 3 * 40 + 8 lands 58 below, so all four lie within the 100 units that the box of height
    // 200 has on either side.
    const double firstRow = boxY - 70;
    auto* audio = context().find<vl::VLAudio>();
    auto notes = libraryService<vl::VLLocalNotifications>("VLLocalNotifications");
    // A switch whose service is missing starts as off.
    music_ = addSwitch("Music", firstRow, audio && audio->getEnableBgm(), &ScreenSettings::switchMusic);
    effects_ = addSwitch("Sound Effects", firstRow + kRowSpacing, audio && audio->getEnableSfx(),
                         &ScreenSettings::switchEffects);
    reminders_ = addSwitch("Local Notification", firstRow + 2 * kRowSpacing,
                           notes && notes->getEnableLocalNotifications(), &ScreenSettings::switchReminders);
    addButton({{"id", "btRestore"}, {"label", "Restore"}, {"style", 20}, {"x", s.centerX}, {"y", firstRow + 3 * kRowSpacing + 8}},
              [this] { restore(); });
    if (auto backButton = addButton({{"id", "btBack"}, {"label", "Back"}, {"style", 34}, {"x", s.screenLeft + 50},
                                     {"y", s.screenBottom - 26}},
                                    [this] { back(); })) {
        backButton->setScale(0.95, 0.95);
    }
    addLegalLinks();
}

// A row: the label, right-aligned, left of its switch.
std::shared_ptr<vl::VLStateButton> ScreenSettings::addSwitch(const std::string& label, double y, bool on,
                                                             void (ScreenSettings::*action)()) {
    const vl::ScreenGeometry s = screen();
    addText(18, label, s.centerX + 28, y, nullptr, 1, 0.5);
    // The states' art says "ON" and "OFF": the switch carries no label.
    nlohmann::json params{{"states", {{{"style", 3}, {"state", true}}, {{"style", 4}, {"state", false}}}},
                          {"initialState", on},
                          {"x", s.centerX + 80},
                          {"y", y}};
    vl::ButtonHandlers handlers;
    // The member pointer is called on this screen, so one builder serves all three rows and each
    // row differs only in the action passed in.
    handlers.onRelease = [this, action](const platform::TouchEvent&) { (this->*action)(); };
    // The same handlers are given twice, once for each state, so a release runs the action
    // whichever state shows. The cast yields null if the element is of another type, which is why
    // the actions test their switch before using it.
    return std::dynamic_pointer_cast<vl::VLStateButton>(elements().stateButton(params, {handlers, handlers}, *view()));
}

void ScreenSettings::addLegalLinks() {
    auto links = libraryService<vl::contract::LegalLinks>("VLLegalLinks");
    // The links are optional: without the service, or if it makes no group, the screen simply has
    // none.
    if (!links) return;
    const nlohmann::json* sheet = context().get<vl::VLGlobals>().get("configVLStyle").json();
    // A missing style sheet is replaced by an empty object, so the service is handed an object
    // either way.
    auto group = links->newPrivacyPolicyAndTermsOfService(sheet ? *sheet : nlohmann::json::object());
    if (!group) return;
    // Its bottom right corner in the screen's, a little in.
    const vl::ScreenGeometry s = screen();
    const platform::Bounds bounds = group->contentBounds();
    // The shift is the target edge less the group's present edge. With screenRight at 480 and xMax
    // at 120 it is 480 - 8 - 120 = 352, which puts the right edge at 472.
    group->translate(s.screenRight - 8 - bounds.xMax, s.screenBottom - 8 - bounds.yMax);
    view()->insert(group);
}

bool ScreenSettings::switchedOn(const std::shared_ptr<vl::VLStateButton>& toggle) const {
    // A switch that was not built, has no current state or holds a state that is not a bool counts
    // as off.
    if (!toggle || !toggle->currentState()) return false;
    const auto* on = std::get_if<bool>(&*toggle->currentState());
    return on != nullptr && *on;
}

void ScreenSettings::didShow(const platform::SceneEvent&) { makeOnlyBackKeyListener([this] { back(); }); }
void ScreenSettings::willHide(const platform::SceneEvent&) { clearBackKeyChain(); }
// The key is given up to the overlay and claimed again in overlayEnded(), so a press meanwhile
// does not leave the settings behind it.
void ScreenSettings::overlayBegan(const platform::SceneEvent&) { clearBackKeyChain(); }
void ScreenSettings::overlayEnded(const platform::SceneEvent&) { makeOnlyBackKeyListener([this] { back(); }); }

// --- actions ---

void ScreenSettings::switchMusic() {
    // The switch has two states, so the next one is the other one. It must advance before
    // switchedOn() is read, or the service would be given the old value.
    if (music_) music_->goToNextState();
    if (auto* audio = context().find<vl::VLAudio>()) audio->setEnableBgm(switchedOn(music_));
    playSound("kSFXCheckbox");
    // The menu music is asked for after the setting has changed, so that switching music on can
    // bring it back without leaving the screen.
    playSound("kBGMMenu");
}

void ScreenSettings::switchEffects() {
    if (effects_) effects_->goToNextState();
    if (auto* audio = context().find<vl::VLAudio>()) audio->setEnableSfx(switchedOn(effects_));
    playSound("kSFXCheckbox");
}

void ScreenSettings::switchReminders() {
    if (reminders_) reminders_->goToNextState();
    const bool on = switchedOn(reminders_);
    if (auto notes = libraryService<vl::VLLocalNotifications>("VLLocalNotifications")) {
        notes->setEnableLocalNotifications(on);
        // Switching off also withdraws the reminders already scheduled, which would otherwise
        // still be registered. Switching on schedules nothing here.
        if (!on) notes->unregisterAll();
    }
    playSound("kSFXCheckbox");
}

// The shop's restore reports for itself; one already running is not started again.
void ScreenSettings::restore() {
    playSound("kSFXButton1");
    auto* shop = context().find<vl::VLShop>();
    // The button has already sounded by now, so a press during a running restore is heard but
    // starts nothing.
    if (shop == nullptr || shop->isRestoreMode()) return;
    shop->restore();
}

void ScreenSettings::back() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonOut");
    goTo(homeScreenVeskFile, 400);
}

}  // namespace pv
