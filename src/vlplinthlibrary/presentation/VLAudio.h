// VLAudio: the library's sound player. Sounds are described by sound
// descriptors (SoundInfo) and gathered in sound groups; the descriptor object
// itself is the sound's identity. The player loads, plays, pauses, fades and
// stops descriptors on the platform's audio channels, applies the music and
// effects switches stored in the settings, keeps muted groups silent, pauses
// what plays while the application is suspended and while a video
// advertisement plays. Descriptors declared by name (the game's VLAudioConfig)
// can also be played by that name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Events.h"
#include "platform/Random.h"
#include "platform/audio/Audio.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

class Context;

struct SoundInfo;
using SoundRef = std::shared_ptr<const SoundInfo>;

// A sound descriptor, or a variation set when `members` is not empty.
struct SoundInfo {
    std::string file;                 // path in the resource directory
    bool isBackground = false;        // music: streamed, under the music switch
    int loops = 0;                    // repetitions after the first play; -1 endless
    double durationMs = 0;            // 0: the whole sound
    std::vector<int> channels;        // candidates in order; empty: any free channel
    double fadeInMs = 0;
    double fadeOutMs = 0;             // stopSound fades out over this time
    std::optional<double> minimumIntervalMs;
    std::string mediaAPIType;         // "sfx", "sound" or empty
    bool dontStopSoundWhenDisablingSfx = false;
    std::vector<SoundRef> members;    // a variation set's members
    std::string mode;                 // "sequentialLoop", or random

    bool isVariationSet() const { return !members.empty(); }
    // A record of the configuration ({"file", "isBackground", "loops", "channel": n or [..], ...},
    // or an array of records for a variation set); throws vl::Error for a malformed one.
    static SoundRef fromJson(const nlohmann::json& record);
};

using SoundGroup = std::set<SoundRef>;
using SoundGroupRef = std::shared_ptr<const SoundGroup>;

// The audio source behind a channel, where its pitch is set.
struct ChannelSource {
    platform::Audio* audio = nullptr;
    int channel = 0;
    void setPitch(double pitch) const {
        if (audio != nullptr) audio->setPitch(channel, pitch);
    }
    double pitch() const { return audio != nullptr ? audio->pitch(channel) : 1; }
};

struct PlayResult {
    int channel = 0;  // 0: the platform refused every channel
    ChannelSource source;
};

class VLAudio : public contract::SoundPlayer {
public:
    static constexpr const char* kBgmKey = "kVLBgmEnabled";
    static constexpr const char* kSfxKey = "kVLSfxEnabled";
    static constexpr const char* kLogEventKey = "kLogEventSettingsKey";
    static constexpr const char* kConfigName = "VLAudioConfig";

    explicit VLAudio(Context& context);
    ~VLAudio() override;
    VLAudio(const VLAudio&) = delete;
    VLAudio& operator=(const VLAudio&) = delete;

    // The start: hit flag, the two switches, listeners, master volume.
    void start();

    // --- descriptors by name ---
    // Reads VLAudioConfig ({"sounds": {name: record}, "groups": {name: [names]}}).
    void declareFromConfig(const nlohmann::json& config);
    void declare(const std::string& name, SoundRef sound) { named_[name] = std::move(sound); }
    void declareGroup(const std::string& name, SoundGroupRef group) { groups_[name] = std::move(group); }
    SoundRef sound(std::string_view name) const;
    SoundGroupRef group(std::string_view name) const;
    const std::map<std::string, SoundRef, std::less<>>& namedSounds() const { return named_; }

    // --- sounds ---
    std::optional<PlayResult> playSound(const SoundRef& sound, double volume = 1, double pitch = 1,
                                        platform::AudioCompletionListener onComplete = nullptr);
    std::pair<int, bool> stopSound(const SoundRef& sound, bool shouldDispose = false);
    std::pair<int, bool> stopWithFadeOut(const SoundRef& sound, double timeMs, bool shouldDispose = false);
    void pauseSound(const SoundRef& sound);
    void resumeSound(const SoundRef& sound);
    void setSoundVolume(const SoundRef& sound, double volume);
    void rewindSound(const SoundRef& sound);
    // The handle when this call loaded it.
    std::optional<platform::SoundHandle> loadSound(const SoundRef& sound);
    bool soundIsLoaded(const SoundRef& sound) const;

    // --- groups ---
    void loadSoundGroup(const SoundGroupRef& group);
    void pauseGroup(const SoundGroupRef& group);
    void resumeGroup(const SoundGroupRef& group);
    void stopGroup(const SoundGroupRef& group, bool shouldDispose = false);
    std::pair<int, bool> stopBgm(bool shouldDispose = false);
    std::pair<int, bool> stopSfx(bool shouldDispose = false);
    std::pair<int, bool> stopAll(bool shouldDispose = false);
    void muteGroup(const SoundGroupRef& group, bool keepPlaying = false);
    void unmuteGroup(const SoundGroupRef& group);
    bool isGroupMuted(const SoundGroupRef& group) const;

    // --- switches ---
    bool initEnableBgm();
    bool initEnableSfx();
    bool getEnableBgm() const { return isBgmEnabled && !temporarilyDisabled; }
    bool getEnableSfx() const { return isSfxEnabled && !temporarilyDisabled; }
    void setEnableBgm(bool enabled, bool force = false);
    void setEnableSfx(bool enabled, bool force = false);
    void setAudioEventLog(bool enabled);

    // --- channels ---
    std::pair<int, bool> stopChannels(const std::vector<int>& channels);
    std::pair<int, bool> pauseChannels(const std::vector<int>& channels);
    std::pair<int, bool> resumeChannels(const std::vector<int>& channels);
    void pauseAllChannels();
    void resumeAllChannels();
    // The descriptor last started on `channel`, if the player still owns it.
    SoundRef channelOwner(int channel) const;

    // contract::SoundPlayer: the descriptors and groups declared by name; an
    // unknown name prints a warning and does nothing.
    void playSound(std::string_view descriptor) override;
    void stopSound(std::string_view descriptor) override;
    void playSoundWith(std::string_view descriptor, double volume, double pitch) override;
    void playSoundThen(std::string_view descriptor, double volume, std::function<void()> onEnded) override;
    void stopSoundWithFadeOut(std::string_view descriptor, double timeMs) override;
    void pauseSoundNamed(std::string_view descriptor) override;
    void resumeSoundNamed(std::string_view descriptor) override;
    void pauseGroupNamed(std::string_view name) override;
    void resumeGroupNamed(std::string_view name) override;
    void stopGroupNamed(std::string_view name) override;

    bool isBgmEnabled = true;
    bool isSfxEnabled = true;
    bool temporarilyDisabled = false;

private:
    platform::Audio* audio() const;
    void warn(const std::string& text) const;
    SoundRef namedSound(std::string_view name) const;
    SoundGroupRef namedGroup(std::string_view name) const;
    void sendHit(const std::string& action, bool enabled) const;
    bool readSwitch(const char* key) const;
    bool acceptsByInterval(const SoundInfo& sound);
    SoundRef pickMember(const SoundRef& set);
    bool isMuted(const SoundRef& sound) const;
    std::string resolve(const std::string& file) const;
    int playOnChannels(const SoundInfo& sound, platform::SoundHandle handle, double pitch,
                       platform::AudioCompletionListener onComplete);
    std::vector<int> channelsOf(const SoundRef& sound) const;
    std::vector<int> ownedChannels() const;
    std::vector<int> playingOwnedChannels() const;
    void dispose(const SoundRef& sound);
    template <class Pick>
    std::pair<int, bool> stopLoaded(Pick pick, bool shouldDispose);
    void onSystemEvent(const std::string& type);

    Context& context_;
    platform::Random random_;
    std::map<SoundRef, platform::SoundHandle> loaded_;
    std::map<int, SoundRef> owners_;
    std::map<const SoundInfo*, int> lastPick_;
    std::map<const SoundInfo*, double> lastPlayMs_;
    std::set<SoundGroupRef> mutedGroups_;
    std::vector<int> suspendedChannels_;
    std::vector<int> videoChannels_;
    bool logHits_ = true;
    std::map<std::string, SoundRef, std::less<>> named_;
    std::map<std::string, SoundGroupRef, std::less<>> groups_;
    platform::ScopedListener systemListener_;
    NotificationToken videoStart_;
    NotificationToken videoStop_;
    bool started_ = false;
};

}  // namespace vl
