// What the per-frame steps of the particle engine share: the particle
// numbers as columns, the values a step takes from a particle's type, the
// ramps of scale and alpha, the plain motion, the writing of an image and
// the group met last in a pass of edge checks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "vlplinthlibrary/particles/VLParticles.h"

namespace vl {

// Values of ParticleNumbers::live: the kind of particle, and a flag for
// looks of its own (else it has the defaults).
inline constexpr std::uint8_t kLivePlain = 1, kLivePhysics = 2, kLiveKind = 3, kOwnLooks = 4;
inline constexpr ParticleLooks kDefaultLooks{};

// The particle numbers as plain pointers for the per-frame passes, so the
// loops keep them in registers. Taken again after anything that may add
// slots (a listener may make particles).
static_assert(sizeof(ParticleMotion) == 96, "a line and a half");

struct ParticleColumns {
    const std::uint8_t* live;
    ParticleMotion* motion;
    const ParticleLooks* looks;
    double *lastX, *lastY, *scaleOutTime;
    platform::DisplayObject* const* ownImage;

    explicit ParticleColumns(ParticleNumbers& n)
        : live(n.live.data()), motion(n.motion.data()), looks(n.looks.data()), lastX(n.lastX.data()),
          lastY(n.lastY.data()), scaleOutTime(n.scaleOutTime.data()), ownImage(n.ownImage.data()) {}

    std::uint8_t kind(size_t i) const { return live[i] & kLiveKind; }
    // The defaults multiply and clamp to the same numbers as no factor or bound at all.
    const ParticleLooks& looksOf(size_t i) const { return (live[i] & kOwnLooks) != 0 ? looks[i] : kDefaultLooks; }
};

// The group of the particles met last in a pass of edge checks: the one
// their records note and whether that still holds, and the transform of the
// group their images are in.
struct EdgeRun {
    platform::Group* noted = nullptr;
    bool steady = false;
    bool known = false;  // whether `parent` and `transform` have been set
    platform::Group* parent = nullptr;
    platform::Matrix transform;
    // No turn or scale: the origin is the position moved by (tx, ty), the
    // same numbers the full product gives (1 * x == x, x + 0 * y == x).
    bool translates = true;
    // The group whose particles pass with one comparison: the noted one
    // while it holds and is the one whose transform is known (else none).
    std::uintptr_t settled = ~std::uintptr_t{0};

    void follow(platform::Group* group) {
        known = true;
        parent = group;
        transform = group != nullptr ? group->contentTransform() : platform::Matrix{};
        translates = transform.a == 1 && transform.b == 0 && transform.c == 0 && transform.d == 1;
    }
    // A pair of (x, y), kept in one register: its halves read back one at
    // a time would go through memory.
    using Pair = double __attribute__((vector_size(16)));
    Pair origin(double x, double y) const {
        if (translates) [[likely]] return Pair{x, y} + Pair{transform.tx, transform.ty};
        const platform::Point turned = transform.apply(x, y);
        return Pair{turned.x, turned.y};
    }
};

// The motion of most particles: no speed change, random motion or
// orientation along the path (those go through moveParticle()).
inline bool movesPlainly(const ParticleType& type) { return type.vc == 0 && type.randomMotionMode == 0 && !type.autoOrientation; }

// A value that changes by `in` per ms, then by `out` from its out time on,
// where it either starts again from `start` (a loop) or dies under 0.01.
struct Ramp {
    double in, out;
    bool loop;
    double start, delay;
};

// Whether a ramp has an out rate, where the caller knows it for a whole run.
enum class OutRate { Unknown, None, Some };

// What the steps of a particle take from its type, gathered once for each
// run of neighbouring particles of one type.
struct TypeSteps {
    const ParticleType* type = nullptr;
    bool plain = false;   // movesPlainly()
    bool edges = false;   // the draw area kills or bounces
    bool tinted = false;  // the colour changes
    Ramp scaling{}, fading{};
    double rc = 0, scaleMax = 0;
    std::array<double, 4> area{};

    TypeSteps() = default;
    // `screen` stands for a draw area that was taken away: the screen's, as a new type has by default.
    TypeSteps(const ParticleType& of, const std::array<double, 4>& screen)
        : type(&of), plain(movesPlainly(of)), edges(of.killOutsideScreen || of.bounceX || of.bounceY),
          tinted(of.colorChange.has_value()),
          scaling{of.si, of.so, of.scaleLoop.value_or(false), of.scaleStart, of.scaleOutDelay},
          fading{of.fi, of.fo, of.fadeLoop.value_or(false), of.alphaStart, of.fadeOutDelay}, rc(of.rc),
          scaleMax(of.scaleMax), area(of.drawArea ? *of.drawArea : screen) {}
    // Out of the particle loop, which meets a new type seldom.
    [[gnu::noinline]] void take(const ParticleType& of, const std::array<double, 4>& screen) {
        *this = TypeSteps(of, screen);
    }
};

namespace {

using Columns = ParticleColumns;

template <OutRate Out = OutRate::Unknown>
[[gnu::always_inline]] inline void ramp(double& value, double& outTime, double& killTime, const Ramp& r, double time,
                                        double step) {
    if (Out == OutRate::None || (Out == OutRate::Unknown && r.out == 0)) {
        value += step * r.in;  // no out time to read
        return;
    }
    // Which rate applies depends on the particle's age: chosen without a
    // jump, as the ages in neighbouring slots are in no order.
    const bool out = !(time < outTime);
    value += step * (out ? r.out : r.in);
    if (r.loop) {
        if (out && value < r.start) {
            value = r.start;
            outTime = time + r.delay;
        }
    } else if (out && value < 0.01) {
        killTime = time;  // seldom: a jump rarely taken costs less than a store every time
    }
}

// Scaling in, then out after the delay, up to the maximum.
template <OutRate Out = OutRate::Unknown>
[[gnu::always_inline]] inline void grow(const Columns& c, size_t i, const TypeSteps& steps, double time, double step) {
    ramp<Out>(c.motion[i].scale, c.scaleOutTime[i], c.motion[i].killTime, steps.scaling, time, step);
    if (steps.scaleMax > 0 && c.motion[i].scale > steps.scaleMax) c.motion[i].scale = steps.scaleMax;
}

// The plain motion; the position before it goes to lastX and lastY (a
// column or, in the one-pass update, a local).
template <OutRate ScaleOut = OutRate::Unknown>
[[gnu::always_inline]] inline void movePlainly(const Columns& c, size_t i, const TypeSteps& steps,
                                               const ParticleLooks& looks, double time, double step, double& lastX,
                                               double& lastY) {
    lastX = c.motion[i].x;
    lastY = c.motion[i].y;
    c.motion[i].x += step * c.motion[i].xSpeed * looks.emitterScale;
    c.motion[i].y += step * c.motion[i].ySpeed * looks.emitterScale;
    c.motion[i].ySpeed += step * c.motion[i].weight;
    grow<ScaleOut>(c, i, steps, time, step);
    c.motion[i].rotation += step * steps.rc;
}

// Fading in, then out after the delay, within the particle's bounds.
template <OutRate Out = OutRate::Unknown>
[[gnu::always_inline]] inline void fade(const Columns& c, size_t i, const TypeSteps& steps,
                                        const ParticleLooks& looks, double time, double step) {
    ramp<Out>(c.motion[i].alfa, c.motion[i].fadeOutTime, c.motion[i].killTime, steps.fading, time, step);
    c.motion[i].alfa = std::max(std::min(c.motion[i].alfa, looks.alphaMax), looks.alphaMin);
}

// Writes a particle's numbers to its own image. The image class overrides
// none of these, so the calls need no dispatch.
[[gnu::always_inline]] inline void writeOwnImage(platform::DisplayObject& image, const Columns& c, size_t i,
                                                 const ParticleLooks& looks) {
    using Base = platform::DisplayObject;
    const double shown = looks.emitterAlpha * c.motion[i].alfa;
    const double scale = looks.emitterScale * c.motion[i].scale;
    image.Base::setX(c.motion[i].x);
    image.Base::setY(c.motion[i].y);
    image.Base::setRotation(c.motion[i].rotation);
    image.Base::setXScale(scale);
    image.Base::setYScale(scale);
    image.Base::setAlpha(shown > 0.01 ? shown : 0);
}

// Images lie apart in memory: the ones a few slots ahead are fetched early.
// `hotOffset` leads from an image to the line of the values written here.
[[gnu::always_inline]] inline void fetchImageAhead(const Columns& c, size_t i, size_t count, size_t hotOffset) {
    constexpr size_t kAhead = 16;
    if (i + kAhead >= count) return;
    if (const auto* ahead = reinterpret_cast<const char*>(c.ownImage[i + kAhead])) {
        __builtin_prefetch(ahead + hotOffset, 1);
    }
}

}  // namespace

}  // namespace vl
