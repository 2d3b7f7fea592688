// RunSounds: sounds through the module loader.
#include "pondvault/run/RunSounds.h"

#include <algorithm>

#include "platform/Random.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace pv::RunSounds {

namespace {

// Forwards the run's sound requests to a sound player that is looked up afresh for each request,
// so no player is kept between calls. The lookup builds a module name from the configured library
// prefix and asks the module loader for it. When the loader gives back null, the request is
// dropped without an error. Choosing one of several descriptors ends in the same path as a plain
// play.
std::shared_ptr<vl::contract::SoundPlayer> player(vl::Context& context) {
    const auto* root = context.find<vl::VLConfigRoot>();
    // The prefix must bring its own trailing dot, since the module name is joined on directly: the
    // fallback gives "vlplinthlibrary.VLAudio".
    const std::string libPath = root ? root->configVL.libPath : "vlplinthlibrary.";
    return context.get<vl::VLRequire>().require<vl::contract::SoundPlayer>(libPath + "VLAudio");
}

}  // namespace

void play(vl::Context& context, std::string_view descriptor) {
    if (auto sounds = player(context)) sounds->playSound(descriptor);
}

void playWith(vl::Context& context, std::string_view descriptor, double volume, double pitch) {
    if (auto sounds = player(context)) sounds->playSoundWith(descriptor, volume, pitch);
}

void stop(vl::Context& context, std::string_view descriptor) {
    if (auto sounds = player(context)) sounds->stopSound(descriptor);
}

// Without a player `onEnded` is dropped uncalled, so nothing the run depends on may wait for it
// alone.
void playThen(vl::Context& context, std::string_view descriptor, double volume, std::function<void()> onEnded) {
    if (auto sounds = player(context)) sounds->playSoundThen(descriptor, volume, std::move(onEnded));
}

void fadeOut(vl::Context& context, std::string_view descriptor, double timeMs) {
    if (auto sounds = player(context)) sounds->stopSoundWithFadeOut(descriptor, timeMs);
}

void pauseGroup(vl::Context& context, std::string_view group) {
    if (auto sounds = player(context)) sounds->pauseGroupNamed(group);
}

void resumeGroup(vl::Context& context, std::string_view group) {
    if (auto sounds = player(context)) sounds->resumeGroupNamed(group);
}

void stopGroup(vl::Context& context, std::string_view group) {
    if (auto sounds = player(context)) sounds->stopGroupNamed(group);
}

void playOneOf(vl::Context& context, std::initializer_list<std::string_view> descriptors) {
    // An empty list has to leave here: `size() - 1` below is unsigned and would wrap, and there
    // would be no element to read.
    if (descriptors.size() == 0) return;
    const auto count = static_cast<double>(descriptors.size());
    // The cast cuts the scaled draw down to an index: with three descriptors a draw of 0.5 gives
    // 1.5, so index 1. The `min` keeps the index at 2 even if the product reached 3.
    const auto pick = std::min<std::size_t>(descriptors.size() - 1, static_cast<std::size_t>(context.random().next() * count));
    play(context, *(descriptors.begin() + pick));
}

}  // namespace pv::RunSounds
