// RunSounds: how the run's objects play their sound descriptors (the game's
// audio configuration names them: "kSFXRopeThrow1" and the rest). The sound
// player is reached through the module loader ("vlplinthlibrary.VLAudio");
// until a sound player module offering vl::contract::SoundPlayer is there, every call
// is a reported missing module that plays nothing.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

namespace vl {
class Context;
}

namespace pv {

// The frog's sound descriptors.
inline constexpr std::string_view kSFXRopeThrow1 = "kSFXRopeThrow1";
inline constexpr std::string_view kSFXRopeThrow2 = "kSFXRopeThrow2";
inline constexpr std::string_view kSFXWithdraw1 = "kSFXWithdraw1";
inline constexpr std::string_view kSFXWithdraw2 = "kSFXWithdraw2";
inline constexpr std::string_view kSFXWithdraw3 = "kSFXWithdraw3";
inline constexpr std::string_view kSFXWithdraw4 = "kSFXWithdraw4";
inline constexpr std::string_view kSFXTurboActive = "kSFXTurboActive";
inline constexpr std::string_view kSFXTurboIdle1 = "kSFXTurboIdle1";
inline constexpr std::string_view kSFXTurboIdle2 = "kSFXTurboIdle2";
inline constexpr std::string_view kSFXTurboIdle3 = "kSFXTurboIdle3";
inline constexpr std::string_view kSFXTurboIdle4 = "kSFXTurboIdle4";
inline constexpr std::string_view kSFXTurboIdle5 = "kSFXTurboIdle5";
inline constexpr std::string_view kSFXTurboIdle6 = "kSFXTurboIdle6";

// Sounds of the world's objects.
inline constexpr std::string_view kSFXRopeAttach1 = "kSFXRopeAttach1";
inline constexpr std::string_view kSFXRopeAttach2 = "kSFXRopeAttach2";
inline constexpr std::string_view kSFXCoin1 = "kSFXCoin1";
inline constexpr std::string_view kSFXDoubleCoin1 = "kSFXDoubleCoin1";
inline constexpr std::string_view kSFXTripleCoin1 = "kSFXTripleCoin1";
inline constexpr std::string_view kSFXToken1 = "kSFXToken1";
inline constexpr std::string_view kSFXBubbleCollect = "kSFXBubbleCollect";
inline constexpr std::string_view kSFXTurboCollect = "kSFXTurboCollect";
inline constexpr std::string_view kSFXCannonLoad = "kSFXCannonLoad";
inline constexpr std::string_view kSFXCannonShoot = "kSFXCannonShoot";
inline constexpr std::string_view kSFXTrampoline = "kSFXTrampoline";
inline constexpr std::string_view kSFXBubbleLoop = "kSFXBubbleLoop";
inline constexpr std::string_view kSFXBubbleEnd = "kSFXBubbleEnd";
inline constexpr std::string_view kSFXMagnetLoop = "kSFXMagnetLoop";
inline constexpr std::string_view kSFXPiranhaBite = "kSFXPiranhaBite";
inline constexpr std::string_view kSFXWaterSplash = "kSFXWaterSplash";

// The run's music, the revive sound and the group that holds every sound of the run.
inline constexpr std::string_view kBGMGame = "kBGMGame";
inline constexpr std::string_view kBGMMenu = "kBGMMenu";
inline constexpr std::string_view kSFXRevive = "kSFXRevive";
inline constexpr std::string_view kGameSoundGroup = "kGameSoundGroup";

namespace RunSounds {
void play(vl::Context& context, std::string_view descriptor);
void stop(vl::Context& context, std::string_view descriptor);
void playWith(vl::Context& context, std::string_view descriptor, double volume, double pitch);
// `onEnded` runs when the sound has played to its end by itself.
void playThen(vl::Context& context, std::string_view descriptor, double volume, std::function<void()> onEnded);
void fadeOut(vl::Context& context, std::string_view descriptor, double timeMs);
void pauseGroup(vl::Context& context, std::string_view group);
void resumeGroup(vl::Context& context, std::string_view group);
void stopGroup(vl::Context& context, std::string_view group);
// One of `descriptors`, each as likely, drawn from the run's random generator.
void playOneOf(vl::Context& context, std::initializer_list<std::string_view> descriptors);
}  // namespace RunSounds

}  // namespace pv
