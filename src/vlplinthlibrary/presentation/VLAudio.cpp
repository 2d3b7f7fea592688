// VLAudio: the sound player over the platform's audio channels (see the header).
#include "vlplinthlibrary/presentation/VLAudio.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/analytics/VLAnalytics.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace vl {

using nlohmann::json;

namespace {

// Turns sound descriptors into plays on the platform's audio channels and keeps the records needed
// to stop, pause and resume them later. A play passes the interval test, the pick from a variation
// set, the switch and the muted groups, is loaded if need be, and ends by noting the sound as
// owner of its channel in owners_. Stopping and pausing by sound go back through that map, while
// stopBgm(), stopSfx() and stopAll() start from the loaded sounds. start() reads the stored
// switches and registers the listeners that pause owned channels during video ads and while the
// application is suspended.
constexpr const char* kVideoStarts = "kVLAdsWillStartVideo";
constexpr const char* kVideoStops = "kVLAdsDidStopVideo";
// The game names its files from its own resource folder; the resource
// directory of the build is that folder itself.
constexpr std::string_view kResourceFolderPrefix = "assets/";

// A single 3 becomes {3} and a list [2, 5] stays in that order, which is the order
// playOnChannels() tries. Null gives an empty list, meaning no channel of its own.
std::vector<int> channelList(const json& value) {
    if (value.is_number_integer()) return {value.get<int>()};
    std::vector<int> channels;
    if (value.is_array()) {
        for (const auto& channel : value) {
            if (!channel.is_number_integer()) throw Error("VLAudio : a sound's channel list holds a non-number");
            channels.push_back(channel.get<int>());
        }
    } else if (!value.is_null()) {
        throw Error("VLAudio : a sound's channel must be a number or a list of numbers");
    }
    return channels;
}

// A missing field and an explicit null both count as 0; any other non-number throws with the
// field's name in the message.
double numberOrZero(const json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end() || found->is_null()) return 0;
    if (!found->is_number()) throw Error(std::string("VLAudio : sound field '") + key + "' must be a number");
    return found->get<double>();
}

}  // namespace

// Calls itself for members, so sets can nest. A bare array becomes a set without a mode, which
// pickMember() treats as random; an object with "members" can name a mode and carry the other
// fields, such as its own minimum interval.
SoundRef SoundInfo::fromJson(const json& record) {
    auto sound = std::make_shared<SoundInfo>();
    if (record.is_array()) {
        for (const auto& member : record) sound->members.push_back(fromJson(member));
        return sound;
    }
    if (!record.is_object()) throw Error("VLAudio : loadSound - soundInfo is not a table!");
    if (auto members = record.find("members"); members != record.end()) {
        for (const auto& member : *members) sound->members.push_back(fromJson(member));
        sound->mode = record.value("mode", std::string());
    }
    // value() uses its default only for a missing key. A key present with the wrong type, null
    // included, makes the json library throw, unlike the number fields, where null is 0.
    sound->file = record.value("file", std::string());
    sound->isBackground = record.value("isBackground", false);
    sound->loops = static_cast<int>(numberOrZero(record, "loops"));
    sound->durationMs = numberOrZero(record, "duration");
    sound->channels = channelList(record.value("channel", json()));
    sound->fadeInMs = numberOrZero(record, "fadein");
    sound->fadeOutMs = numberOrZero(record, "fadeout");
    // Stays unset without the key, which switches the interval test off. An explicit 0 keeps the
    // test on and refuses a second play in the same millisecond.
    if (record.contains("minimumInterval")) sound->minimumIntervalMs = numberOrZero(record, "minimumInterval");
    sound->mediaAPIType = record.value("mediaAPIType", std::string());
    sound->dontStopSoundWhenDisablingSfx = record.value("dontStopSoundWhenDisablingSfx", false);
    return sound;
}

VLAudio::VLAudio(Context& context) : context_(context) {}

// The two video listeners capture `this`, so they have to be gone before the object is.
VLAudio::~VLAudio() {
    if (auto* center = context_.find<VLNotification>()) {
        center->deregister(videoStart_);
        center->deregister(videoStop_);
    }
}

// Looked up anew on each call and null when the context has no platform audio, so callers test the
// result.
platform::Audio* VLAudio::audio() const { return context_.find<platform::Audio>(); }

void VLAudio::warn(const std::string& text) const { context_.get<VLLogger>().printLine(text); }

// --- start and switches ------------------------------------------------------

void VLAudio::start() {
    // A second run would register the listeners again and overwrite the tokens the destructor
    // needs for the first ones.
    if (started_) return;
    started_ = true;
    // Has to be read before the switches: initEnableBgm() and initEnableSfx() send hits, and
    // sendHit() looks at this flag.
    logHits_ = context_.get<VLSettingsFile>().readBool(kLogEventKey, true);
    // The desktop and headless platforms have no other applications' audio to
    // yield to, so the switches are the stored ones.
    initEnableBgm();
    initEnableSfx();
    auto& center = context_.get<VLNotification>();
    videoStart_ = center.registerListener(kVideoStarts, [this](VLNotification&, const json&) {
        temporarilyDisabled = true;
        // Remembers what was playing when the video began, so its end resumes these channels and
        // not every owned one.
        videoChannels_ = playingOwnedChannels();
        pauseChannels(videoChannels_);
    });
    videoStop_ = center.registerListener(kVideoStops, [this](VLNotification&, const json&) {
        temporarilyDisabled = false;
        resumeChannels(videoChannels_);
        videoChannels_.clear();
    });
    auto& events = context_.runtime().events();
    systemListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        onSystemEvent(event.data.value("type", std::string()));
    }));
    if (auto* player = audio()) player->setMasterVolume(1);
}

void VLAudio::onSystemEvent(const std::string& type) {
    if (type == platform::system_event::kSuspend) {
        // Kept apart from videoChannels_, so a suspend during a video does not overwrite the list
        // the video's end needs.
        suspendedChannels_ = playingOwnedChannels();
        pauseChannels(suspendedChannels_);
    } else if (type == platform::system_event::kResume) {
        resumeChannels(suspendedChannels_);
        suspendedChannels_.clear();
    }
}

// Unset means on; the game's settings defaults apply first.
bool VLAudio::readSwitch(const char* key) const {
    const json stored = context_.get<VLSettingsFile>().read(key);
    // A stored value that is not a boolean also counts as on.
    return stored.is_boolean() ? stored.get<bool>() : true;
}

void VLAudio::sendHit(const std::string& action, bool enabled) const {
    if (!logHits_) return;
    if (auto* analytics = context_.find<VLAnalytics>()) {
        analytics->sendEventHit(std::string("VL-Audio"), action, std::string(enabled ? "Enabled" : "Disabled"));
    }
}

bool VLAudio::initEnableBgm() {
    isBgmEnabled = readSwitch(kBgmKey);
    sendHit("BGM on Session Start", isBgmEnabled);
    return isBgmEnabled;
}

bool VLAudio::initEnableSfx() {
    isSfxEnabled = readSwitch(kSfxKey);
    sendHit("SFX on Session Start", isSfxEnabled);
    return isSfxEnabled;
}

// Setting the state it already has does nothing, unless `force` asks for the write, the stop and
// the reports to be repeated.
void VLAudio::setEnableBgm(bool enabled, bool force) {
    if (enabled == isBgmEnabled && !force) return;
    isBgmEnabled = enabled;
    context_.get<VLSettingsFile>().write(kBgmKey, enabled);
    // Passing false keeps the handles loaded, so music can play again later without a new load.
    // Switching on restarts nothing by itself.
    if (!enabled) stopBgm(false);
    sendHit("BGM State changed", enabled);
    // Not tied to logHits_: with the hit log off, sendHit() stays silent but this event still goes
    // out.
    if (auto* analytics = context_.find<VLAnalytics>()) analytics->logEvent("vl_change_bgm", {{"vl_bgm", enabled}});
}

void VLAudio::setEnableSfx(bool enabled, bool force) {
    if (enabled == isSfxEnabled && !force) return;
    isSfxEnabled = enabled;
    context_.get<VLSettingsFile>().write(kSfxKey, enabled);
    // Effects marked dontStopSoundWhenDisablingSfx are left playing by stopSfx().
    if (!enabled) stopSfx(false);
    sendHit("SFX State changed", enabled);
    if (auto* analytics = context_.find<VLAnalytics>()) analytics->logEvent("vl_change_sfx", {{"vl_sfx", enabled}});
}

void VLAudio::setAudioEventLog(bool enabled) {
    logHits_ = enabled;
    context_.get<VLSettingsFile>().write(kLogEventKey, enabled);
}

// --- descriptors by name -----------------------------------------------------

void VLAudio::declareFromConfig(const json& config) {
    if (!config.is_object()) return;
    const json sounds = config.value("sounds", json::object());
    const json groups = config.value("groups", json::object());
    if (sounds.is_object()) {
        // Sounds are declared before the groups, because the groups below find their members by
        // these names.
        for (auto entry = sounds.begin(); entry != sounds.end(); ++entry) declare(entry.key(), SoundInfo::fromJson(*entry));
    }
    if (!groups.is_object()) return;
    for (auto entry = groups.begin(); entry != groups.end(); ++entry) {
        auto group = std::make_shared<SoundGroup>();
        // An entry that is not a list still declares its group, but with no members.
        for (const json& member : entry->is_array() ? *entry : json::array()) {
            // A member that is not a string is looked up by its JSON text, so the number 7 finds
            // the sound named "7". Unknown names are left out with a warning and the rest of the
            // group is kept.
            const std::string name = member.is_string() ? member.get<std::string>() : platform::encodeJson(member);
            if (auto found = sound(name)) {
                group->insert(found);
            } else {
                warn("VLAudio : WARNING : sound group '" + entry.key() + "' names an unknown sound '" + name + "'");
            }
        }
        declareGroup(entry.key(), group);
    }
}

// Looks up without a warning. Stopping a sound by name uses this, while playing, pausing and
// resuming by name go through namedSound(), which warns.
SoundRef VLAudio::sound(std::string_view name) const {
    auto found = named_.find(name);
    return found == named_.end() ? nullptr : found->second;
}

SoundGroupRef VLAudio::group(std::string_view name) const {
    auto found = groups_.find(name);
    return found == groups_.end() ? nullptr : found->second;
}

SoundRef VLAudio::namedSound(std::string_view name) const {
    SoundRef found = sound(name);
    if (!found) warn("VLAudio : WARNING : no sound named '" + std::string(name) + "'");
    return found;
}

SoundGroupRef VLAudio::namedGroup(std::string_view name) const {
    SoundGroupRef found = group(name);
    if (!found) warn("VLAudio : WARNING : no sound group named '" + std::string(name) + "'");
    return found;
}

void VLAudio::playSound(std::string_view descriptor) {
    if (auto found = namedSound(descriptor)) playSound(found);
}

void VLAudio::stopSound(std::string_view descriptor) {
    if (auto found = sound(descriptor)) stopSound(found);
}


void VLAudio::pauseSoundNamed(std::string_view descriptor) {
    if (auto found = namedSound(descriptor)) pauseSound(found);
}

void VLAudio::resumeSoundNamed(std::string_view descriptor) {
    if (auto found = namedSound(descriptor)) resumeSound(found);
}

void VLAudio::playSoundWith(std::string_view descriptor, double volume, double pitch) {
    if (auto found = namedSound(descriptor)) playSound(found, volume, pitch);
}

// onEnded runs only when the platform reports the play as completed. An unknown name, or a play
// that playSound() refuses, never calls it, so a caller must not rely on it for steps that have to
// happen.
void VLAudio::playSoundThen(std::string_view descriptor, double volume, std::function<void()> onEnded) {
    auto found = namedSound(descriptor);
    if (!found) return;
    playSound(found, volume, 1, [onEnded = std::move(onEnded)](const platform::AudioCompletion& completion) {
        if (completion.completed && onEnded) onEnded();
    });
}

void VLAudio::stopSoundWithFadeOut(std::string_view descriptor, double timeMs) {
    if (auto found = sound(descriptor)) stopWithFadeOut(found, timeMs);
}

void VLAudio::pauseGroupNamed(std::string_view name) {
    if (auto found = namedGroup(name)) pauseGroup(found);
}

void VLAudio::resumeGroupNamed(std::string_view name) {
    if (auto found = namedGroup(name)) resumeGroup(found);
}

void VLAudio::stopGroupNamed(std::string_view name) {
    if (auto found = namedGroup(name)) stopGroup(found);
}

// --- loading -----------------------------------------------------------------

std::string VLAudio::resolve(const std::string& file) const {
    const std::filesystem::path resources = context_.files().directory(platform::Directory::Resource);
    std::filesystem::path path(file);
    if (path.is_absolute()) return file;
    std::error_code ignored;
    // The path as given wins if it exists. Otherwise "assets/sfx/a.wav" becomes "sfx/a.wav" under
    // the resource directory. The error_code form makes a failed check count as not found instead
    // of throwing.
    if (!std::filesystem::exists(resources / path, ignored) && file.starts_with(kResourceFolderPrefix)) {
        path = file.substr(kResourceFolderPrefix.size());
    }
    return (resources / path).string();
}

// Returns a handle only for a fresh load. An empty result is therefore no proof of failure: a
// sound that is already loaded gives one too, and soundIsLoaded() tells the two apart. A
// descriptor without a file throws, even when there is no platform audio.
std::optional<platform::SoundHandle> VLAudio::loadSound(const SoundRef& sound) {
    if (!sound) {
        warn("VLAudio : WARNING : Trying to load nil sound");
        return std::nullopt;
    }
    if (loaded_.contains(sound)) return std::nullopt;
    if (sound->isVariationSet()) {
        warn("VLAudio : WARNING : Trying to load an array of sounds, skipped.");
        return std::nullopt;
    }
    if (sound->file.empty()) throw Error("VLAudio : loadSound - sound.file not found!");
    auto* player = audio();
    if (!player) return std::nullopt;
    const std::string path = resolve(sound->file);
    const platform::SoundHandle handle = sound->isBackground ? player->loadStream(path) : player->loadSound(path);
    // A failed load is not recorded, so the next play tries the file again.
    if (!handle.isSet()) return std::nullopt;
    loaded_[sound] = handle;
    return handle;
}

bool VLAudio::soundIsLoaded(const SoundRef& sound) const {
    if (!sound) {
        warn("VLAudio : WARNING : Trying to check if nil sound is loaded");
        return false;
    }
    return loaded_.contains(sound);
}

// The entry goes even when there is no player, and a later play can load the sound again. A sound
// that is not loaded is ignored.
void VLAudio::dispose(const SoundRef& sound) {
    auto found = loaded_.find(sound);
    if (found == loaded_.end()) return;
    if (auto* player = audio()) player->dispose(found->second);
    loaded_.erase(found);
}

void VLAudio::rewindSound(const SoundRef& sound) {
    auto found = loaded_.find(sound);
    if (found == loaded_.end()) return;
    if (auto* player = audio()) player->rewind(found->second);
}

// --- playing -----------------------------------------------------------------

// A record that never played counts its last play at 0 ms; a refused play
// still moves the time forward once it passed this test.
bool VLAudio::acceptsByInterval(const SoundInfo& sound) {
    if (!sound.minimumIntervalMs) return true;
    const double now = context_.runtime().nowMs();
    // try_emplace leaves a known time alone and enters 0 for a new record. With an interval of
    // 500, a first play at clock time 400 is thus refused.
    auto [entry, inserted] = lastPlayMs_.try_emplace(&sound, 0.0);
    // The interval must be exceeded, not just reached: with 200 ms and a last play at 1000, a play
    // at 1200 is refused and one at 1201 accepted.
    if (now - entry->second <= *sound.minimumIntervalMs) return false;
    entry->second = now;
    return true;
}

// 1-based picks: sequential wraps around; random never repeats the last pick.
SoundRef VLAudio::pickMember(const SoundRef& set) {
    // The set must have at least one member, since the sequential pick divides by this count.
    const auto count = static_cast<long long>(set->members.size());
    auto last = lastPick_.find(set.get());
    long long pick = 1;
    if (set->mode == "sequentialLoop") {
        // With three members the picks run 1, 2, 3 and then 3 % 3 + 1 = 1 again; a set without a
        // last pick starts at 1.
        pick = (last == lastPick_.end() ? 0 : last->second) % count + 1;
    } else if (count > 1) {
        // Without a last pick, a random one stands in, so that the first real pick can be any
        // member.
        long long previous = last == lastPick_.end() ? random_.next(count) : last->second;
        pick = random_.next(count - 1);
        // The draw covers one number fewer than there are members, and the step up leaves out the
        // previous pick. With four members and previous 2, the draws 1, 2, 3 become 1, 3, 4.
        if (pick >= previous) ++pick;
    }
    // Also read by playSound() to hold on to endless music and by stopSound() to find the member
    // to stop.
    lastPick_[set.get()] = static_cast<int>(pick);
    return set->members[static_cast<std::size_t>(pick - 1)];
}

// One muted group is enough, so a sound in two muted groups stays muted until both are unmuted.
bool VLAudio::isMuted(const SoundRef& sound) const {
    return std::any_of(mutedGroups_.begin(), mutedGroups_.end(),
                       [&](const SoundGroupRef& group) { return group->contains(sound); });
}

// No result means the play was refused: nil sound, interval, switch or muted group. A default
// PlayResult means it passed those tests but had no loaded handle or got no channel.
std::optional<PlayResult> VLAudio::playSound(const SoundRef& sound, double volume, double pitch,
                                             platform::AudioCompletionListener onComplete) {
    if (!sound) {
        warn("WARNING : VLAudio : playSound - soundInfo is nil!");
        return std::nullopt;
    }
    // For a variation set this runs twice, first with the set's own interval and then, through the
    // nested call, with the picked member's.
    if (!acceptsByInterval(*sound)) return std::nullopt;
    if (sound->isVariationSet()) {
        // An endless music member, once picked, keeps playing for its set.
        if (auto last = lastPick_.find(sound.get()); last != lastPick_.end()) {
            const SoundRef& member = sound->members[static_cast<std::size_t>(last->second - 1)];
            // Negative loops mark the endless member. It is played again in place of a new pick
            // until stopSound() on the set forgets the pick.
            if (member->isBackground && member->loops < 0) return playSound(member, volume, pitch, onComplete);
        }
        return playSound(pickMember(sound), volume, pitch, std::move(onComplete));
    }
    // Sets have returned above, so it is the single member's own isBackground that chooses the
    // switch.
    if (!(sound->isBackground ? getEnableBgm() : getEnableSfx())) return std::nullopt;
    if (isMuted(sound)) return std::nullopt;
    auto handle = loaded_.find(sound);
    // Descriptors with mediaAPIType "sound" are not loaded on demand; unless loadSound() ran
    // earlier, their play ends in the default PlayResult below.
    if (handle == loaded_.end() && sound->mediaAPIType != "sound") {
        warn("WARNING : VLAudio : playSound - playing sound was not loaded (will load sound file: '" + sound->file +
             "')");
        loadSound(sound);
        // Searched again because loadSound() may have added the entry; if the load failed, the
        // result is still end().
        handle = loaded_.find(sound);
    }
    if (handle == loaded_.end()) return PlayResult{};
    const int channel = playOnChannels(*sound, handle->second, pitch, std::move(onComplete));
    if (channel == 0) {
        warn("VLAudio : WARNING : playing '" + sound->file + "' failed: no channel was free");
        return PlayResult{};
    }
    // The newest play takes over the channel's entry, so stopping the sound that used the channel
    // before does not cut this one off.
    owners_[channel] = sound;
    // Needs no null test, as playOnChannels() gives a nonzero channel only when there is a player.
    auto* player = audio();
    player->setVolume(channel, volume);
    player->setMaxVolume(channel, volume);
    player->setPitch(channel, pitch);
    if (sound->fadeInMs > 0) {
        // The maximum volume holds the rise at the play volume.
        player->setVolume(channel, 0);
        // With volume 0.4 the channel starts at 0, is told to rise to 1 and is held at the 0.4 set
        // as maximum above.
        player->fade(channel, 1, sound->fadeInMs);
    }
    return PlayResult{channel, ChannelSource{player, channel}};
}

// The platform applies the pitch with the play; the fade-in follows the
// channel's volumes (playSound). Candidates are tried in order, the first
// attempt always made.
int VLAudio::playOnChannels(const SoundInfo& sound, platform::SoundHandle handle, double pitch,
                            platform::AudioCompletionListener onComplete) {
    auto* player = audio();
    if (!player) return 0;
    std::vector<int> candidates = sound.channels;
    // Gives a sound without a channel list one attempt, with the choice of channel left to the
    // platform.
    if (candidates.empty()) candidates.push_back(0);
    for (int candidate : candidates) {
        platform::PlayOptions options;
        options.channel = candidate;
        options.loops = sound.loops;
        options.durationMs = sound.durationMs;
        options.pitch = pitch;
        // Copied, not moved, because a refused candidate must leave the listener intact for the
        // next one.
        options.onComplete = onComplete;
        // For the list {2, 5}, a 0 for channel 2 leads on to 5. The caller gets play()'s own
        // answer rather than the candidate, since with candidate 0 only the answer names the
        // channel.
        if (int channel = player->play(handle, std::move(options)); channel != 0) return channel;
    }
    return 0;
}

// --- stopping, pausing -------------------------------------------------------

std::vector<int> VLAudio::channelsOf(const SoundRef& sound) const {
    // A sound played several times can own several channels. Owners are compared by pointer, so
    // two descriptors with equal contents are different sounds. The result is a separate list,
    // which lets callers erase from owners_ while they walk it.
    std::vector<int> channels;
    for (const auto& [channel, owner] : owners_) {
        if (owner == sound) channels.push_back(channel);
    }
    return channels;
}

std::vector<int> VLAudio::ownedChannels() const {
    std::vector<int> channels;
    for (const auto& [channel, owner] : owners_) channels.push_back(channel);
    return channels;
}

std::vector<int> VLAudio::playingOwnedChannels() const {
    std::vector<int> channels;
    auto* player = audio();
    if (!player) return channels;
    // owners_ keeps its entry when a sound ends by itself, so the player has to be asked which
    // channels are still in use.
    for (const auto& [channel, owner] : owners_) {
        if (player->isChannelPlaying(channel)) channels.push_back(channel);
    }
    return channels;
}

SoundRef VLAudio::channelOwner(int channel) const {
    auto found = owners_.find(channel);
    return found == owners_.end() ? nullptr : found->second;
}

// The pair holds the sum of the platform's answers and a success flag, which is false for a nil
// sound or a set with no current pick.
std::pair<int, bool> VLAudio::stopSound(const SoundRef& sound, bool shouldDispose) {
    if (!sound) {
        warn("VLAudio : WARNING : Trying to stop nil sound");
        return {0, false};
    }
    if (sound->isVariationSet()) {
        auto last = lastPick_.find(sound.get());
        if (last == lastPick_.end()) return {0, false};
        // Only the member picked last is stopped, not the whole set. The reference is copied, so
        // it does not depend on the set's list during the nested call.
        const SoundRef member = sound->members[static_cast<std::size_t>(last->second - 1)];
        // Ends the hold of endless music on its set; a sequential set starts again at its first
        // member.
        lastPick_.erase(last);
        return stopSound(member, shouldDispose);
    }
    if (sound->fadeOutMs > 0) return stopWithFadeOut(sound, sound->fadeOutMs, shouldDispose);
    // Channels are stopped before the handle is disposed of or rewound, so neither happens under a
    // channel still playing for this sound.
    auto stopped = stopChannels(channelsOf(sound));
    if (shouldDispose) {
        dispose(sound);
    } else {
        rewindSound(sound);
    }
    return stopped;
}

// The count in the result is 0 even when channels are fading, because nothing has stopped yet.
std::pair<int, bool> VLAudio::stopWithFadeOut(const SoundRef& sound, double timeMs, bool shouldDispose) {
    if (!sound) {
        warn("VLAudio : WARNING : Trying to stop nil sound");
        return {0, false};
    }
    const std::vector<int> channels = channelsOf(sound);
    if (channels.empty()) {
        // shouldDispose counts only when no channel is owned. During a fade the handle stays
        // loaded, as the fading channels still play from it.
        if (shouldDispose) dispose(sound);
        return {0, true};
    }
    auto* player = audio();
    for (int channel : channels) {
        if (player) player->fadeOut(channel, timeMs);
        // Ownership ends when the fade starts: from here on, pausing or stopping the sound no
        // longer reaches this channel, and a new play is tracked on its own.
        owners_.erase(channel);
    }
    return {0, true};
}

void VLAudio::pauseSound(const SoundRef& sound) {
    if (!sound) return warn("VLAudio : WARNING : Trying to pause nil sound");
    pauseChannels(channelsOf(sound));
}

void VLAudio::resumeSound(const SoundRef& sound) {
    if (!sound) return warn("VLAudio : WARNING : Trying to resume nil sound");
    resumeChannels(channelsOf(sound));
}

// Reaches only the channels the sound owns now; the next play sets the volume from its own
// argument.
void VLAudio::setSoundVolume(const SoundRef& sound, double volume) {
    if (!sound) return warn("VLAudio : WARNING : Trying to set volume of nil sound");
    auto* player = audio();
    if (!player) return;
    for (int channel : channelsOf(sound)) player->setVolume(channel, volume);
}

namespace {

template <class Apply>
std::pair<int, bool> applyToChannels(const std::vector<int>& channels, Apply apply) {
    int count = 0;
    for (int channel : channels) {
        // Channel 0 would mean every channel to the platform.
        if (channel <= 0) continue;
        const int answer = apply(channel);
        // An answer of -1 is left out of the sum, so answers of 1, -1 and 1 give 2. The flag stays
        // true all the same.
        if (answer != -1) count += answer;
    }
    return {count, true};
}

}  // namespace

std::pair<int, bool> VLAudio::stopChannels(const std::vector<int>& channels) {
    auto* player = audio();
    // Ownership is dropped even without a player, so no entry outlives the stop.
    for (int channel : channels) owners_.erase(channel);
    if (!player) return {0, true};
    return applyToChannels(channels, [player](int channel) { return player->stop(channel); });
}

// Leaves owners_ alone, since resumeSound() finds the paused channels through it.
std::pair<int, bool> VLAudio::pauseChannels(const std::vector<int>& channels) {
    auto* player = audio();
    if (!player) return {0, true};
    return applyToChannels(channels, [player](int channel) { return player->pause(channel); });
}

std::pair<int, bool> VLAudio::resumeChannels(const std::vector<int>& channels) {
    auto* player = audio();
    if (!player) return {0, true};
    return applyToChannels(channels, [player](int channel) { return player->resume(channel); });
}

// Limited to channels this player started, which leaves other users of the platform's audio
// undisturbed.
void VLAudio::pauseAllChannels() { pauseChannels(ownedChannels()); }

void VLAudio::resumeAllChannels() { resumeChannels(ownedChannels()); }

// --- groups ------------------------------------------------------------------

void VLAudio::loadSoundGroup(const SoundGroupRef& group) {
    if (!group) return warn("WARNING : VLAudio : Trying to load nil Sound Group");
    // A variation set in the group is skipped with loadSound()'s warning; its members are not
    // loaded in its place.
    for (const auto& sound : *group) loadSound(sound);
}

void VLAudio::pauseGroup(const SoundGroupRef& group) {
    if (!group) return warn("WARNING : VLAudio : Trying to pause nil Sound Group");
    for (const auto& sound : *group) pauseSound(sound);
}

void VLAudio::resumeGroup(const SoundGroupRef& group) {
    if (!group) return warn("WARNING : VLAudio : Trying to resume nil Sound Group");
    for (const auto& sound : *group) resumeSound(sound);
}

void VLAudio::stopGroup(const SoundGroupRef& group, bool shouldDispose) {
    if (!group) return warn("WARNING : VLAudio : Trying to stop nil Sound Group");
    // Each member follows its own settings, so those with a fade-out time fade while the others
    // stop at once.
    for (const auto& sound : *group) stopSound(sound, shouldDispose);
}

template <class Pick>
std::pair<int, bool> VLAudio::stopLoaded(Pick pick, bool shouldDispose) {
    // The sounds are collected first because stopSound() may dispose of them, which erases from
    // loaded_ and would break a loop running over it.
    std::vector<SoundRef> chosen;
    for (const auto& [sound, handle] : loaded_) {
        if (pick(*sound)) chosen.push_back(sound);
    }
    int count = 0;
    bool success = true;
    for (const auto& sound : chosen) {
        auto [stopped, ok] = stopSound(sound, shouldDispose);
        // Sounds that stop by fading add 0, so the sum can be lower than the number of sounds
        // chosen.
        count += stopped;
        success = success && ok;
    }
    return {count, success};
}

std::pair<int, bool> VLAudio::stopBgm(bool shouldDispose) {
    return stopLoaded([](const SoundInfo& sound) { return sound.isBackground; }, shouldDispose);
}

std::pair<int, bool> VLAudio::stopSfx(bool shouldDispose) {
    return stopLoaded(
        [](const SoundInfo& sound) { return !sound.isBackground && !sound.dontStopSoundWhenDisablingSfx; },
        shouldDispose);
}

// Takes in the effects that stopSfx() spares.
std::pair<int, bool> VLAudio::stopAll(bool shouldDispose) {
    return stopLoaded([](const SoundInfo&) { return true; }, shouldDispose);
}

// Muting blocks new plays only, as playSound() is where it is tested; with keepPlaying, sounds
// already running go on. Without it they are stopped but stay loaded, ready for use after
// unmuteGroup().
void VLAudio::muteGroup(const SoundGroupRef& group, bool keepPlaying) {
    if (!group) return warn("VLAudio : WARNING : Trying to mute nil sound group");
    if (!keepPlaying) stopGroup(group, false);
    mutedGroups_.insert(group);
}

void VLAudio::unmuteGroup(const SoundGroupRef& group) {
    if (!group) return warn("VLAudio : WARNING : Trying to unmute nil sound group");
    // Restarts nothing, and a sound that is also in another muted group stays muted.
    mutedGroups_.erase(group);
}

bool VLAudio::isGroupMuted(const SoundGroupRef& group) const {
    if (!group) {
        warn("VLAudio : WARNING : Trying to check if nil sound group is mute");
        return false;
    }
    // Asks about this very group, not its sounds: if they are muted only through another group,
    // the answer is false.
    return mutedGroups_.contains(group);
}

}  // namespace vl
