// VLProgressionModules: factories of the progression modules.
#include "vlplinthlibrary/progression/VLProgressionModules.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLModuleFactories.h"
#include "vlplinthlibrary/progression/DummyCloudSave.h"
#include "vlplinthlibrary/progression/GoogleGameNetworkCloudSave.h"
#include "vlplinthlibrary/progression/VLAchievementsDisplay.h"
#include "vlplinthlibrary/progression/VLAchievementsManager.h"
#include "vlplinthlibrary/progression/VLAchievementsReporter.h"
#include "vlplinthlibrary/progression/VLGameLevelsManager.h"
#include "vlplinthlibrary/progression/VLGameLivesManager.h"
#include "vlplinthlibrary/progression/VLGameNetwork.h"
#include "vlplinthlibrary/progression/VLHighScoresManager.h"
#include "vlplinthlibrary/progression/VLPlayerLevelManager.h"
#include "vlplinthlibrary/progression/VLProgressionRecords.h"
#include "vlplinthlibrary/progression/VLScoreNormalizer.h"
#include "vlplinthlibrary/progression/VLTrialsManager.h"
#include "vlplinthlibrary/progression/VLiCloud.h"

namespace vl {

namespace {

// A class module whose `new(params)` is `make`.
struct ConstructorFunction : contract::Constructor {
    explicit ConstructorFunction(std::function<Module(const nlohmann::json&)> make) : make_(std::move(make)) {}
    Module create(const nlohmann::json& params) override { return make_(params); }
    std::function<Module(const nlohmann::json&)> make_;
};

// Loading such a module builds no T yet: `make` runs when create is called, and once per call.
Module classModule(const std::string& name, std::function<Module(const nlohmann::json&)> make) {
    auto constructor = std::make_shared<ConstructorFunction>(std::move(make));
    return Module::marker(name).with<contract::Constructor>(constructor);
}

using nlohmann::json;

// A freshly constructed params struct supplies the fallbacks, so the defaults stay defined in the
// struct alone. The other converters below follow the same pattern.
VLGameLivesParams livesParams(const json& params) {
    VLGameLivesParams lives;
    lives.lives = numberOr(params, "lives", lives.lives);
    lives.maxLives = numberOr(params, "maxLives", lives.maxLives);
    lives.minLives = numberOr(params, "minLives", lives.minLives);
    return lives;
}

VLGameLevelsParams levelsParams(const json& params) {
    VLGameLevelsParams levels;
    // The type is checked before the read because get<std::string>() throws on a JSON value of
    // another type.
    if (fieldOf(params, "key").is_string()) levels.key = params["key"].get<std::string>();
    if (fieldOf(params, "saveFilename").is_string()) levels.saveFilename = params["saveFilename"].get<std::string>();
    levels.initialLevel = static_cast<int>(numberOr(params, "initialLevel", levels.initialLevel));
    if (fieldOf(params, "levels").is_array()) levels.levels = params["levels"];
    return levels;
}

VLPlayerLevelParams playerLevelParams(const json& params) {
    VLPlayerLevelParams level;
    if (fieldOf(params, "key").is_string()) level.key = params["key"].get<std::string>();
    // The cast drops any fraction, so 2.7 becomes level 2.
    level.initialLevel = static_cast<int>(numberOr(params, "initialLevel", level.initialLevel));
    level.minLevel = static_cast<int>(numberOr(params, "minLevel", level.minLevel));
    // Has no numeric fallback: without a number the optional stays empty, which
    // VLPlayerLevelManager takes as no limit.
    if (fieldOf(params, "maxLevel").is_number()) level.maxLevel = params["maxLevel"].get<int>();
    level.initialExperience = numberOr(params, "initialExperience", level.initialExperience);
    level.initialExperienceToLevelUp = numberOr(params, "initialExperienceToLevelUp", level.initialExperienceToLevelUp);
    // Nested records are completed field by field.
    const json& progression = fieldOf(params, "experienceProgression");
    // Type and params are replaced independently, but params is replaced as a whole. Giving just
    // params {base: 1.5} keeps the geometric type, while params {ceiling: 5000} drops the default
    // base from the record and leaves nextGap to use its own fallback of 1.32.
    if (progression.is_object()) {
        if (progression.contains("type")) level.experienceProgression["type"] = progression["type"];
        if (fieldOf(progression, "params").is_object()) level.experienceProgression["params"] = progression["params"];
    }
    return level;
}

VLTrialsParams trialsParams(const json& params) {
    VLTrialsParams trials;
    if (fieldOf(params, "key").is_string()) trials.key = params["key"].get<std::string>();
    if (fieldOf(params, "trialsCredit").is_string()) trials.trialsCredit = params["trialsCredit"].get<std::string>();
    trials.trialsForUpdate = numberOr(params, "trialsForUpdate", trials.trialsForUpdate);
    trials.maxTrials = numberOr(params, "maxTrials", trials.maxTrials);
    trials.minTrials = numberOr(params, "minTrials", trials.minTrials);
    trials.updateTime = numberOr(params, "updateTime", trials.updateTime);
    return trials;
}

// An empty result keeps "not given" distinct from an explicit 0.
std::optional<double> optionalNumber(const json& record, const char* key) {
    const json& value = fieldOf(record, key);
    return value.is_number() ? std::optional<double>(value.get<double>()) : std::nullopt;
}

VLAchievementsAnimation animationParams(const json& record) {
    VLAchievementsAnimation animation;
    // Without a number the struct's own animationType stays, whereas the times and coordinates
    // below become empty.
    if (fieldOf(record, "animationType").is_number()) animation.animationType = record["animationType"].get<int>();
    animation.animationTime = optionalNumber(record, "animationTime");
    animation.animationDelay = optionalNumber(record, "animationDelay");
    animation.x = optionalNumber(record, "x");
    animation.y = optionalNumber(record, "y");
    return animation;
}

// "center", "topLeft", ... as a reference point.
std::optional<ReferencePoint> referencePointNamed(const json& name) {
    // Built on the first call and reused afterwards. The lookup is case-sensitive: "topLeft" is
    // found, "TopLeft" is not.
    static const std::map<std::string, ReferencePoint> names = {
        {"center", ReferencePoint::Center},           {"topCenter", ReferencePoint::TopCenter},
        {"bottomCenter", ReferencePoint::BottomCenter}, {"centerLeft", ReferencePoint::CenterLeft},
        {"centerRight", ReferencePoint::CenterRight},   {"topLeft", ReferencePoint::TopLeft},
        {"topRight", ReferencePoint::TopRight},         {"bottomLeft", ReferencePoint::BottomLeft},
        {"bottomRight", ReferencePoint::BottomRight}};
    // A value that is not a string and an unknown name give the same empty result, so a caller
    // cannot tell a misspelt name from an absent one.
    if (!name.is_string()) return std::nullopt;
    auto found = names.find(name.get<std::string>());
    return found == names.end() ? std::nullopt : std::optional<ReferencePoint>(found->second);
}

// The title's or the description's fields of a banner record ("titleXOffset"...).
VLAchievementsTextParams textParams(const json& params, const std::string& prefix) {
    // Field names are the prefix plus a capitalized suffix, so one flat record can describe both
    // texts: "title" reads "titleWidth" and "description" reads "descriptionWidth".
    VLAchievementsTextParams text;
    // The style is taken over whatever its JSON type, so an explicit null also replaces the
    // default.
    if (params.contains(prefix + "Style")) text.style = params[prefix + "Style"];
    text.xOffset = numberOr(params, prefix + "XOffset", text.xOffset);
    text.yOffset = numberOr(params, prefix + "YOffset", text.yOffset);
    text.referencePoint = referencePointNamed(fieldOf(params, prefix + "ReferencePoint"));
    text.anchorX = numberOr(params, prefix + "AnchorX", text.anchorX);
    text.anchorY = numberOr(params, prefix + "AnchorY", text.anchorY);
    // The joined key is a temporary string that lives until the end of this statement, which is
    // long enough for the pointer passed into the call.
    text.width = optionalNumber(params, (prefix + "Width").c_str());
    text.height = optionalNumber(params, (prefix + "Height").c_str());
    if (fieldOf(params, prefix + "Align").is_string()) text.align = params[prefix + "Align"].get<std::string>();
    return text;
}

// The banner's parameters from a record; callbacks are set through
// VLAchievementsDisplayParams by C++ callers.
VLAchievementsDisplayParams bannerParams(const json& params) {
    VLAchievementsDisplayParams banner;
    banner.notificationX = optionalNumber(params, "notificationX");
    banner.notificationY = optionalNumber(params, "notificationY");
    if (params.contains("stylesheet")) banner.stylesheet = params["stylesheet"];
    if (params.contains("boxStyle")) banner.boxStyle = params["boxStyle"];
    // The pairs hold pointers into `banner`, so the loop writes straight into the struct and uses
    // the current value as the fallback. The first pair spells out its type, and the braced ones
    // after it take the same type; a new numeric field must be of that type too.
    for (auto [key, field] : {std::pair{"boxWidth", &banner.boxWidth}, {"boxHeight", &banner.boxHeight},
                              {"imageXOffset", &banner.imageXOffset}, {"imageYOffset", &banner.imageYOffset},
                              {"anchorX", &banner.anchorX}, {"anchorY", &banner.anchorY},
                              {"notificationXOffset", &banner.notificationXOffset},
                              {"notificationYOffset", &banner.notificationYOffset}}) {
        *field = numberOr(params, key, *field);
    }
    // Both texts are read from the banner record itself by prefix, while the animations further
    // down have nested records of their own.
    banner.title = textParams(params, "title");
    banner.description = textParams(params, "description");
    banner.referencePoint = referencePointNamed(fieldOf(params, "referencePoint"));
    banner.animateIn = animationParams(fieldOf(params, "animateIn"));
    banner.animateOut = animationParams(fieldOf(params, "animateOut"));
    // Accepts a JSON boolean and nothing else: a 1 or "true" leaves the default in place.
    if (fieldOf(params, "displayNotification").is_boolean())
        banner.displayNotification = params["displayNotification"].get<bool>();
    return banner;
}

// For classes whose constructor takes the JSON record itself; it fills the converter slot of
// addClass without changing anything.
json asGiven(const json& params) { return params; }

// Registers `name` as a class module whose `new(params)` builds a T from the
// record `params` converted by `convert`.
template <class T, class Convert>
void addClass(VLModuleRegistry& registry, const std::string& libPath, const std::string& name, Convert convert) {
    // The factory holds its own copies of name and convert, because it can run after addClass has
    // returned and its reference parameters are gone.
    registry.add(libPath + name, [name, convert](ModuleLoad& load) {
        // The constructor keeps a pointer to the context rather than to `load`, since `new` may be
        // called after the load has finished. The context therefore has to outlive the module.
        Context* context = &load.context;
        return classModule(name, [context, convert](const json& params) {
            return Module::of(std::make_shared<T>(*context, convert(params)));
        });
    });
}

// Builds a cloud-save back-end and publishes one object under two types: its own class and
// CloudSaveBackend. Code that knows just the interface reaches the same instance as code that asks
// for the concrete class.
template <class Backend>
Module backendModule(ModuleLoad& load, const std::string& libPath) {
    // Loaded for its effect, as the result is not used; it comes first so that it is done before
    // the back-end's constructor runs.
    load.context.get<VLModuleRegistry>().load(libPath + "VLBuildSettingsInfo");
    auto backend = std::make_shared<Backend>(load.context);
    return Module::of(backend).template with<CloudSaveBackend>(backend);
}

}  // namespace

// Adds factories and builds no module itself. The prefix is joined to the names without a
// separator, so libPath must end in its own dot: "vlplinthlibrary." gives
// "vlplinthlibrary.VLGameNetwork".
void registerProgressionModules(VLModuleRegistry& registry, const std::string& libPath) {
    // The most recently made manager is the context's missions manager.
    registry.add(libPath + "VLAchievementsManager", [](ModuleLoad& load) {
        Context* context = &load.context;
        // Written out instead of using addClass because the new object must also be put into the
        // context, not just returned to the caller.
        return classModule("VLAchievementsManager", [context](const nlohmann::json& config) {
            auto manager = std::make_shared<VLAchievementsManager>(*context, config);
            context->set(manager);
            return Module::of(manager);
        });
    });
    addClass<VLAchievementsDisplay>(registry, libPath, "VLAchievementsDisplay", bannerParams);
    registry.add(libPath + "VLAchievementsReporter", [](ModuleLoad& load) {
        Module module = serviceModule<VLAchievementsReporter>(load.context);
        // init runs within the load, after serviceModule and before the module is returned, so
        // whoever receives the module gets it with init already called.
        load.context.get<VLAchievementsReporter>().init();
        return module;
    });
    registry.add(libPath + "VLGameNetwork", [](ModuleLoad& load) {
        Module module = serviceModule<VLGameNetwork>(load.context);
        // Same order as for the reporter: the service module is made first, then init is called on
        // the instance the context holds.
        load.context.get<VLGameNetwork>().init();
        return module;
    });
    addClass<VLGameLivesManager>(registry, libPath, "VLGameLivesManager", livesParams);
    // The record is the only argument passed on, so managers made through this module have an
    // empty `orders` map and their categories rely on `sort`.
    addClass<VLHighScoresManager>(registry, libPath, "VLHighScoresManager", asGiven);
    addClass<VLGameLevelsManager>(registry, libPath, "VLGameLevelsManager", levelsParams);
    addClass<VLPlayerLevelManager>(registry, libPath, "VLPlayerLevelManager", playerLevelParams);
    addClass<VLTrialsManager>(registry, libPath, "VLTrialsManager", trialsParams);
    // Served through serviceModule with the context, so unlike the class modules around it, it
    // takes no parameter record and offers no `new(params)` here.
    registry.add(libPath + "VLScoreNormalizer", [](ModuleLoad& load) { return serviceModule<VLScoreNormalizer>(load.context); });
    // A bare marker: the path can be loaded, but there is no object or constructor behind it.
    registry.add(libPath + "VLProgressionsModule", [](ModuleLoad&) { return Module::marker("VLProgressionsModule"); });
    // The back-end factories capture libPath by value because they need the prefix again at load
    // time. A reference could dangle: with the default argument, the string is a temporary that
    // ends with the registering call.
    registry.add(libPath + "VLPluginWrappers.DummyCloudSave",
                 [libPath](ModuleLoad& load) { return backendModule<DummyCloudSave>(load, libPath); });
    registry.add(libPath + "VLPluginWrappers.GoogleGameNetworkCloudSave",
                 [libPath](ModuleLoad& load) { return backendModule<GoogleGameNetworkCloudSave>(load, libPath); });
    registry.add(libPath + "VLNatives.VLiCloud",
                 [libPath](ModuleLoad& load) { return backendModule<VLiCloud>(load, libPath); });
}

}  // namespace vl
