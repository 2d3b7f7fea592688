// Entry: the twelve steps of the game's start.
#include "pondvault/Entry.h"

#include "platform/Http.h"
#include "platform/Runtime.h"
#include "platform/Url.h"
#include "platform/display/Display.h"
#include "platform/native/NativeUi.h"
#include "platform/scene/SceneManager.h"
#include "platform/vendors/AdServer.h"
#include "platform/vendors/GamesSite.h"
#include "pondvault/config/Constants.h"
#include "pondvault/config/ContentSettings.h"
#include "pondvault/config/VL.h"
#include "pondvault/config/VLConfig.h"
#include "pondvault/config/VLStyleConfig.h"
#include "pondvault/run/RunModules.h"
#include "pondvault/screens/CratesManager.h"
#include "pondvault/screens/ScreenModules.h"
#include "vlplinthlibrary/ads/VLAds.h"
#include "vlplinthlibrary/ads/VLMoreGames.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLDebug.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace pv {

namespace {

constexpr double kReminderSeconds = 604800;  // seven days

// Runs the action only when the module offers the contract. A module without it is passed over
// with no message, which is how one start step can come to nothing while the next still runs.
template <class Contract, class Action>
void ifOffers(const vl::Module& module, Action action) {
    if (auto offered = module.as<Contract>()) action(*offered);
}

// Runs the start and then stays alive to answer system events. Its results go into the context
// (EntryState, VLGlobals) rather than into return values. EntryHolder owns it, because the
// listener added last captures this object.
class Entry {
public:
    Entry(vl::Context& context, const StartOptions& options) : context_(context), options_(options) {}

    // The order carries dependencies. loadGameFiles puts the VLConfigRoot in the context, and
    // loadLib and loadConfig read their path prefixes from it. prepareReminder fills
    // localNotifications_, which listenToSystemEvents copies.
    void run() {
        loadGameFiles();
        startLibrary();
        // Through the library's loader, with its redirects and failure reports.
        loader().require("VL");
        loadConfigurationModules();
        makeLevelManagers();
        makeMissionBanner();
        startParticles();
        // This flag and the next are only recorded in EntryState; no platform call is made here.
        state().statusBarHidden = true;
        state().idleTimerDisabled = true;
        prepareReminder();
        goHome();
        listenToSystemEvents();
    }

private:
    // Dereferenced without a check: startGame must have set the EntryState before the Entry runs.
    EntryState& state() { return *context_.find<EntryState>(); }
    vl::VLRequire& loader() { return context_.get<vl::VLRequire>(); }
    // Valid only once "VLConfig" has loaded, since that module's factory is what puts the
    // VLConfigRoot in the context. Nothing before that load may call this, loadLib or loadConfig.
    const vl::ConfigVL& config() { return context_.find<vl::VLConfigRoot>()->configVL; }
    vl::Module loadLib(const std::string& name) { return loader().require(config().libPath + name); }
    vl::Module loadConfig(const std::string& name) { return loader().require(config().libConfigPath + name); }
    vl::Module global(const std::string& name) { return context_.get<vl::VLGlobals>().get(name); }
    void info(const std::string& line) { context_.get<vl::VLLogger>().info({line}); }

    // Before the library's loader exists: the registry's own loads.
    void plainLoad(const std::string& path) {
        // A failed load becomes a printed warning and the method returns normally, so the caller
        // goes on to its next load.
        vl::ModuleLoadResult result = context_.get<vl::VLModuleRegistry>().load(path);
        if (!result.ok()) context_.get<vl::VLLogger>().printLine("WARNING : Entry: " + result.error);
    }

    void loadGameFiles() {
        plainLoad("Constants");
        plainLoad("config");
        plainLoad("VLConfig");
        // A reference into the context's own root, not a copy: the switches written below are what
        // config() returns from here on.
        vl::ConfigVL& configVL = context_.find<vl::VLConfigRoot>()->configVL;
        // The test is whether a value was given, not whether it is true. An option holding false
        // therefore still overrides a configuration that says true, and an empty one leaves the
        // configuration alone.
        if (options_.debug) configVL.debug = *options_.debug;
        if (options_.debugTools) configVL.debugTools = *options_.debugTools;
        // Comes after the overrides, so whatever the logger takes from the configuration already
        // includes them.
        context_.get<vl::VLLogger>().configureFromContext();
        info("Entry: Constants, config and VLConfig loaded");
    }

    void startLibrary() {
        vl::ModuleLoadResult library = context_.get<vl::VLModuleRegistry>().load(config().libPath + "VLLibrary");
        if (!library.ok()) context_.get<vl::VLLogger>().printLine("WARNING : Entry: " + library.error);
        // The display may be null, in which case nothing is attached.
        if (options_.display != nullptr) context_.get<vl::VLDebug>().attachDisplay(*options_.display);
        info("Entry: library started");
    }

    void loadConfigurationModules() {
        // Asked for by its bare name, while the next two get the libConfigPath prefix. The
        // returned modules are not kept.
        loader().require("VLStyleConfig");
        loadConfig("VLAudioConfig");
        loadConfig("VLUpgradableItemsConfig");
    }

    // Both managers are made the same way: a module offering Constructor acts as the class, create
    // builds the instance, and the instance is bound as a global under a name without the VL
    // prefix.
    void makeLevelManagers() {
        ifOffers<vl::contract::Constructor>(loadLib("VLPlayerLevelManager"), [&](vl::contract::Constructor& make) {
            context_.get<vl::VLGlobals>().set("PlayerLevelManager", make.create(nlohmann::json::object()));
        });
        vl::Module levels = loader().require("GameLevels");
        // This class comes from the globals, not from a load here, so it has to be bound by an
        // earlier step. If it offers no Constructor, GameLevelsManager is not set.
        ifOffers<vl::contract::Constructor>(global("VLGameLevelsManager"), [&](vl::contract::Constructor& make) {
            nlohmann::json params{{"initialLevel", 1}};
            // Without JSON in GameLevels the manager gets an empty array, so the "levels" key is
            // present either way.
            params["levels"] = levels.json() ? *levels.json() : nlohmann::json::array();
            context_.get<vl::VLGlobals>().set("GameLevelsManager", make.create(params));
        });
    }

    void makeMissionBanner() {
        const vl::ScreenGeometry geometry = context_.get<vl::VLScreenDimensions>().geometry();
        // Stays false when VLAds does not offer the contract, so such a player gets the bottom
        // banner.
        bool noAds = false;
        ifOffers<vl::contract::NoAdsCredits>(global("VLAds"), [&](vl::contract::NoAdsCredits& ads) {
            noAds = ads.hasNoAdsCredits();
        });
        // From below the bottom edge; from above the top for a player without ads.
        nlohmann::json start = noAds ? nlohmann::json{geometry.centerX, geometry.screenTop - 25}
                                     : nlohmann::json{geometry.centerX + 50, geometry.screenBottom + 25};
        // With centerX 240, screenTop 0 and screenBottom 320, the banner moves from (290, 345) to
        // (290, 295), or without ads from (240, -25) to (240, 25). Two numbers in braces make a
        // JSON array, hence the [0] and [1] below.
        nlohmann::json end = noAds ? nlohmann::json{geometry.centerX, geometry.screenTop + 25}
                                   : nlohmann::json{geometry.centerX + 50, geometry.screenBottom - 25};
        // The reference point is the centre and the box is 40 high, so an offset of 25 leaves a
        // gap of 5 between box and screen edge, outside at the start and inside at the end.
        // animateOut goes back to the start point, so the banner leaves the way it came.
        nlohmann::json params{
            {"notificationX", start[0]}, {"notificationY", start[1]},
            {"boxStyle", 1},             {"boxWidth", 250},
            {"boxHeight", 40},           {"titleStyle", 59},
            {"titleXOffset", 0},         {"titleYOffset", -10},
            {"descriptionStyle", 61},    {"descriptionXOffset", 0},
            {"descriptionYOffset", 5},   {"imageXOffset", -110},
            {"imageYOffset", 0},         {"referencePoint", "center"},
            // No animation type: the banner's default, the move, fills it in.
            {"animateIn", {{"x", end[0]}, {"y", end[1]}, {"animationTime", 1000}, {"animationDelay", 0}}},
            {"animateOut", {{"x", start[0]}, {"y", start[1]}, {"animationTime", 1000}, {"animationDelay", 500}}},
        };
        // Stored before the display is built, so the parameters are there even when
        // VLAchievementsDisplay cannot be made.
        state().bannerParams = params;
        ifOffers<vl::contract::Constructor>(loadLib("VLAchievementsDisplay"), [&](vl::contract::Constructor& make) {
            // The display takes the global missions manager when none is given.
            context_.get<vl::VLGlobals>().set("AchievementsNotification", make.create(params));
        });
    }

    void startParticles() {
        vl::Module particles = loadLib("VLParticles");
        // The global is bound whatever the load gave; only the automatic update depends on the
        // module offering it.
        context_.get<vl::VLGlobals>().set("Sparkwell", particles);
        ifOffers<vl::contract::AutoUpdate>(particles, [](vl::contract::AutoUpdate& engine) { engine.startAutoUpdate(); });
    }

    void prepareReminder() {
        // Kept in a member because scheduleReminder needs it again on later system events.
        localNotifications_ = loadLib("VLLocalNotifications");
        vl::Module reminderConfig = loadConfig("VLLocalNotificationsConfig");
        // contains is false for JSON that is not an object, so the lookup below is reached only
        // when the key exists. Otherwise reminder_ stays an empty object and is still passed on.
        if (reminderConfig.json() && reminderConfig.json()->contains("BasicLocalNotification")) {
            reminder_ = (*reminderConfig.json())["BasicLocalNotification"];
        }
        scheduleReminder();
    }

    // Clears before it registers, so repeated calls replace the reminder instead of adding
    // another. The counter rises even when the module offers no notifications: a start, one
    // suspend and an exit make 3.
    void scheduleReminder() {
        ++state().reminderSteps;
        ifOffers<vl::contract::LocalNotifications>(localNotifications_, [&](vl::contract::LocalNotifications& notes) {
            notes.unregisterAll();
            notes.registerIfEnabled(reminder_, kReminderSeconds, 0, 0);
        });
    }

    // The home scene (or the scene a developer's start asks for), behind the
    // library's loading screen when the scene manager is the context's.
    void goHome() {
        const std::string home = options_.firstScene.empty() ? std::string(homeScreenVeskFile) : options_.firstScene;
        state().purgeOnSceneChange = true;
        state().currentScene = home;
        // The module is required even when there is no scene manager; in that case the method only
        // loads it and records the state.
        const bool moduleExists = static_cast<bool>(loader().require(home));
        platform::SceneManager* scenes = options_.scenes;
        const bool sceneExists = scenes != nullptr && scenes->hasScene(home);
        // Empty means neither a module nor a registered scene. runGame reads this flag to decide
        // whether to show the demos.
        state().sceneIsEmpty = !moduleExists && !sceneExists;
        if (scenes != nullptr) {
            // A blank scene takes the missing one's place, so the change below has a registered
            // target.
            if (!sceneExists) scenes->registerScene(home, [] { return std::make_shared<platform::Scene>(); });
            scenes->setPurgeOnSceneChange(true);
            bool behindLoading = false;
            // The loading screen is used only for the default home scene, and only when the
            // context's scene manager is the very object passed in the options.
            if (options_.firstScene.empty() && context_.find<platform::SceneManager>() == scenes) {
                ifOffers<vl::contract::SceneChange>(loadLib("VLLoadingScreen"), [&](vl::contract::SceneChange& loading) {
                    loading.setPurgeOnSceneChange(true);
                    loading.gotoSceneWithLoading(home);
                    behindLoading = true;
                });
            }
            // Reached when the loading screen was not wanted or does not offer SceneChange, so the
            // scene change is requested exactly once.
            if (!behindLoading) scenes->gotoScene(home);
        }
        info("Entry: home scene '" + home + "' reached" + (state().sceneIsEmpty ? " (empty)" : ""));
    }

    void listenToSystemEvents() {
        vl::Module notes = localNotifications_;
        // The callback holds a bare this, so the listener must be removed before the Entry is
        // destroyed; EntryHolder does that with the id kept here.
        listener_ = context_.runtime().events().addListener("system", [this, notes](const platform::Event& event) {
            // An event without a type reads as an empty string and matches neither branch.
            const std::string type = event.data.value("type", "");
            if (type == platform::system_event::kStart || type == platform::system_event::kResume) {
                ifOffers<vl::contract::LocalNotifications>(notes, [](vl::contract::LocalNotifications& n) { n.clearBadge(); });
            } else if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) {
                scheduleReminder();
            }
        });
    }

    vl::Context& context_;
    // A copy, because the Entry outlives the startGame call and the caller's options may be a
    // temporary.
    StartOptions options_;
    vl::Module localNotifications_;
    nlohmann::json reminder_ = nlohmann::json::object();
    platform::ListenerId listener_ = 0;

    friend struct EntryHolder;
};

// The maker's site cannot be reached from here: the desktop's stand-in
// answers at the host of the games page the build configures.
void serveMakersSiteLocally(vl::Context& context) {
    auto* ui = context.find<platform::NativeUi>();
    if (ui == nullptr) return;
    const nlohmann::json config = vl::configurationModule(context, vl::ads::VLMoreGames::kConfigName);
    // For JSON that is not an object the iterator is set to end, so the single test below covers
    // both a wrong shape and a missing key.
    const auto url = config.is_object() ? config.find("url") : config.end();
    if (url == config.end() || !url->is_string()) return;
    const std::optional<platform::Url> page = platform::parseUrl(url->get<std::string>());
    if (!page || page->host.empty()) return;
    ui->serveLocally(page->host,
                     [site = platform::vendors::GamesSite()](const std::string& asked) { return site.page(asked); });
}

// Nor can the maker's ad server: its stand-in answers at the hosts of the
// ads documents the build configures, before the library's start fetches one.
void serveAdServerLocally(vl::Context& context) {
    platform::HttpClient* http = context.http();
    if (http == nullptr) return;
    const nlohmann::json config = vl::configurationModule(context, vl::ads::VLAds::kConfigName);
    if (!config.is_object()) return;
    // Each field stands alone: a missing or unusable address is skipped and the others are still
    // served. Each handler carries its own AdServer.
    for (const char* field : {"urliOS", "urlAndroid", "urlAmazon"}) {
        const auto url = config.find(field);
        if (url == config.end() || !url->is_string()) continue;
        const std::optional<platform::Url> address = platform::parseUrl(url->get<std::string>());
        if (!address || address->host.empty()) continue;
        http->serveLocally(address->host, [server = platform::vendors::AdServer()](const platform::HttpRequest& asked) {
            return server.answer(asked);
        });
    }
}

// Keeps the entry (and its system-event listener) alive with the context.
struct EntryHolder {
    explicit EntryHolder(vl::Context&) {}
    // The body runs before the members are destroyed, so the listener is gone before the Entry it
    // points to. A holder that startGame has not filled removes nothing.
    ~EntryHolder() {
        if (entry && context) context->runtime().events().removeListener(entry->listener_);
    }
    vl::Context* context = nullptr;
    std::unique_ptr<Entry> entry;
};

}  // namespace

// Only registers factories; each body runs when its module is loaded.
void registerGameModules(vl::VLModuleRegistry& registry) {
    registry.add("Constants", [](vl::ModuleLoad&) { return vl::Module::marker("Constants"); });
    // The same shared object goes to the context and into the module, so code can reach the
    // settings either way. "VLConfig" below does likewise.
    registry.add("config", [](vl::ModuleLoad& load) {
        auto settings = std::make_shared<ContentSettings>();
        load.context.set(settings);
        return vl::Module::of(settings);
    });
    registry.add("VLConfig", [](vl::ModuleLoad& load) {
        auto root = std::make_shared<vl::VLConfigRoot>(makeVLConfig());
        load.context.set(root);
        return vl::Module::of(root);
    });
    // Loaded for its effect, the binding of the globals; the marker it returns stands only for the
    // name.
    registry.add("VL", [](vl::ModuleLoad& load) {
        bindVLGlobals(load.context);
        return vl::Module::marker("VL");
    });
    registerStyleConfig(registry);
    registerRunModules(registry);
    registerCratesManager(registry);
    registerScreenModules(registry);
}

EntryState& startGame(vl::Context& context, const StartOptions& options) {
    context.set(std::make_shared<EntryState>());
    // A copy, so the simulator switch leaves the caller's options as they were.
    vl::DeviceSystemInfo device = options.device;
    if (options.simulator) device.environment = "simulator";
    context.set(std::make_shared<vl::DeviceSystemInfo>(device));
    auto& screen = context.get<vl::VLScreenDimensions>();
    screen.setWindowPixels(options.windowPixelWidth, options.windowPixelHeight);
    if (platform::Display* display = options.display) {
        // Evaluated when the geometry is asked for, so it follows later resizes. It holds a bare
        // pointer: the display must outlive its use. Content of 480 by 320 gives the centre (240,
        // 160).
        screen.setDisplaySource([display] {
            const platform::ContentScaling& scaling = display->scaling();
            vl::DisplayValues values;
            values.contentWidth = scaling.contentWidth();
            values.contentHeight = scaling.contentHeight();
            values.contentCenterX = values.contentWidth / 2;
            values.contentCenterY = values.contentHeight / 2;
            values.screenOriginX = scaling.screenOriginX();
            values.screenOriginY = scaling.screenOriginY();
            return values;
        });
    }

    vl::VLModuleRegistry& registry = context.get<vl::VLModuleRegistry>();
    registry.addDefaults([](vl::VLModuleRegistry& defaults) {
        vl::registerLibraryModules(defaults, "vlplinthlibrary.");
        registerGameModules(defaults);
    });

    // Before run(), so goHome finds these scenes already registered.
    if (options.scenes != nullptr) registerScreens(context, *options.scenes);

    // The context owns the holder, which keeps the Entry alive after this function returns.
    auto& holder = context.get<EntryHolder>();
    holder.context = &context;
    holder.entry = std::make_unique<Entry>(context, options);
    serveAdServerLocally(context);
    holder.entry->run();
    serveMakersSiteLocally(context);
    // The state belongs to the context, so the reference must not be used after the context lets
    // it go.
    return *context.find<EntryState>();
}

}  // namespace pv
