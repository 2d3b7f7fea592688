// GameScreen: the screens' shared elements, sounds, scene changes, back key
// and listeners.
#include "pondvault/screens/GameScreen.h"

#include <algorithm>
#include <exception>

#include "platform/audio/Audio.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/progression/VLGameNetwork.h"

namespace pv {

// Handlers and the back key action may refer to this screen, so both are taken off the shared
// services before it goes. The services are looked up with find, which lets the destructor finish
// when one of them is absent.
GameScreen::~GameScreen() {
    stopListening();
    if (backKey_) {
        if (auto* chain = context_.find<vl::VLBackKeyListeners>()) chain->removeBackKeyListener(backKey_);
    }
}

// Called from the catch in contained. The owner's name in the line tells which screen lost the
// element.
void ScreenElements::reportUnbuilt(const char* what, const std::exception& error) const {
    context_.get<vl::VLLogger>().printLine(std::string("WARNING : ") + owner_ + " : " + what + " - " + error.what());
}

namespace {

// Passes null through untouched, so an element that contained could not build never reaches the
// parent and the caller gets null back.
template <class Object>
std::shared_ptr<Object> placed(std::shared_ptr<Object> object, platform::Group& parent) {
    if (object) parent.insert(object);
    return object;
}

}  // namespace

std::string inResources(std::string_view assetPath) {
    // At most one prefix is removed, and only at the very start: "assets/ScreenBuffs/" becomes
    // "ScreenBuffs/", while a path with "assets/" further in stays as it is.
    for (std::string_view prefix : {std::string_view("assets/"), std::string_view("assets.")}) {
        if (assetPath.substr(0, prefix.size()) == prefix) return std::string(assetPath.substr(prefix.size()));
    }
    return std::string(assetPath);
}

// Works on its own copy, so the caller's data record keeps its paths.
nlohmann::json imageInResources(nlohmann::json image) {
    if (!image.is_object()) return image;
    for (const char* field : {"imageSheet", "sheetInfo", "name"}) {
        // A field holding something other than a string, such as a sheet description given as an
        // object, is left alone.
        if (image.contains(field) && image[field].is_string()) image[field] = inResources(image[field].get<std::string>());
    }
    return image;
}

// --- elements ---

std::shared_ptr<platform::DisplayObject> ScreenElements::background(int styleId, platform::Group& parent, Fit fit) {
    const vl::ScreenGeometry screen = vl::currentScreenGeometry(context_);
    auto made = contained("background", [&] {
        nlohmann::json params{{"style", styleId}};
        // A coloured background covers the whole visible area, wide screens included.
        if (fit == Fit::fullScreen) params.update({{"width", screen.screenWidth}, {"height", screen.screenHeight}});
        return style().newBackground(params);
    });
    // Placed in the centre of the visible screen, so whatever a scaled background has too much of
    // is spread over both sides.
    if (made) made->setPosition(screen.centerX, screen.centerY);
    placed(made, parent);
    // Styles are drawn for the 480 by 320 screen: wider screens stretch them to cover.
    if (made && fit == Fit::cover && made->contentWidth() > 0 && made->contentHeight() > 0) {
        // The larger ratio wins, so both directions are covered and the shape is kept. On a 568 by
        // 320 screen a 480 by 320 background gets max(1.183, 1) = 1.183 and becomes about 379
        // high, with the extra height falling outside the screen.
        const double cover = std::max(screen.screenWidth / made->contentWidth(),
                                      screen.screenHeight / made->contentHeight());
        // A background already larger than the screen keeps its size; it is never shrunk.
        if (cover > 1) made->setScale(cover, cover);
    }
    return made;
}

std::shared_ptr<platform::DisplayObject> ScreenElements::text(int styleId, const nlohmann::json& label, double x,
                                                              double y, platform::Group& parent, double anchorX,
                                                              double anchorY, std::optional<double> width) {
    auto made = contained("text", [&] {
        vl::StyledTextParams params;
        params.style = styleId;
        params.label = label;
        params.x = x, params.y = y;
        params.anchorX = anchorX, params.anchorY = anchorY;
        params.width = width;
        return style().newText(params);
    });
    return placed(made, parent);
}

std::shared_ptr<platform::Group> ScreenElements::button(nlohmann::json params, std::function<void()> onRelease,
                                                        platform::Group& parent) {
    auto made = contained("button", [&] {
        vl::ButtonHandlers handlers;
        handlers.onRelease = [onRelease = std::move(onRelease)](const platform::TouchEvent&) {
            // An empty action is allowed: calling an empty std::function would throw, so a button
            // without one simply does nothing on release.
            if (onRelease) onRelease();
        };
        return style().newButton(params, handlers);
    });
    return placed(made, parent);
}

std::shared_ptr<platform::DisplayObject> ScreenElements::image(const nlohmann::json& imageParams, double x, double y,
                                                               platform::Group& parent) {
    // The record is parsed inside contained as well, so an exception from a malformed record is
    // reported like a missing frame.
    auto made = contained("image", [&] { return style().newImage(vl::ImageParams::fromJson(imageInResources(imageParams))); });
    if (made) made->setPosition(x, y);
    return placed(made, parent);
}

std::shared_ptr<vl::VLLabelled> ScreenElements::holder(int styleId, const nlohmann::json& label, double x, double y,
                                                       platform::Group& parent) {
    auto made = contained("holder", [&] {
        nlohmann::json params{{"style", styleId}, {"label", label}};
        return style().newHolder(params);
    });
    // The parameters carry no position, so the holder is moved once it exists; box does the same.
    if (made) made->setPosition(x, y);
    return placed(made, parent);
}

std::shared_ptr<vl::VLBox> ScreenElements::box(int styleId, double width, double height, double x, double y,
                                               platform::Group& parent) {
    auto made = contained("box", [&] {
        nlohmann::json params{{"style", styleId}, {"width", width}, {"height", height}};
        return style().newBox(params);
    });
    if (made) made->setPosition(x, y);
    return placed(made, parent);
}

std::shared_ptr<platform::Group> ScreenElements::stateButton(nlohmann::json params,
                                                             const std::vector<vl::ButtonHandlers>& handlers,
                                                             platform::Group& parent) {
    // Nothing moves the button afterwards, so any position has to come in with the parameters.
    auto made = contained("state button", [&] { return style().newStateButton(params, handlers); });
    return placed(made, parent);
}

// Answers a copy, so changing the result does not alter the style sheet.
nlohmann::json ScreenElements::styleSection(const std::string& section) const {
    const nlohmann::json* sheet = context_.get<vl::VLGlobals>().get("configVLStyle").json();
    // The section must be known to exist before the lookup below, because operator[] on a const
    // json object does not allow a missing key.
    if (sheet == nullptr || !sheet->is_object() || !sheet->contains(section)) return nullptr;
    return (*sheet)[section];
}

// --- sound and analytics ---

// Music that already plays on one of its channels goes on rather than
// failing to start a second time (the menus share one tune).
void GameScreen::playSound(std::string_view name, double pitch) {
    auto* audio = context_.find<vl::VLAudio>();
    if (audio == nullptr) return;
    vl::SoundRef sound = audio->sound(name);
    // Only background sounds are checked for already playing; a sound effect may be started again
    // over itself.
    if (sound && sound->isBackground) {
        const auto* device = context_.find<platform::Audio>();
        // Channels are numbered from 1, so the last one equals the count.
        for (int channel = 1; channel <= platform::Audio::kChannelCount; ++channel) {
            // Owning a channel is not enough: music that has stopped may still be listed as its
            // owner and must be able to start again. When music does go on, the new pitch is not
            // applied to it.
            if (device && audio->channelOwner(channel) == sound && device->isChannelPlaying(channel)) return;
        }
    }
    audio->playSound(sound, 1, pitch);
}

void GameScreen::stopSound(std::string_view name) {
    auto* audio = context_.find<vl::VLAudio>();
    if (audio == nullptr) return;
    // A name the sound player does not know is ignored.
    if (auto sound = audio->sound(name)) audio->stopSound(sound);
}

void GameScreen::stopSoundGroup(std::string_view name) {
    auto* audio = context_.find<vl::VLAudio>();
    if (audio == nullptr) return;
    if (auto group = audio->group(name)) audio->stopGroup(group);
}

// Static and given its context, so sounds can be loaded without a screen at hand. Unknown groups
// are skipped and the others still load.
void GameScreen::loadSoundGroups(vl::Context& context, std::initializer_list<std::string_view> groups) {
    auto* audio = context.find<vl::VLAudio>();
    if (audio == nullptr) return;
    for (std::string_view name : groups) {
        if (auto group = audio->group(name)) audio->loadSoundGroup(group);
    }
}

void GameScreen::logEvent(const std::string& name) {
    if (auto* analytics = context_.find<vl::VLAnalytics>()) analytics->logEvent(name);
}

// --- scenes ---

bool GameScreen::sceneExists(std::string_view scene) const {
    return manager() != nullptr && manager()->hasScene(std::string(scene));
}

bool GameScreen::canReach(std::string_view scene) {
    // Without a manager there is nowhere to go, and this case answers false without an alert.
    if (manager() == nullptr) return false;
    if (sceneExists(scene)) return true;
    showNotAvailable();
    return false;
}

// A false answer can come from canReach or from the manager itself, so it does not always mean
// that an alert was shown.
bool GameScreen::goTo(std::string_view scene, double time, const nlohmann::json* params, const std::string& effect) {
    if (!canReach(scene)) return false;
    platform::SceneOptions options;
    options.effect = effect;
    options.time = time;
    // Hands on the caller's pointer, not a copy; null means no parameters.
    options.params = params;
    return manager()->gotoScene(std::string(scene), options);
}

bool GameScreen::showOverlay(std::string_view overlay, double time, const nlohmann::json& params, bool modal,
                             const std::string& effect) {
    if (!canReach(overlay)) return false;
    platform::OverlayOptions options;
    options.effect = effect;
    options.time = time;
    options.isModal = modal;
    options.params = &params;
    return manager()->showOverlay(std::string(overlay), options);
}

void GameScreen::closeOverlay() {
    // The lock comes before the hiding, as the overlay stays visible during its fade and a second
    // tap could otherwise trigger its buttons again.
    if (view()) context_.get<vl::VLTouchLocker>().lockLocalTouch(*view(), 4);
    if (manager() != nullptr) manager()->hideOverlay("crossFade", 500);
}

void GameScreen::showNotAvailable() {
    if (auto* alerts = context_.find<platform::Alerts>()) alerts->show(kNotAvailableTitle, kNotAvailableMessage, {"OK"});
}

void GameScreen::openLeaderboards() {
    playSound("kSFXButtonIn");
    logEvent("gameCenter");
    // The sound and the event come first, so a tap is heard and counted even where no game network
    // can be loaded.
    if (auto network = libraryService<vl::VLGameNetwork>("VLGameNetwork")) network->showLeaderboard();
}

// --- the back key ---

void GameScreen::makeOnlyBackKeyListener(std::function<void()> action) {
    // The handle is kept because the destructor needs it to remove this listener.
    backKey_ = vl::makeBackKeyListener(std::move(action));
    context_.get<vl::VLBackKeyListeners>().addBackKeyListener(backKey_);
}

void GameScreen::clearBackKeyChain() {
    context_.get<vl::VLBackKeyListeners>().removeBackKeyListener();
    // With the handle gone, the destructor has nothing left to remove from the chain.
    backKey_.reset();
}

// --- notifications ---

void GameScreen::listen(std::string_view name, std::function<void(const nlohmann::json&)> handler) {
    // The token is the only way back to the registration, so it is stored for stopListening. The
    // wrapper hides the notification center from the handler, which gets just the posted data.
    tokens_.push_back(context_.get<vl::VLNotification>().registerListener(
        name, [handler = std::move(handler)](vl::VLNotification&, const nlohmann::json& info) { handler(info); }));
}

void GameScreen::stopListening() {
    if (auto* center = context_.find<vl::VLNotification>()) {
        for (const vl::NotificationToken& token : tokens_) center->deregister(token);
    }
    // Clearing the tokens makes a repeated call harmless, which matters because the destructor
    // calls this again after a screen has already stopped listening.
    tokens_.clear();
}

RunResults RunResults::from(const nlohmann::json& params) {
    // Reads one number leniently: parameters that are not an object, a missing name or a
    // non-number such as the text "12" all give 0.
    auto whole = [&params](const char* name) -> long {
        if (!params.is_object() || !params.contains(name) || !params[name].is_number()) return 0;
        // Read as a double so that whole and fractional numbers are both accepted; the fraction is
        // cut off, so 12.9 gives 12.
        return static_cast<long>(params[name].get<double>());
    };
    // The values fill the struct by position, so they must follow the order of its fields. All
    // four are long, and a swap would compile unnoticed.
    return {whole("score"), whole("highScore"), whole("coins"), whole("tokens")};
}

}  // namespace pv
