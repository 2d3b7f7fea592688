// ScreenHome: the home scene's elements, buttons and hooks.
#include "pondvault/screens/ScreenHome/ScreenHome.h"

#include "pondvault/config/Constants.h"
#include "pondvault/run/RunWarmup.h"
#include "pondvault/screens/ScreenTutorial/ScreenTutorial.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLScreenContracts.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace pv {

// Builds the home menu and turns each button release into a scene change, an overlay or a call to
// a library service. The constructor loads the run's sound group along with the general one,
// create() lays out the buttons with handlers that capture this, and didShow() and willHide()
// bracket the time on screen. The home back-key listener is added on show and taken off on hide,
// and the overlay hooks do the same around an overlay. The stored firstPlay flag, which this class
// reads and does not write, decides both the interstitial and where play() leads.
ScreenHome::ScreenHome(vl::Context& context) : GameScreen(context, "ScreenHome") {
    loadSoundGroups(context, {"kGeneralSoundGroup", "kGameSoundGroup"});
}

// A missing settings file and a missing key both count as a first play, so a fresh install passes
// through the tutorial.
bool ScreenHome::firstPlay() const {
    const auto* settings = context().find<vl::VLSettingsFile>();
    return settings == nullptr || settings->readBool("firstPlay", true);
}

void ScreenHome::create(const platform::SceneEvent&) {
    const vl::ScreenGeometry s = screen();
    addBackground(3);
    // The title and subtitle are images: their art carries the lettering.
    addImage(styleSection("gameTitle"), s.centerX, s.screenTop + 62);
    addImage({{"name", "game_subtitle"}, {"imageSheet", "ScreenHome/Home-sheet.png"}, {"sheetInfo", "ScreenHome.Home-sheet"}},
             s.centerX, s.screenBottom - 20);
    // addButton may give back no button, so the result is tested before it is used; the
    // leaderboard button below gets the same test.
    if (auto more = addButton({{"id", "btMoreGames"}, {"style", 17}, {"x", s.screenRight - 62}, {"y", s.screenBottom - 106}},
                              [this] { openMoreGames(); })) {
        more->setRotation(-5);  // tilted anticlockwise
    }
    addButton({{"id", "btShop"}, {"label", "Shop"}, {"style", 16}, {"x", s.screenRight - 58}, {"y", s.screenBottom - 38}},
              [this] { openShop(); });
    addButton({{"id", "btPlay"}, {"style", 15}, {"x", s.centerX}, {"y", s.centerY + 36}}, [this] { play(); });
    addButton({{"id", "btSettings"}, {"style", 14}, {"x", s.screenLeft + 104}, {"y", s.screenBottom - 100}},
              [this] { openSettings(); });
    addButton({{"id", "btTutorial"}, {"style", 31}, {"x", s.screenLeft + 36}, {"y", s.screenBottom - 100}},
              [this] { openTutorial(); });
    auto leaderboard = addButton(
        {{"id", "btGameCenter"}, {"style", 13}, {"x", s.screenLeft + 36}, {"y", s.screenBottom - 36}},
        [this] { openLeaderboards(); });
    // Outside iOS it exists but is neither seen nor pressable.
    const auto* device = context().find<vl::VLDevices>();
    // Without a VLDevices service the platform is unknown and counts as not iOS, which hides the
    // button.
    if (leaderboard) leaderboard->setVisible(device != nullptr && device->ios);
    addButton({{"id", "btFacebook"}, {"style", 12}, {"x", s.screenLeft + 100}, {"y", s.screenBottom - 36}},
              [this] { openSocialPage(); });
}

void ScreenHome::didShow(const platform::SceneEvent&) {
    // An interstitial is asked for only when the flag reads false, so a player who has not yet
    // begun is not met with one.
    if (!firstPlay()) {
        if (auto ads = libraryService<vl::contract::Interstitials>("VLAds")) ads->showInterstitialIfNoCredits("ScreenHome");
    }
    context().get<vl::VLBackKeyListeners>().addHomeBackKeyListener();
    playSound("kBGMMenu");
    // Every way to a run leaves from here: what its first frame would read is read meanwhile.
    context().get<RunWarmup>().start();
}

void ScreenHome::willHide(const platform::SceneEvent&) {
    // A request made in didShow() may still be waiting for its ad; dropping it here keeps it from
    // appearing over the next scene.
    if (auto ads = libraryService<vl::contract::Interstitials>("VLAds")) ads->ignorePendingInterstitial();
    context().get<vl::VLBackKeyListeners>().removeHomeBackKeyListener();
}

void ScreenHome::overlayBegan(const platform::SceneEvent&) {
    context().get<vl::VLBackKeyListeners>().removeHomeBackKeyListener();
}

void ScreenHome::overlayEnded(const platform::SceneEvent&) {
    // Puts back what overlayBegan() took off, so the back key works on home again once the
    // tutorial has closed.
    context().get<vl::VLBackKeyListeners>().addHomeBackKeyListener();
}

// --- actions ---

void ScreenHome::play() {
    // The guard is taken before anything else and lasts until the method returns, so it spans the
    // scene change on each path below.
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonPlay");
    if (firstPlay()) {
        // kThenPlay tells the tutorial to go on to a run; openTutorial() shows the same screen
        // with kThenHide, which only closes it.
        const nlohmann::json params{{"callback", ScreenTutorial::kThenPlay}};
        goTo(tutorialScreenVeskFile, 400, &params);
        return;
    }
    // The way to a run passes the shop and the missions; while one of them
    // does not exist yet, the run comes the sooner.
    for (std::string_view next : {tabShopScreenVeskFile, achievementsScreenVeskFile, gameScreenVeskFile}) {
        // The first scene that exists wins and ends the search. With no shop but a missions scene,
        // for example, the loop skips the first name and goes to the second. If none of the three
        // exists, the button sounds and the player stays on home.
        if (sceneExists(next)) {
            goTo(next, 400);
            return;
        }
    }
}

void ScreenHome::openShop() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonIn");
    logEvent("ScreenShop");
    // Names the tab to open at; play() goes to the same scene without parameters and leaves the
    // choice of tab to it.
    const nlohmann::json params{{"initialTab", 3}};
    goTo(tabShopScreenVeskFile, 400, &params);
}

void ScreenHome::openSettings() {
    KeepAlive keep = keepAlive();
    playSound("kSFXButtonIn");
    logEvent("ScreenSettings");
    goTo(settingsScreenVeskFile, 400);
}

void ScreenHome::openTutorial() {
    playSound("kSFXButtonIn");
    logEvent("ScreenTutorial");
    // Home stays beneath the overlay, so the way back runs through overlayEnded() and not through
    // a new didShow().
    showOverlay(tutorialScreenVeskFile, 400, {{"callback", ScreenTutorial::kThenHide}}, false);
}

void ScreenHome::openMoreGames() {
    playSound("kSFXButtonIn");
    logEvent("moreGames");
    // The service is looked up at each press and may be absent, in which case the player gets a
    // notice instead of a button that does nothing.
    if (auto moreGames = libraryService<vl::contract::MoreGames>("VLMoreGames")) {
        moreGames->open("");
    } else {
        showNotAvailable();
    }
}

void ScreenHome::openSocialPage() {
    playSound("kSFXButtonIn");
    logEvent("facebook");
    if (auto social = libraryService<vl::contract::SocialPage>("VLFB")) {
        social->openVelmoFBPage();
    } else {
        showNotAvailable();
    }
}


}  // namespace pv
