// VLParticles: the engine's own life (made, suspended, released), deleting
// particles, freezing and waking, counts and the sprite facility. Emitters,
// particle types, sounds and force fields have files of their own; the
// per-frame update is in VLParticlesUpdate.cpp, with its emitter pass,
// motion, edge checks, deaths and display objects in files beside it.
#include "vlplinthlibrary/particles/VLParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

using nlohmann::json;

// ---------------------------------------------------------------------------
// Engine

VLParticles::VLParticles(Context& context, VLParticlesParams params)
    : runtime_(context.runtime()),
      random_(context.random()),
      display_(*require(params.display)),
      audio_(params.audio),
      physics_(params.physics),
      printer_(std::move(params.printer)) {
    gScrW = display_.scaling().contentWidth();
    gScrH = display_.scaling().contentHeight();
    killEvent_ = json{{"name", "particleKilled"}, {"x", 0.0},         {"y", 0.0},         {"rotation", 0.0},
                      {"alpha", 0.0},            {"scale", 0.0},     {"xSpeed", 0.0},    {"ySpeed", 0.0},
                      {"typeName", ""},          {"particleIndex", 0}, {"emitterName", ""}};
    // The handler captures this, so the id is kept for the destructor, which must remove the
    // listener before the engine goes.
    systemListenerId_ =
        runtime_.events().addListener("system", [this](const platform::Event& event) { onSuspend(event.data); });
}

// Passing true marks the freeze as the system's, so a later resume lifts only that kind and leaves
// an application's own freeze standing. Data that is no object is ignored; an object without a
// type gives "" and matches neither branch.
void VLParticles::onSuspend(const json& event) {
    if (!event.is_object()) return;
    const std::string type = event.value("type", "");
    if (type == platform::system_event::kSuspend) {
        Freeze(true);
    } else if (type == platform::system_event::kResume) {
        WakeUp(true);
    }
}

VLParticles::VLParticles(Context& context)
    : VLParticles(context, VLParticlesParams{context.find<platform::Display>(), context.find<platform::Audio>(),
                                             context.find<platform::PhysicsWorld>(), {}}) {}

// Runs in the constructor's initializer list, because display_ is a reference and must be bound
// there. A null display therefore throws before the "system" listener is registered.
platform::Display* VLParticles::require(platform::Display* display) {
    if (display == nullptr) throw Error("ERROR : VLParticles : new - a display is required");
    return display;
}

// The frame and system listeners both call into this object, so they go first; the emitters'
// listeners are dropped before the remaining particles are deleted.
VLParticles::~VLParticles() {
    StopAutoUpdate();
    runtime_.events().removeListener(systemListenerId_);
    for (auto& [name, emitter] : emitters_) dropEmitterListener(*emitter);
    deleteParticles([](const ParticleSlot&) { return true; });
}

// Every column grows by one in the same call, since index slot - 1 must be valid in all of them.
// The new slot has live 0, which means free, and white as its colour.
void ParticleNumbers::addSlot() {
    live.push_back(0);
    motion.emplace_back();
    looks.emplace_back();
    lastX.push_back(0);
    lastY.push_back(0);
    scaleOutTime.push_back(0);
    color.push_back({255, 255, 255});
    ownImage.push_back(nullptr);
}

void ParticleNumbers::clear() { *this = ParticleNumbers{}; }

// Detaches the objects from their groups, one pass per group, then lets each
// finalize as removeSelf() does.
void VLParticles::removeObjects(std::vector<std::shared_ptr<platform::DisplayObject>>& objects) {
    // Sorting by parent puts the members of one group side by side: parents A, B, A become A, A, B
    // and need two removeMany calls instead of three. The stable sort keeps the given order within
    // a group, and std::less orders pointers to unrelated objects.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return std::less<>()(a->parent(), b->parent()); });
    std::vector<platform::DisplayObject*> run;
    for (size_t start = 0; start < objects.size();) {
        platform::Group* parent = objects[start]->parent();
        size_t end = start;
        run.clear();
        while (end < objects.size() && objects[end]->parent() == parent) run.push_back(objects[end++].get());
        // A run with a null parent is already off the display and has nothing to detach from.
        if (parent != nullptr) parent->removeMany(run);
        start = end;
    }
    for (const auto& object : objects) object->removeSelf();  // already detached: finalize only
    objects.clear();
}

// With the runtime at 10000 ms and 2000 ms lost, the engine clock reads 8000. WakeUp adds the
// frozen span only at its end, so during a freeze this value still runs on and then steps back by
// that span.
double VLParticles::now() const { return runtime_.nowMs() - gLostTime; }

void VLParticles::print(const std::string& line) const { printLine(printer_, line); }

void VLParticles::progress(const std::string& line) const {
    if (debug) print(line);
}
void VLParticles::DeleteParticle(int slot) { deleteParticle(slot, false); }

// Slots count from 1, so the index is slot - 1. A slot out of range or already free is left alone,
// which keeps a repeated delete from releasing the same slot twice.
void VLParticles::deleteParticle(int slot, bool keepImage) {
    if (slot < 1 || slot > static_cast<int>(particles_.size())) return;
    ParticleSlot& particle = particles_[static_cast<size_t>(slot) - 1];
    if (!particle.alive) return;
    platform::DisplayObject* object = particle.object.get();
    // The listeners must come off even when the image is kept, or a later particle showing it
    // would still answer to them. An id of 0 means that kind was not registered.
    if (particle.listensToTouches) {
        if (object != nullptr) {
            if (particle.tapId != 0) object->removeListener(particle.tapId);
            if (particle.touchId != 0) object->removeListener(particle.touchId);
        }
        particle.tapId = particle.touchId = 0;
        particle.listensToTouches = false;
    }
    if (particle.holdsBody) {
        if (particle.isPhysicsParticle && physics_ != nullptr) physics_->destroyBody(particle.body);
        particle.body = {};
        particle.holdsBody = false;
    }
    if (keepImage && particle.reusable && object != nullptr) {
        // Leaves its group, kept by the slot for a later particle there to
        // show again (on top of its group). The engine's image class keeps
        // the plain setter: no dispatch.
        object->platform::DisplayObject::setVisible(false);
        if (batchesLeavingImages_) {
            // The list holds a plain pointer; it stays valid because this branch leaves
            // particle.object set.
            leavingImages_.push_back(object);
        } else {
            object->removeSelf();
        }
    } else {
        if (object != nullptr) {
            if (doomedObjects_ != nullptr) {
                // The batch takes its own shared reference, so the object outlives the reset
                // below.
                doomedObjects_->push_back(particle.object);  // removed with the others of the batch
            } else {
                object->removeSelf();
            }
        }
        particle.object.reset();
        particle.reusable = false;
        // The per-frame passes write through this pointer, so it must not outlast the object.
        numbers_.ownImage[static_cast<size_t>(slot) - 1] = nullptr;
    }
    // The free slot keeps its type and emitter name, so that the next
    // particle of the same ones there takes them without touching their
    // counts; DeleteParticleType lets go of a deleted type in free slots.
    particle.carriesListener = false;
    particle.alive = false;
    numbers_.live[static_cast<size_t>(slot) - 1] = 0;
    numbers_.motion[static_cast<size_t>(slot) - 1].type = nullptr;
    // Released last, once nothing in the slot marks it as live.
    releaseSlot(slot);
}

// The peak count returns to 0 only when everything is cleared; clearing one emitter's particles
// leaves it as it was.
void VLParticles::ClearParticles(const std::string& emitterName) {
    if (emitterName.empty()) {
        deleteParticles([](const ParticleSlot&) { return true; });
        gMaxParticles = 0;
    } else {
        deleteParticles([&emitterName](const ParticleSlot& particle) { return *particle.emitterName == emitterName; });
    }
    progress("--> Sparkwell.ClearParticles()");
}

// Particles go before the types and emitters they refer to. The three loops below take the front
// name each time and end only because each delete removes that name from its index.
void VLParticles::CleanUp() {
    StopAutoUpdate();
    ClearParticles();
    // Hidden images kept for reuse go too.
    std::vector<std::shared_ptr<platform::DisplayObject>> kept;
    for (ParticleSlot& particle : particles_) {
        if (particle.object) kept.push_back(std::move(particle.object));
    }
    removeObjects(kept);
    particles_.clear();
    numbers_.clear();
    freeSlots_.clear();
    freeHint_ = 0;
    while (!fieldIndex_.empty()) DeleteFXField(fieldIndex_.front());
    while (!typeIndex_.empty()) DeleteParticleType(typeIndex_.front());
    while (!emitterIndex_.empty()) DeleteEmitter(emitterIndex_.front());
    // The clock falls back to plain runtime time, and a freeze under way is dropped without adding
    // its span. The particles and emitters timed on the old clock are gone by now.
    gLostTime = 0;
    gSystemFrozen = 0;
    gParticlesRendered = 0;
    gCleanUpCalled = true;
    progress("--> Sparkwell.CleanUp(): FINISHED.");
}

// --- engine control --------------------------------------------------------------

void VLParticles::StartAutoUpdate() {
    // A second listener would run Update twice a frame; id 0 stands for not running.
    if (enterFrameId_ != 0) return;
    enterFrameId_ = runtime_.addEnterFrameListener([this](const platform::FrameInfo&) { Update(); });
}

void VLParticles::StopAutoUpdate() {
    if (enterFrameId_ == 0) return;
    runtime_.removeEnterFrameListener(enterFrameId_);
    enterFrameId_ = 0;
}

// The first freeze wins. If the application freezes at 1000 ms and the system suspends at 3000,
// the state stays 1 and gSuspTime stays 1000.
void VLParticles::Freeze(bool bySystem) {
    if (gSystemFrozen > 0) return;
    gSystemFrozen = bySystem ? 2 : 1;
    gSuspTime = runtime_.nowMs();
    progress("--> Sparkwell.Freeze() - PARTICLE SYSTEM FROZEN.");
}

void VLParticles::WakeUp(bool bySystem) {
    if (gSystemFrozen == 0) return;
    // Continuing that case, a system resume at 5000 ms is ignored, and the application's WakeUp at
    // 6000 adds 5000 to gLostTime. A call without bySystem ends either kind of freeze.
    if (bySystem && gSystemFrozen == 1) return;
    gSystemFrozen = 0;
    gLostTime += runtime_.nowMs() - gSuspTime;
    progress("--> Sparkwell.WakeUp() - PARTICLE SYSTEM RESUMED.");
}

int VLParticles::CountEmitters(bool activeOnly) const {
    if (!activeOnly) return static_cast<int>(emitterIndex_.size());
    return static_cast<int>(std::count_if(emitterOrder_.begin(), emitterOrder_.end(),
                                          [](const auto& emitter) { return emitter->active; }));
}

const Particle* VLParticles::GetParticle(int slot) const {
    if (slot < 1 || slot > static_cast<int>(particles_.size())) return nullptr;
    const ParticleSlot& particle = particles_[static_cast<size_t>(slot) - 1];
    if (!particle.alive) return nullptr;
    const size_t i = static_cast<size_t>(slot) - 1;
    // The one record is overwritten by each successful call, so two particles cannot be compared
    // through two returned pointers. It shares ownership of the object and type, which keeps both
    // alive until it is overwritten.
    view_ = Particle{particle.isPhysicsParticle, particle.object, particle.PType, numbers_.motion[i].x, numbers_.motion[i].y,
                     numbers_.motion[i].rotation, numbers_.motion[i].xSpeed, numbers_.motion[i].ySpeed, numbers_.motion[i].alfa,
                     numbers_.motion[i].scale, numbers_.motion[i].killTime, numbers_.color[i], particle.body,
                     particle.currFXField};
    return &view_;
}

// A null facility leaves the one already set in place, and its message is printed even with debug
// off.
void VLParticles::UseSpriteAPI(std::shared_ptr<ParticleSpriteAPI> spriteFacility) {
    if (!spriteFacility) {
        print("--> Sparkwell.UseSpriteAPI() - SPRITE API NOT FOUND!");
        return;
    }
    gSpriteAPI = std::move(spriteFacility);
    progress("--> Sparkwell.UseSpriteAPI() - SPRITE API SET.");
}
}  // namespace vl
