// VLStartupContracts: the few operations the start-up sequences and the
// game's entry call on modules of other subsystems. A module offers one by
// adding the interface as a facet of its value:
//     return Module::of(ads).with<contract::Init>(ads).with<contract::NoAdsCredits>(ads);
// A module that is missing, or that does not offer the operation, is skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "vlplinthlibrary/core/VLModuleRegistry.h"

namespace vl {
class TaskCoroutine;  // VLNonPreemptionManager.h
}  // namespace vl

namespace platform {
class Group;
}

namespace vl::contract {

// The player's settings file, for core modules that keep a setting there
// (VLVibrate): VLSettingsFile.
struct Settings {
    virtual ~Settings() = default;
    // Null when the key is absent.
    virtual nlohmann::json read(const std::string& key) = 0;
    virtual void write(const std::string& key, const nlohmann::json& value) = 0;
};

// `init()`: VLErrorAnalytics, VLAds, VLVersion.
struct Init {
    virtual ~Init() = default;
    virtual void init() = 0;
};

// VLTagsManager: remote tags.
struct RemoteTags {
    virtual ~RemoteTags() = default;
    // Answers the apply results.
    virtual nlohmann::json apply() = 0;
    // Fetches with the default time-out; `onFinish` (may be empty) gets the fetch results.
    virtual void fetch(std::function<void(const nlohmann::json&)> onFinish) = 0;
    virtual void logFetchApplyAnalytics(const nlohmann::json& fetchResults, const nlohmann::json& applyResults) = 0;
};

// VLVersionChecker: the minimum-version gate.
struct VersionGate {
    virtual ~VersionGate() = default;
    virtual bool validateAppVersion() = 0;
    // `callback` may be empty.
    virtual void showBlockedVersionPopup(std::function<void()> callback) = 0;
};

// VLOmniata: `trackLoad()`.
struct LoadTracker {
    virtual ~LoadTracker() = default;
    virtual void trackLoad() = 0;
};

// VLAnalytics: `initCollectingHits()`.
struct HitCollection {
    virtual ~HitCollection() = default;
    virtual void initCollectingHits() = 0;
};

// VLRegister: `register` (install publication).
struct InstallRegistration {
    virtual ~InstallRegistration() = default;
    virtual void registerInstall() = 0;
};

// VLActivityIndicator `replaceNative`, VLBitmapText `overwriteDisplayNewText`.
struct NativeReplacement {
    virtual ~NativeReplacement() = default;
    virtual void replaceNative() = 0;
};

// VLActivityIndicator: `setActivityIndicator(status)`.
struct ActivityIndicator {
    virtual ~ActivityIndicator() = default;
    virtual void setActivityIndicator(bool status) = 0;
};

// VLI18n: `t(key)`, the translation of a key (the key itself without one).
struct Translator {
    virtual ~Translator() = default;
    virtual std::string t(const std::string& key) = 0;
};

// VLAds: `hasNoAdsCredits()`.
struct NoAdsCredits {
    virtual ~NoAdsCredits() = default;
    virtual bool hasNoAdsCredits() = 0;
};

// A module's functions by name, for configuration records that name one
// ({`module`, `load`} migration steps): the function, or none.
struct NamedFunctions {
    virtual ~NamedFunctions() = default;
    virtual std::function<nlohmann::json()> find(const std::string& name) = 0;
};

// VLShop: the id of the latest store purchase request, or none.
struct PurchaseRequests {
    virtual ~PurchaseRequests() = default;
    virtual std::optional<std::string> getLastIAPRequestId() = 0;
};

// VLLocalNotifications: the reminder and the badge.
struct LocalNotifications {
    virtual ~LocalNotifications() = default;
    virtual void unregisterAll() = 0;
    virtual void registerIfEnabled(const nlohmann::json& notification, double secondsFromNow, int repeatCount,
                                   int repeatInterval) = 0;
    virtual void clearBadge() = 0;
};

// `new(params)` of a class module (VLPlayerLevelManager, VLGameLevelsManager,
// VLAchievementsDisplay, VLAchievementsManager): answers the new object.
struct Constructor {
    virtual ~Constructor() = default;
    virtual Module create(const nlohmann::json& params) = 0;
};

// VLAudio: playing and stopping a sound descriptor, and its sound groups, by
// name (the game's run).
struct SoundPlayer {
    virtual ~SoundPlayer() = default;
    virtual void playSound(std::string_view descriptor) = 0;
    virtual void stopSound(std::string_view descriptor) = 0;
    // At a volume (0 to 1) and a pitch (1 = as recorded); a player without pitch control plays it plainly.
    virtual void playSoundWith(std::string_view descriptor, double volume, double pitch) {
        (void)volume, (void)pitch;
        playSound(descriptor);
    }
    // At a volume; `onEnded` runs once the sound has played to its end by
    // itself (never when it is stopped, nor when it did not start).
    virtual void playSoundThen(std::string_view descriptor, double volume, std::function<void()> onEnded) {
        (void)onEnded;
        playSoundWith(descriptor, volume, 1);
    }
    // Fades the descriptor's channels to silence over `timeMs`, then stops them.
    virtual void stopSoundWithFadeOut(std::string_view descriptor, double timeMs) {
        (void)timeMs;
        stopSound(descriptor);
    }
    // Pauses and resumes the channels playing that descriptor.
    virtual void pauseSoundNamed(std::string_view descriptor) { (void)descriptor; }
    virtual void resumeSoundNamed(std::string_view descriptor) { (void)descriptor; }
    // A sound group declared by name, paused, resumed or stopped as one.
    virtual void pauseGroupNamed(std::string_view group) { (void)group; }
    virtual void resumeGroupNamed(std::string_view group) { (void)group; }
    virtual void stopGroupNamed(std::string_view group) { (void)group; }
};
// VLUpgradableItems: `getItem(item).currentLevel` (the game's run configuration).
struct UpgradeLevels {
    virtual ~UpgradeLevels() = default;
    virtual int currentLevel(std::string_view upgradableItem) = 0;
};
// VLParticles: the automatic per-frame update.
struct AutoUpdate {
    virtual ~AutoUpdate() = default;
    virtual void startAutoUpdate() = 0;
};

// The scene manager with the scene change with loading (VLLoadingScreen).
struct SceneChange {
    virtual ~SceneChange() = default;
    virtual void setPurgeOnSceneChange(bool purge) = 0;
    virtual void gotoSceneWithLoading(const std::string& sceneModule) = 0;
};

// The newer start's loading content (VLContents.VLContentLoading.VLContentLoading)
// built on the shared content stack.
struct LoadingContent {
    virtual ~LoadingContent() = default;
    // Builds the extra content and the loading object at once, or inside a
    // cooperative task with one step between them.
    virtual void loadExtraContent() = 0;
    virtual TaskCoroutine loadExtraContentWithYield() = 0;
    virtual void start() = 0;
    virtual void popFromStack() = 0;
};
struct LoadingContentFactory {
    virtual ~LoadingContentFactory() = default;
    virtual std::shared_ptr<LoadingContent> push(const nlohmann::json& config) = 0;
};

// The game's entry module of the newer start ("GameMain").
struct GameMain {
    virtual ~GameMain() = default;
    // `displayGroup`: a new group at the back of the display, the game's own.
    virtual void createInstance(const std::shared_ptr<platform::Group>& displayGroup) = 0;
    virtual void start() = 0;
    virtual void applicationSuspend(const nlohmann::json& event) = 0;
    virtual void applicationResume(const nlohmann::json& event) = 0;
};

// A content that shows itself on a content stack of its own, for callers
// below the content stack's layer (the version gate): false when it could
// not be shown; `callback` receives the content's answer when it closes.
struct ContentOnNewStack {
    virtual ~ContentOnNewStack() = default;
    virtual bool present(const nlohmann::json& params, std::function<void(const nlohmann::json&)> callback) = 0;
};

}  // namespace vl::contract
