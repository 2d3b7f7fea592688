// VLParticles update: the per-frame step of the particle engine. It advances
// the engine clock, runs the active emitters (VLParticlesEmission.cpp), then
// steps every live particle in one of two passes and writes its image, and
// kills the particles whose time is up (VLParticlesDeaths.cpp). A particle's
// motion beyond the plain one is in VLParticlesMotion.cpp, the pushes of force
// fields in VLParticlesFields.cpp and the edges of the draw area in
// VLParticlesEdges.cpp.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "vlplinthlibrary/particles/VLParticleImageArena.h"
#include "vlplinthlibrary/particles/VLParticleSteps.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

void VLParticles::Update() {
    if (gSystemFrozen > 0) return;
    const double time = now();
    if (gLastTime == 0) gLastTime = time;
    double step = (time - gLastTime) * timeScale;
    gLastTime = time;
    if (step == 0) step = 1;

    // Emitters registered now are each visited once, also when one before them goes.
    emitterPass_.assign(emitterOrder_.begin(), emitterOrder_.end());
    for (const auto& emitter : emitterPass_) {
        if (emitter->registered_ && emitter->active) runEmitter(*emitter, time, step);
    }
    emitterPass_.clear();

    raiseBorn();

    // The numbers of every live particle, then its image, then the deaths
    // (whose listeners see this frame's values on the images).
    gParticlesRendered = 0;
    const int highest = std::min(gMaxParticles, static_cast<int>(particles_.size()));
    if (fieldOrder_.empty()) {
        stepInOnePass(time, step, static_cast<size_t>(std::max(highest, 0)));
    } else {
        stepThroughFields(time, step, highest);
    }
    killExpired(time, highest);

    for (int i = gMaxParticles; i >= 1; --i) {
        gMaxParticles = i;
        if (i <= static_cast<int>(particles_.size()) && particles_[static_cast<size_t>(i) - 1].alive) break;
    }
}

[[gnu::always_inline]] inline void VLParticles::writeImage(const Columns& c, size_t i) {
    if (platform::DisplayObject* image = c.ownImage[i]) [[likely]] {
        writeOwnImage(*image, c, i, c.looksOf(i));
    } else {
        writeOtherObject(c, i);
    }
}

// Objects that are no engine image (sprites, texts, physics particles) are
// written through their own setters.
void VLParticles::writeOtherObject(const Columns& c, size_t i) {
    platform::DisplayObject& object = *particles_[i].object;
    const ParticleLooks& looks = c.looksOf(i);
    const double scale = looks.emitterScale * c.motion[i].scale;
    if (c.kind(i) != kLivePhysics) {
        object.setPosition(c.motion[i].x, c.motion[i].y);
        object.setRotation(c.motion[i].rotation);
        object.setScale(scale, scale);
    }
    const double shown = looks.emitterAlpha * c.motion[i].alfa;
    object.setAlpha(shown > 0.01 ? shown : 0);
}

// Bounces or kills a particle whose origin left the draw area; `lastX` and
// `lastY` are where it was before this update's move. The particles inside
// pass with one jump; those outside are handled apart (leaveArea()).
[[gnu::always_inline]] inline void VLParticles::checkEdges(const Columns& c, size_t i, const TypeSteps& steps,
                                                          double time, double lastX, double lastY, EdgeRun& run) {
    if (!steps.edges) {
        c.motion[i].parent = nullptr;  // not followed while unchecked
        return;
    }
    if (reinterpret_cast<std::uintptr_t>(c.motion[i].parent) != run.settled) [[unlikely]] followParent(c, i, run);
    using Pair = EdgeRun::Pair;
    const Pair origin = run.origin(c.motion[i].x, c.motion[i].y);
    const std::array<double, 4>& area = steps.area;  // left, top, right, bottom
    const auto outside = (origin < Pair{area[0], area[1]}) | (origin > Pair{area[2], area[3]});
    if ((outside[0] | outside[1]) != 0) [[unlikely]] {
        leaveArea(c, i, *steps.type, platform::Point{origin[0], origin[1]}, area, time, lastX, lastY);
    }
}

namespace {

// Where a plain run stopped, and what of the particle there is left to do.
struct PlainRunStop {
    enum Left { Everything, EdgesOn, Dying, Nothing } left = Nothing;
    size_t at = 0;
    double lastX = 0, lastY = 0;
};

// The common case of a one-pass update without a call: live plain particles
// with the default looks (`live` is exactly kLivePlain), of the type whose
// steps are given, moving plainly, untinted, with their own images. With
// `Edges`, the images are in the settled group of `run`, which only
// translates; without, the type neither kills nor bounces at the edges, and
// its particles are left unfollowed, as checkEdges() leaves them. It stops at
// the first particle that needs more (before touching it), that left the
// draw area (after its move and fade) or that dies (when it is all done).
// Nothing here calls out, so the steps' numbers and the columns stay in
// registers: they are copied, as the writes to the records and images might
// otherwise reach them.
template <OutRate ScaleOut, OutRate FadeOut, bool Edges>
[[gnu::noinline]] PlainRunStop stepPlainRun(const Columns& columns, size_t i, size_t count, const TypeSteps& given,
                                            const EdgeRun& run, double time, double step, size_t hotOffset,
                                            int& rendered) {
    const Columns c = columns;
    const TypeSteps steps = given;
    const std::uintptr_t settled = run.settled;
    const double tx = run.transform.tx, ty = run.transform.ty;
    const double left = steps.area[0], top = steps.area[1], right = steps.area[2], bottom = steps.area[3];
    int seen = 0;
    PlainRunStop stop;
    for (; i < count; ++i) {
        fetchImageAhead(c, i, count, hotOffset);
        if (!c.live[i]) continue;
        platform::DisplayObject* image = c.ownImage[i];
        if (c.live[i] != kLivePlain || c.motion[i].type != steps.type || image == nullptr ||
            (Edges && reinterpret_cast<std::uintptr_t>(c.motion[i].parent) != settled)) [[unlikely]] {
            stop.left = PlainRunStop::Everything;
            break;
        }
        ++seen;
        double lastX, lastY;
        movePlainly<ScaleOut>(c, i, steps, kDefaultLooks, time, step, lastX, lastY);
        fade<FadeOut>(c, i, steps, kDefaultLooks, time, step);
        if constexpr (Edges) {
            const double x = c.motion[i].x + tx, y = c.motion[i].y + ty;
            if ((x < left) | (x > right) | (y < top) | (y > bottom)) [[unlikely]] {
                stop = PlainRunStop{PlainRunStop::EdgesOn, i, lastX, lastY};
                break;
            }
        } else {
            c.motion[i].parent = nullptr;
        }
        writeOwnImage(*image, c, i, kDefaultLooks);
        if (c.motion[i].killTime <= time) [[unlikely]] {
            stop.left = PlainRunStop::Dying;
            break;
        }
    }
    stop.at = i;
    rendered += seen;
    return stop;
}

// A plain run made for whether the scale and the alpha have out rates (set
// for the whole run), so that the loop need not ask for each particle.
template <bool Edges>
PlainRunStop stepPlainRun(const Columns& c, size_t i, size_t count, const TypeSteps& steps, const EdgeRun& run,
                          double time, double step, size_t hotOffset, int& rendered) {
    using enum OutRate;
    const bool scaleOut = steps.scaling.out != 0, fadeOut = steps.fading.out != 0;
    if (scaleOut && fadeOut) {
        return stepPlainRun<Some, Some, Edges>(c, i, count, steps, run, time, step, hotOffset, rendered);
    }
    if (scaleOut) return stepPlainRun<Some, None, Edges>(c, i, count, steps, run, time, step, hotOffset, rendered);
    if (fadeOut) return stepPlainRun<None, Some, Edges>(c, i, count, steps, run, time, step, hotOffset, rendered);
    return stepPlainRun<None, None, Edges>(c, i, count, steps, run, time, step, hotOffset, rendered);
}

// Types checked at the edges need the group their images are in, settled
// and only translating; the others need nothing of it.
bool plainRunFits(const TypeSteps& steps, const EdgeRun& run) {
    if (!steps.plain || steps.tinted) return false;
    return !steps.edges || (run.translates && run.known && run.settled != ~std::uintptr_t{0});
}

}  // namespace

// Without force fields nothing calls out between the particles: each one's
// numbers are stepped and written to its image in the same visit, and the
// position before the move needs no column. Runs of the common case go
// through stepPlainRun(); the loop here takes every other particle.
void VLParticles::stepInOnePass(double time, double step, size_t count) {
    const Columns c(numbers_);
    const size_t hotOffset = imageArena_ ? imageArena_->hotOffset() : 0;
    int rendered = 0;
    EdgeRun run;
    beginEdgeChecks();
    TypeSteps steps;
    for (size_t i = 0; i < count; ++i) {
        if (plainRunFits(steps, run)) {
            const PlainRunStop stop = steps.edges
                                          ? stepPlainRun<true>(c, i, count, steps, run, time, step, hotOffset, rendered)
                                          : stepPlainRun<false>(c, i, count, steps, run, time, step, hotOffset, rendered);
            i = stop.at;
            if (stop.left == PlainRunStop::Nothing) break;  // the end
            if (stop.left == PlainRunStop::Dying) {
                dying_.push_back(static_cast<int>(i) + 1);
                continue;
            }
            if (stop.left == PlainRunStop::EdgesOn) {
                checkEdges(c, i, steps, time, stop.lastX, stop.lastY, run);
                writeImage(c, i);
                if (c.motion[i].killTime <= time) dying_.push_back(static_cast<int>(i) + 1);
                continue;
            }
        }
        fetchImageAhead(c, i, count, hotOffset);
        if (!c.live[i]) continue;
        ++rendered;
        const ParticleType& type = *c.motion[i].type;
        if (&type != steps.type) [[unlikely]] steps.take(type, screenArea_);
        double lastX, lastY;
        const ParticleLooks& looks = c.looksOf(i);
        if (c.kind(i) == kLivePlain && steps.plain) {
            movePlainly(c, i, steps, looks, time, step, lastX, lastY);
        } else {
            if (c.kind(i) == kLivePhysics) {
                steerPhysicsParticle(i, type, time);
            } else {
                moveParticle(i, type, time, step);
            }
            lastX = c.lastX[i], lastY = c.lastY[i];
        }
        fade(c, i, steps, looks, time, step);
        // The edges before the tint, which touches neither: the position is still at hand.
        checkEdges(c, i, steps, time, lastX, lastY, run);
        if (steps.tinted) [[unlikely]] tint(i, step);
        writeImage(c, i);
        if (c.motion[i].killTime <= time) dying_.push_back(static_cast<int>(i) + 1);
    }
    endEdgeChecks();
    gParticlesRendered = rendered;
}

// With force fields, whose listeners may make and delete particles, every
// particle is stepped first, then the images are written.
void VLParticles::stepThroughFields(double time, double step, int highest) {
    Columns c(numbers_);
    for (int slot = 1; slot <= highest && slot <= static_cast<int>(particles_.size()); ++slot) {
        const size_t i = static_cast<size_t>(slot) - 1;
        if (!c.live[i]) continue;
        ++gParticlesRendered;
        // The particle holds its type; after a listener ran, it is checked to be alive still.
        const ParticleType& type = *c.motion[i].type;
        const TypeSteps steps(type, screenArea_);
        const ParticleLooks& looks = c.looksOf(i);
        if (c.kind(i) == kLivePlain && steps.plain) {
            movePlainly(c, i, steps, looks, time, step, c.lastX[i], c.lastY[i]);
        } else if (c.kind(i) == kLivePhysics) {
            steerPhysicsParticle(i, type, time);
        } else {
            moveParticle(i, type, time, step);
        }
        fade(c, i, steps, looks, time, step);
        updateParticle(slot, time, step);
        c = Columns(numbers_);  // a listener may have made particles
    }
    writeImages(time);
    for (int slot = 1; slot <= highest && slot <= static_cast<int>(particles_.size()); ++slot) {
        const size_t i = static_cast<size_t>(slot) - 1;
        if (numbers_.live[i] && numbers_.motion[i].killTime <= time) dying_.push_back(slot);
    }
}

// One pass from the numbers to the images of the live particles; the edges
// of the draw area are checked here, just before each image is written.
void VLParticles::writeImages(double time) {
    const Columns c(numbers_);
    const size_t count = std::min(static_cast<size_t>(std::max(gMaxParticles, 0)), particles_.size());
    const size_t hotOffset = imageArena_ ? imageArena_->hotOffset() : 0;
    EdgeRun run;
    beginEdgeChecks();
    TypeSteps steps;
    for (size_t i = 0; i < count; ++i) {
        fetchImageAhead(c, i, count, hotOffset);
        if (!c.live[i]) continue;
        if (c.motion[i].type != steps.type) [[unlikely]] steps.take(*c.motion[i].type, screenArea_);
        checkEdges(c, i, steps, time, c.lastX[i], c.lastY[i], run);
        writeImage(c, i);
    }
    endEdgeChecks();
}

}  // namespace vl
