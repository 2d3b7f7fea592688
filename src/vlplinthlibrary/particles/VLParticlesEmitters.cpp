// The particle engine's emitters: made, started, stopped, deleted and listed,
// their emission shapes, scale, target, rates and colour.
#include "vlplinthlibrary/particles/VLParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Runtime.h"

namespace vl {

// Keeps the engine's emitters in three containers that must agree: emitters_ finds one by name,
// while emitterIndex_ and emitterOrder_ hold names and objects at matching positions. The public
// calls look an emitter up by name, report a missing one, and leave the work to helpers such as
// restartEmitter and stopEmitter, which take the emitter itself. Starting only sets flags and
// times on the emitter and its attachment records; no particle is made here. The attachment lookup
// returns a pointer into PTypeSettings, or null, so use it before that list changes.
ParticleAttachment* VLParticleEmitter::attachment(std::string_view typeName) {
    for (ParticleAttachment& record : PTypeSettings) {
        if (record.name == typeName) return &record;
    }
    return nullptr;
}

// --- emitters ---------------------------------------------------------------

void VLParticles::CreateEmitter(const std::string& name, double x, double y, std::optional<double> rotation,
                                bool visible, bool loop, bool autoDestroy) {
    // The name is the key for every later call, so a duplicate is refused before anything is built
    // and the existing emitter stays as it was.
    if (emitters_.count(name) != 0) {
        print("!!! Sparkwell.CreateEmitter(): EMITTER '" + name +
              "' NOT CREATED - (ALREADY EXISTS)! NAME MUST BE UNIQUE.");
        return;
    }
    // The first emitter made after a cleanup zeroes gLastTime and clears the flag, so later calls
    // leave the running clock alone.
    if (gCleanUpCalled) {
        gLastTime = 0;
        gCleanUpCalled = false;
    }
    auto emitter = std::make_shared<VLParticleEmitter>();
    emitter->name = name;
    emitter->sharedName_ = std::make_shared<const std::string>(name);
    emitter->setPosition(x, y);
    emitter->setRotation(rotation.value_or(0));
    emitter->setAnchor(0.5, 0.5);
    emitter->setVisible(visible);
    emitter->loop = loop;
    emitter->autoDestroy = autoDestroy;
    emitter->registered_ = true;
    display_.defaultLayer()->insert(emitter);
    // The marker is a closed triangle, 16 wide at the base and 24 high, whose tip points to
    // negative y. As a child of the emitter it turns with it and shows the emitter's direction.
    emitter->Arrow = display_.newLine(emitter.get(), {{-8, 0}, {8, 0}, {0, -24}, {-8, 0}});
    emitter->Arrow->setStrokeWidth(3);
    emitter->Arrow->setStrokeColor(platform::Color{static_cast<float>(gEmitterColorR),
                                                   static_cast<float>(gEmitterColorG),
                                                   static_cast<float>(gEmitterColorB), 255});
    // These three insertions belong together: DeleteEmitter, ListEmitters and SetEmitterColor rely
    // on the containers holding the same emitters.
    emitters_[name] = emitter;
    emitterIndex_.push_back(name);
    emitterOrder_.push_back(emitter);
    progress("--> Sparkwell.CreateEmitter(): ADDED EMITTER '" + name + "'");
}

// Erases the same position from both lists, which keeps them parallel and the remaining emitters
// in creation order. Names are unique, so the search ends at the first match; an unknown name
// changes nothing.
void VLParticles::removeEmitterFromIndex(const std::string& name) {
    for (size_t i = 0; i < emitterIndex_.size(); ++i) {
        if (emitterIndex_[i] == name) {
            emitterIndex_.erase(emitterIndex_.begin() + static_cast<long>(i));
            emitterOrder_.erase(emitterOrder_.begin() + static_cast<long>(i));
            return;
        }
    }
}

// An id of 0 means no listener is registered. Resetting it after removal makes a second call
// harmless and keeps a stale id from being removed again.
void VLParticles::dropEmitterListener(VLParticleEmitter& emitter) {
    if (emitter.listenerId_ != 0) {
        runtime_.events().removeListener(emitter.listenerId_);
        emitter.listenerId_ = 0;
    }
}

void VLParticles::DeleteEmitter(const std::string& name) {
    auto found = emitters_.find(name);
    if (found == emitters_.end()) {
        print("!!! Sparkwell.DeleteEmitter(): COULD NOT DELETE EMITTER '" + name + "' (NOT FOUND)");
        return;
    }
    // This copy keeps the emitter alive while the lists, its display parent and finally the map
    // let go of it; the lines below still use it.
    std::shared_ptr<VLParticleEmitter> emitter = found->second;
    removeEmitterFromIndex(name);
    // The runtime's event system holds this listener, not the emitter, so dropping the emitter
    // alone would leave it registered.
    dropEmitterListener(*emitter);
    // A sound it is playing plays on to its end.
    emitter->soundChannel = 0;
    emitter->Sound.reset();
    emitter->SoundProperties = {};
    emitter->FollowObject.reset();
    if (emitter->Arrow) emitter->Arrow->removeSelf();
    emitter->Arrow.reset();
    // Must run before the map entry is erased, because DeleteEmissionShape finds the emitter by
    // name and would otherwise report it as not found.
    DeleteEmissionShape(name);
    emitter->PTypeSettings.clear();
    emitter->active = false;
    // Callers may still hold a pointer from GetEmitter; after this the flag tells them, and the
    // engine, that the object no longer belongs to it.
    emitter->registered_ = false;
    emitter->removeSelf();
    emitters_.erase(found);
    progress("--> Sparkwell.DeleteEmitter(): DELETED EMITTER '" + name + "'");
}

void VLParticles::ListEmitters() {
    const std::string rule(27, '-');
    print("");
    print(rule);
    print(std::to_string(typeIndex_.size()) + " PARTICLE TYPES:");
    for (const std::string& type : typeIndex_) print("- '" + type + "'");
    print("");
    print(std::to_string(emitterIndex_.size()) + " EMITTERS:");
    // One index serves both lists: the name comes from emitterIndex_ and the attachments from the
    // emitter at the same position in emitterOrder_.
    for (size_t i = 0; i < emitterIndex_.size(); ++i) {
        print("");
        print("EMITTER: '" + emitterIndex_[i] + "'");
        for (const ParticleAttachment& record : emitterOrder_[i]->PTypeSettings) print("|-" + record.name + "'");
    }
    print(rule);
    print("");
}

// Works on a running emitter too: all its records begin again from one shared start time, so their
// delays stay aligned with each other.
void VLParticles::restartEmitter(VLParticleEmitter& emitter, bool oneShot) {
    const double start = now();
    emitter.active = true;
    emitter.startTime = start;
    emitter.oneShot = oneShot;
    // Only forgets the channel. A sound from the previous run is not stopped here, and stopEmitter
    // can no longer reach it.
    emitter.soundChannel = 0;
    for (ParticleAttachment& record : emitter.PTypeSettings) {
        // The delay moves the whole window and does not shorten it. With start 1000, delay 200 and
        // duration 500, the record runs from 1200 to 1700.
        record.startTime = start + record.delay;
        record.endTime = record.startTime + record.duration;
        // Drops whatever emission amount was left from an earlier run, so it does not carry over
        // into this one.
        record.particlesToEmit = 0;
        record.active = true;
    }
}

void VLParticles::StartEmitter(const std::string& name, bool oneShotMode) {
    // Checked before the lookup, so during a freeze even an unknown name gets the frozen message.
    // StopEmitter has no such check and works while frozen.
    if (gSystemFrozen > 0) {
        print("!!! Sparkwell.StartEmitter(): CANNOT START EMITTER WHILE SYSTEM IS FROZEN. RESUME FIRST!");
        return;
    }
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.StartEmitter(): EMITTER '" + name + "' NOT FOUND!");
        return;
    }
    restartEmitter(*emitter, oneShotMode);
    progress("--> Sparkwell.StartEmitter(): EMITTER '" + name + "' STARTED.");
}

void VLParticles::stopEmitter(VLParticleEmitter& emitter) {
    // Without soundAutoStop the sound plays on and its channel is kept. Channel 0 means there is
    // nothing to stop.
    if (emitter.soundAutoStop && emitter.soundChannel > 0) {
        // The engine can run without audio; the channel is cleared either way.
        if (audio_ != nullptr) audio_->stop(emitter.soundChannel);
        emitter.soundChannel = 0;
    }
    for (ParticleAttachment& record : emitter.PTypeSettings) record.active = false;
    emitter.active = false;
}

void VLParticles::StopEmitter(const std::string& name) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.StopEmitter(): EMITTER '" + name + "' NOT FOUND!");
        return;
    }
    stopEmitter(*emitter);
    progress("--> Sparkwell.StopEmitter(): EMITTER '" + name + "' STOPPED.");
}

// Takes a flat list of width and angle pairs and builds a chain in which each segment is a child
// of the one before it. Moving or turning the emitter therefore carries the whole outline along.
void VLParticles::DefineEmissionShape(const std::string& name, const std::vector<double>& lines,
                                      bool useEmitterRotation, bool cornersOnly, bool visible) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.AddCustomEmissionShape(): EMITTER '" + name + "' NOT FOUND!");
        return;
    }
    auto shape = std::make_shared<ParticleEmissionShape>();
    shape->useEmitterRotation = useEmitterRotation;
    shape->cornersOnly = cornersOnly;
    emitter->insert(shape);
    shape->setPosition(0, 0);
    emitter->Shape = shape;

    // The first segment hangs on the shape itself, with no width or angle before it, so it starts
    // at the shape's origin and keeps its given angle.
    platform::Group* previous = shape.get();
    double previousWidth = 0, previousAngle = 0;
    // Testing i + 1 ignores an unpaired last value. An empty list still gives the emitter a shape,
    // one without segments.
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        auto segment = std::make_shared<ParticleShapeSegment>();
        segment->myWidth = lines[i];
        segment->myAngle = lines[i + 1];
        shape->Segments.push_back(segment);
        previous->insert(segment);
        segment->setPosition(previousWidth, 0);
        // Angles in the list are absolute, but a child inherits its parent's rotation, so only the
        // difference is set. For {100, 90, 50, 120} the second segment sits at (100, 0) inside the
        // first and is turned by 30, which adds up to 120.
        segment->setRotation(segment->myAngle - previousAngle);
        if (visible) {
            auto line = display_.newLine(segment.get(), {{0, 0}, {segment->myWidth, 0}});
            line->setStrokeColor(platform::Color{1, 1, 0, 1});
        }
        previous = segment.get();
        previousWidth = segment->myWidth;
        previousAngle = segment->myAngle;
    }
    progress("--> Sparkwell.AddCustomEmissionShape(): ADDED EMISSION SHAPE TO EMITTER '" + name + "'");
}

void VLParticles::DeleteEmissionShape(const std::string& name) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.DeleteEmissionShape(): EMITTER '" + name + "' NOT FOUND!");
        return;
    }
    // Having no shape is not an error, which lets DeleteEmitter call this for every emitter.
    if (!emitter->Shape) return;
    emitter->Shape->Segments.clear();
    emitter->Shape->removeSelf();
    emitter->Shape.reset();
    progress("--> Sparkwell.DeleteEmissionShape(): REMOVED EMISSION SHAPE FROM EMITTER '" + name + "'");
}

// Returns shared ownership, so the result stays valid even if the emitter is deleted meanwhile. It
// is null for an unknown name and prints nothing; callers word their own message.
std::shared_ptr<VLParticleEmitter> VLParticles::GetEmitter(const std::string& name) const {
    auto found = emitters_.find(name);
    return found == emitters_.end() ? nullptr : found->second;
}

// An empty result means there is no such emitter, which differs from false for one that is
// stopped. Test for a value before reading it.
std::optional<bool> VLParticles::EmitterIsActive(const std::string& name) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.EmitterIsActive(): COULD NOT FIND EMITTER '" + name + "'");
        return std::nullopt;
    }
    return emitter->active;
}

void VLParticles::SetEmitterScale(const std::string& name, double scale) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.SetEmitterScale(): COULD NOT FIND EMITTER '" + name + "'");
        return;
    }
    // The number is kept beside the display scale because GetEmitterScale answers from this field.
    // Calling setScale directly on the object would leave the two different.
    emitter->scale = scale;
    emitter->setScale(scale, scale);
}

std::optional<double> VLParticles::GetEmitterScale(const std::string& name) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.GetEmitterScale(): COULD NOT FIND EMITTER '" + name + "'");
        return std::nullopt;
    }
    return emitter->scale;
}

void VLParticles::SetEmitterListener(const std::string& name, platform::EventListener listener) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.SetEmitterListener(): COULD NOT FIND EMITTER '" + name + "'");
        return;
    }
    // An emitter holds at most one listener, so the old one goes first; otherwise its id would be
    // overwritten and it could not be removed. Passing an empty listener just removes the current
    // one.
    dropEmitterListener(*emitter);
    if (listener) emitter->listenerId_ = runtime_.events().addListener("particleKilled", std::move(listener));
}

void VLParticles::SetEmitterTarget(const std::string& emitterName,
                                   const std::shared_ptr<platform::DisplayObject>& object, bool followRotation,
                                   std::optional<double> followRotationOffset, std::optional<double> xOffset,
                                   std::optional<double> yOffset) {
    auto emitter = GetEmitter(emitterName);
    if (!emitter) {
        print("!!! Sparkwell.FollowTarget(): EMITTER '" + emitterName + "' NOT FOUND.");
        return;
    }
    // A null object ends the following. The x and y offsets stay as they were, but the next target
    // overwrites them.
    if (!object) {
        emitter->FollowObject.reset();
        emitter->followRotation = false;
        emitter->followRotationOffset = 0;
        return;
    }
    emitter->FollowObject = object;
    emitter->followRotation = followRotation;
    emitter->followRotationOffset = followRotationOffset.value_or(0);
    emitter->followXOff = xOffset.value_or(0);
    emitter->followYOff = yOffset.value_or(0);
}

void VLParticles::ChangeEmissionRate(const std::string& emitterName, const std::string& typeName,
                                     double emissionRate) {
    auto emitter = GetEmitter(emitterName);
    if (!emitter) {
        print("!!! Sparkwell.SetEmissionRate(): EMITTER '" + emitterName + "' NOT FOUND.");
        return;
    }
    // The record belongs to this emitter, so the new rate leaves other emitters with the same
    // particle type unchanged.
    ParticleAttachment* record = emitter->attachment(typeName);
    if (record == nullptr) {
        progress("!!! Sparkwell.SetEmissionRate(): PARTICLE TYPE '" + typeName + "' NOT ATTACHED TO EMITTER '" +
                 emitterName + "'.");
        return;
    }
    // Stored as a thousandth of the given rate: 50 becomes 0.05.
    record->emissionRate = emissionRate / 1000;
}

// Stores the colour for emitters made later and repaints the markers of those that exist, so old
// and new ones match.
void VLParticles::SetEmitterColor(double r, double g, double b) {
    gEmitterColorR = r;
    gEmitterColorG = g;
    gEmitterColorB = b;
    for (const auto& emitter : emitterOrder_) {
        if (emitter->Arrow) {
            emitter->Arrow->setStrokeColor(
                platform::Color{static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 255});
        }
    }
}
}  // namespace vl
