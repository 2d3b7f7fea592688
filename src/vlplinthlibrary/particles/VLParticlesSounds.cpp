// The particle engine's emitter sounds: attached, removed and played.
#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

// Clears the settings only; soundChannel and a sound already playing are left as they are.
void VLParticles::removeSound(VLParticleEmitter& emitter) {
    emitter.Sound.reset();
    emitter.SoundProperties = {};
    emitter.soundDelay = 0;
    emitter.soundAutoStop = false;
}

void VLParticles::SetEmitterSound(const std::string& name, std::optional<platform::SoundHandle> sound,
                                  double soundDelay, bool autoStop,
                                  std::optional<platform::PlayOptions> soundProperties) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.SetEmitterSound(): COULD NOT FIND EMITTER '" + name + "' OR MISSING SOUND ID.");
        return;
    }
    if (!sound) {
        removeSound(*emitter);
        progress("--> Sparkwell.SetEmitterSound(): REMOVED SOUND FROM EMITTER '" + name + "'.");
        return;
    }
    emitter->Sound = *sound;
    if (soundProperties) {
        emitter->SoundProperties = *soundProperties;
    } else {
        // Without properties the sound takes channel 1 and does not loop. Emitters set up this way
        // share that channel, so the one starting later cuts off the other in playEmitterSound().
        emitter->SoundProperties = platform::PlayOptions{};
        emitter->SoundProperties.channel = 1;
        emitter->SoundProperties.loops = 0;
    }
    emitter->soundDelay = soundDelay;
    emitter->soundAutoStop = autoStop;
    progress("--> Sparkwell.SetEmitterSound(): ATTACHED SOUND TO EMITTER '" + name + "'.");
}

void VLParticles::playEmitterSound(VLParticleEmitter& emitter, double time) {
    // A soundChannel other than 0 means the sound has been started, which keeps later calls from
    // starting it again. The delay must be exceeded: with startTime 1000 and soundDelay 500, time
    // 1500 is still too early.
    if (!emitter.Sound || emitter.soundChannel != 0 || !(time - emitter.startTime > emitter.soundDelay)) return;
    if (audio_ == nullptr) return;
    // A channel of 0 stops nothing beforehand.
    if (emitter.SoundProperties.channel > 0) audio_->stop(emitter.SoundProperties.channel);
    emitter.soundChannel = audio_->play(*emitter.Sound, emitter.SoundProperties);
}
}  // namespace vl
