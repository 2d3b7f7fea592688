// VLMain: the legacy and the newer start-up sequences.
#include "vlplinthlibrary/core/VLMain.h"

#include "platform/display/Display.h"

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDebug.h"
#include "vlplinthlibrary/core/VLDevices.h"
#include "vlplinthlibrary/core/VLErrorAnalytics.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLNonPreemptionManager.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLTimer.h"

namespace vl {

namespace {

// Runs the library's two start-up sequences, both built on loading modules by name and calling the
// contracts they offer. The legacy start does its work in one go and leaves a system listener
// behind. The newer one loads the core, puts up a loading content and registers a first task with
// a task manager; each frame steps that manager, and the first task registers the rest. One of
// those creates the game instance, and the manager's callback then starts the game. The destructor
// removes the listeners still registered, as their callbacks may use this object.
constexpr double kAdsWaitMs = 3000;
constexpr double kAdsWaitOnSimulatorMs = 500;

// Runs `action` only if the module offers the contract. A module that failed to load is passed
// over the same way, which lets the sequences go on without a check at each step.
template <class Contract, class Action>
void ifOffers(const Module& module, Action action) {
    if (auto offered = module.as<Contract>()) action(*offered);
}

bool isSystemEvent(const nlohmann::json& event, std::string_view type) {
    // The object test comes first because `value` throws on JSON that is not an object.
    return event.is_object() && event.value("type", "") == type;
}

// The body is stored, not run. A lambda coroutine reads its captures from the closure kept here,
// so the params must live until the coroutine has finished.
std::shared_ptr<TaskParams> makeTask(std::string name, std::function<TaskCoroutine()> body) {
    auto params = std::make_shared<TaskParams>();
    params->name = std::move(name);
    params->task = std::move(body);
    return params;
}

}  // namespace

VLMain::VLMain(Context& context) : context_(context) {}

VLMain::~VLMain() {
    platform::Runtime& runtime = context_.runtime();
    for (platform::ListenerId id : {legacySystemListener_, systemListener_}) {
        // Zero means not registered. The frame listener's id is already back to zero if the
        // start-up ran to its end.
        if (id) runtime.events().removeListener(id);
    }
    if (frameListener_) runtime.removeEnterFrameListener(frameListener_);
}

std::string VLMain::libPath() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root ? root->configVL.libPath : "vlplinthlibrary.";
}

std::string VLMain::libConfigPath() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root ? root->configVL.libConfigPath : "VLConfig.";
}

bool VLMain::debugBuild() const {
    const auto* root = context_.find<VLConfigRoot>();
    return root != nullptr && root->configVL.debug;
}

bool VLMain::debugTools() const {
    const auto* root = context_.find<VLConfigRoot>();
    // `root` may be null; debugBuild() is false in that case, so the right-hand side is not
    // reached.
    return debugBuild() && root->configVL.debugTools;
}

// Names may hold folders of their own: with the default path,
// "VLContents.VLContentLoading.VLContentLoading" is looked up as
// "vlplinthlibrary.VLContents.VLContentLoading.VLContentLoading".
Module VLMain::loadLib(const std::string& name) { return context_.get<VLRequire>().require(libPath() + name); }

Module VLMain::loadBound(const std::string& global, const std::string& name) {
    Module module = loadLib(name);
    // The global is set whatever the load gave, so after a failed load it holds an empty module.
    context_.get<VLGlobals>().set(global, module);
    return module;
}

// --- shared sequences ------------------------------------------------------

void VLMain::requireCore() {
    // The error front comes first, before the library's loader is in place.
    const std::string errorFront = libPath() + "VLErrorAnalytics";
    // Asking the registry directly gives a result that can be tested. If the load fails, init is
    // skipped and the rest of the core is still loaded.
    ModuleLoadResult front = context_.get<VLModuleRegistry>().load(errorFront);
    if (front.ok()) {
        if (debugBuild()) context_.get<VLLogger>().info({"VLRequire: loaded '" + errorFront + "'"});
        ifOffers<contract::Init>(front.module, [](contract::Init& module) { module.init(); });
    }
    loadLib("VLRequire");
    // VLDevices has to be loaded before replacePlinthFunctions and the ads task, which look it up
    // in the context.
    for (const char* name : {"VLUtil", "VLString", "VLTable", "VLScreenDimensions", "VLDevices", "VLTimer"}) {
        loadLib(name);
    }
}

void VLMain::requireAnalytics() {
    Module analytics = loadLib("VLAnalytics");
    loadLib("VLOmniata");
    loadLib("VLNatives.VLFacebookAppEvents");
    // Hits are collected only once the other two modules have been loaded, and the install is
    // registered after that.
    ifOffers<contract::HitCollection>(analytics, [](contract::HitCollection& module) { module.initCollectingHits(); });
    ifOffers<contract::InstallRegistration>(loadLib("VLRegister"),
                                            [](contract::InstallRegistration& module) { module.registerInstall(); });
}

void VLMain::replacePlinthFunctions() {
    ifOffers<contract::NativeReplacement>(loadLib("VLActivityIndicator"),
                                          [](contract::NativeReplacement& module) { module.replaceNative(); });
    const auto* device = context_.find<VLDevices>();
    // Without a VLDevices in the context, the platform counts as not winphone and the bitmap text
    // is left alone.
    if (device != nullptr && device->winphone) {
        ifOffers<contract::NativeReplacement>(loadLib("VLBitmapText"),
                                              [](contract::NativeReplacement& module) { module.replaceNative(); });
    }
}

void VLMain::requireLegacy() {
    VLGlobals& globals = context_.get<VLGlobals>();
    requireCore();
    loadLib("VLLoadingScreen");
    loadBound("VLStyle", "VLStyle");
    loadBound("VLTimer", "VLTimer");
    loadBound("VLTransition", "VLTransition");
    loadBound("VLTransitionImproved", "VLTransitionImproved");
    loadBound("VLUI", "VLUI");
    requireAnalytics();
    // One module under two globals: loadBound sets "VLSettings", and its result is also set as
    // "VLSettingsFile". VLProducts gets a second name the same way below.
    globals.set("VLSettingsFile", loadBound("VLSettings", "VLSettingsFile"));
    loadBound("VLStateMachine", "VLStateMachine");
    loadBound("VLCache", "VLCache");
    loadBound("VLDebug", "VLDebug");
    loadBound("VLBackKeyListeners", "VLBackKeyListeners");
    loadBound("VLNotification", "VLNotification");
    loadBound("VLLocalNotifications", "VLLocalNotifications");
    loadBound("VLTableToFile", "VLTableToFile");
    ifOffers<contract::Init>(loadLib("VLVersion"), [](contract::Init& module) { module.init(); });
    replacePlinthFunctions();
    loadBound("VLLogger", "VLLogger");
    loadBound("VLRating", "VLRating");
    loadBound("VLMoreGames", "VLMoreGames");
    ifOffers<contract::Init>(loadBound("VLAds", "VLAds"), [](contract::Init& module) { module.init(); });
    loadBound("VLAudio", "VLAudio");
    loadBound("VLCredits", "VLCredits");
    globals.set("VLProductManager", loadBound("VLProducts", "VLProducts"));
    loadBound("VLShop", "VLShop");
}

void VLMain::legacyStart() {
    requireLegacy();
    // Remote tags: what this fetch brings takes effect at a later start.
    ifOffers<contract::RemoteTags>(loadLib("VLTagsManager"), [](contract::RemoteTags& tags) {
        // Applying comes before fetching, so it works with what is already there. The newer start
        // does it the other way round and waits for the fetch.
        tags.apply();
        tags.fetch({});
    });
    // The blocked-version screen does not stop the start.
    ifOffers<contract::VersionGate>(loadLib("VLVersionChecker"), [](contract::VersionGate& gate) {
        if (!gate.validateAppVersion()) gate.showBlockedVersionPopup({});
    });
    if (debugTools()) context_.get<VLDebug>().setEnabled(true);
    Module omniata = loadLib("VLOmniata");
    // The listener holds its own copy of the module rather than `this`. One id is kept for the
    // destructor, so this sequence is meant to run once per VLMain.
    legacySystemListener_ = context_.runtime().events().addListener("system", [omniata](const platform::Event& event) {
        if (isSystemEvent(event.data, platform::system_event::kStart) ||
            isSystemEvent(event.data, platform::system_event::kResume)) {
            ifOffers<contract::LoadTracker>(omniata, [](contract::LoadTracker& tracker) { tracker.trackLoad(); });
        }
    });
}

// --- newer start -----------------------------------------------------------

void VLMain::main(const nlohmann::json* launchArgs) {
    // "VLConfig" is required by its bare name, without the library path, and ahead of the core.
    context_.get<VLRequire>().require("VLConfig");
    requireCore();
    requireAnalytics();
    replacePlinthFunctions();
    // The status bar is hidden by the window itself on this platform.
    if (launchArgs != nullptr && launchArgs->is_object()) {
        auto notification = launchArgs->find("notification");
        // A launch notification such as {"name": "gift", "id": 7} is dispatched as an event named
        // "gift" with the whole object as its data. One without a text name is ignored.
        if (notification != launchArgs->end() && notification->is_object() && notification->contains("name") &&
            (*notification)["name"].is_string()) {
            context_.runtime().events().dispatch((*notification)["name"].get<std::string>(), *notification);
        }
    }
    systemListener_ = context_.runtime().events().addListener("system", [this](const platform::Event& event) {
        system(event.data);
    });
    startLoading();
}

void VLMain::startLoading() {
    Module configModule = context_.get<VLRequire>().require(libConfigPath() + "VLLoadingConfig");
    const nlohmann::json* given = configModule.json();
    if (given == nullptr || !given->is_object()) throw Error("VLLoadingConfig missing or is not a table");
    // A copy, because the fields set below must not change the table held by the loaded module.
    nlohmann::json config = *given;
    // VLMain sets `loadingTime` itself, so a configured value would be lost without notice; the
    // error makes that visible.
    if (config.contains("loadingTime")) throw Error("VLLoadingConfig must not have a loadingTime field");
    if (config.contains("callback")) throw Error("VLLoadingConfig.callback is never called with VLMain");
    config["loadingTime"] = false;
    // The extra content is loaded by the "Start Loading" task below, which can yield while doing
    // it.
    config["dontLoadExtraContent"] = true;

    ifOffers<contract::LoadingContentFactory>(loadLib("VLContents.VLContentLoading.VLContentLoading"),
                                              [&](contract::LoadingContentFactory& factory) {
                                                  // Stays null when the module is missing or offers no
                                                  // factory, so later uses test it first.
                                                  loadingContent_ = factory.push(config);
                                              });

    taskManager_ = VLNonPreemptionManager::create(context_, {[this] {
        // The frame listener goes before the game starts, and its id is cleared so that the
        // destructor does not remove it again.
        context_.runtime().removeEnterFrameListener(frameListener_);
        frameListener_ = 0;
        // The manager is released after its step returns (enterFrame).
        startGame();
    }});
    frameListener_ = context_.runtime().addEnterFrameListener([this](const platform::FrameInfo&) { enterFrame(); });

    // The list is shared because the task that reads it runs in later frames, after this method
    // has returned. Its tasks stay unregistered until the loading content has been started.
    auto remaining = std::make_shared<std::vector<std::shared_ptr<TaskParams>>>();
    remaining->push_back(makeTask("VLAds", [this]() -> TaskCoroutine {
        ifOffers<contract::Init>(loadLib("VLAds"), [](contract::Init& ads) { ads.init(); });
        const auto* device = context_.find<VLDevices>();
        // The condition covers both tests, so an unknown device gets the full 3000 ms and a known
        // simulator 500 ms.
        const double delay = device != nullptr && device->simulator ? kAdsWaitOnSimulatorMs : kAdsWaitMs;
        WaitForCallback wait = co_await VLNonPreemptionManager::createWaitForCallback();
        // The timer's callback resumes this task through its copy of `wait`. The task sleeps at
        // the yield below without holding up the frames.
        context_.get<VLTimer>().performWithDelay(delay, [wait](const TimerFiring&) { wait.resume(); }, false);
        co_await wait.yield();
    }));
    remaining->push_back(makeTask("TagsManager", [this]() -> TaskCoroutine {
        Module tags;
        // `tags` is filled by reference; that works because it lives in this suspended coroutine
        // until the load is done.
        co_await VLNonPreemptionManager::runOutsideCoroutine([&] { tags = loadLib("VLTagsManager"); });
        if (auto remoteTags = tags.as<contract::RemoteTags>()) {
            WaitForCallback wait = co_await VLNonPreemptionManager::createWaitForCallback();
            remoteTags->fetch([wait](const nlohmann::json& results) { wait.resume(results); });
            // The value passed to `resume` comes out of this yield, so apply runs after the fetch
            // has answered and both results can be logged together.
            nlohmann::json fetchResults = co_await wait.yield();
            nlohmann::json applyResults = remoteTags->apply();
            remoteTags->logFetchApplyAnalytics(fetchResults, applyResults);
        }
        co_await VLNonPreemptionManager::checkPreemption();
        co_await VLNonPreemptionManager::runOutsideCoroutine([&] { loadLib("VLShop"); });
        // A missing version checker counts as a pass. For a blocked version the task sleeps until
        // the popup calls back, so no game instance is made before then, unlike in the legacy
        // start.
        if (auto gate = loadLib("VLVersionChecker").as<contract::VersionGate>(); gate && !gate->validateAppVersion()) {
            WaitForCallback wait = co_await VLNonPreemptionManager::createWaitForCallback();
            gate->showBlockedVersionPopup([wait] { wait.resume(); });
            co_await wait.yield();
        }
        // Must happen within the tasks: startGame finds nothing to start if gameMain_ has not been
        // set by then.
        createGameInstance();
        co_await VLNonPreemptionManager::checkPreemption();
    }));
    if (debugTools()) {
        remaining->push_back(makeTask("VLDebug", [this]() -> TaskCoroutine {
            context_.get<VLDebug>().setEnabled(true);
            co_return;
        }));
    }

    taskManager_->registerTask(makeTask("Start Loading", [this, remaining]() -> TaskCoroutine {
        if (loadingContent_) co_await loadingContent_->loadExtraContentWithYield();
        else co_await VLNonPreemptionManager::checkPreemption();
        co_await VLNonPreemptionManager::checkPreemption();
        if (loadingContent_) loadingContent_->start();
        co_await VLNonPreemptionManager::checkPreemption();
        ifOffers<contract::Init>(loadLib("VLVersion"), [](contract::Init& version) { version.init(); });
        co_await VLNonPreemptionManager::checkPreemption();
        ifOffers<contract::LoadTracker>(loadLib("VLOmniata"), [](contract::LoadTracker& tracker) { tracker.trackLoad(); });
        // Registered while this task is still running, so the manager has the further work before
        // its first task ends.
        for (auto& task : *remaining) taskManager_->registerTask(task);
        remaining->clear();
    }));
}

void VLMain::enterFrame() {
    // Null before startLoading and again once the game has started.
    if (!taskManager_) return;
    // The local pointer keeps the manager alive through its own step, whatever happens to the
    // member meanwhile.
    std::shared_ptr<VLNonPreemptionManager> manager = taskManager_;
    manager->step();
    // startGame sets the flag from within the step above; only now, with the step over, can the
    // manager be let go. startingUp() turns false here.
    if (gameStarted_) taskManager_.reset();
}

void VLMain::createGameInstance() {
    std::shared_ptr<platform::Group> group = platform::Group::create();
    if (auto* display = context_.find<platform::Display>()) {
        display->stage().insert(group);
        // The loading content is popped only in startGame, so the game's group goes behind what is
        // already on the stage.
        display->stage().toBack(group.get());
    }
    // Null if "GameMain" is missing or does not offer the contract; startGame reports that case.
    gameMain_ = context_.get<VLRequire>().require("GameMain").as<contract::GameMain>();
    gameDisplayGroup_ = group;
    if (gameMain_) gameMain_->createInstance(group);
}

void VLMain::startGame() {
    if (loadingContent_) loadingContent_->popFromStack();
    loadingContent_.reset();
    // Set before start() and also without a game, since enterFrame relies on it to release the
    // manager.
    gameStarted_ = true;
    if (gameMain_) {
        gameMain_->start();
    } else {
        sendErrorMessage(context_, "VLMain: the start-up ended without a GameMain instance; nothing to start");
    }
}

void VLMain::system(const nlohmann::json& event) {
    // Events before createGameInstance are dropped. From then on suspend and resume reach the
    // game, even if start() has not run yet.
    if (!gameMain_) return;
    if (isSystemEvent(event, platform::system_event::kSuspend)) {
        gameMain_->applicationSuspend(event);
    } else if (isSystemEvent(event, platform::system_event::kResume)) {
        // A resume counts as a new load and is tracked before the game hears of it. The first load
        // was tracked by the "Start Loading" task.
        ifOffers<contract::LoadTracker>(loadLib("VLOmniata"), [](contract::LoadTracker& tracker) { tracker.trackLoad(); });
        gameMain_->applicationResume(event);
    }
}

}  // namespace vl
