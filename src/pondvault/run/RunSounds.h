// RunSounds: how the run's objects play their sound descriptors (the game's
// audio configuration names them: "kSFXRopeThrow1" and the rest). The sound
// player is reached through the module loader ("vlplinthlibrary.VLAudio");
// until a sound player module offering vl::contract::SoundPlayer is there, every call
// is a reported missing module that plays nothing.
#pragma once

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

namespace RunSounds {
void play(vl::Context& context, std::string_view descriptor);
void stop(vl::Context& context, std::string_view descriptor);
// One of `descriptors`, each as likely, drawn from the run's random generator.
void playOneOf(vl::Context& context, std::initializer_list<std::string_view> descriptors);
}  // namespace RunSounds

}  // namespace pv
