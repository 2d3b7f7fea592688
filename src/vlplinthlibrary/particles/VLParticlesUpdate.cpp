// VLParticles update: the per-frame step of the particle engine. It advances
// the engine clock, runs the active emitters (following, sound, owing and
// making particles, ending runs), then moves, scales, turns, fades, pushes
// through force fields (VLParticlesFields.cpp), tints, bounces and kills every
// live particle.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

namespace {

// Values of ParticleNumbers::live: the kind of particle, and a flag for
// looks of its own (else it has the defaults).
constexpr std::uint8_t kLivePlain = 1, kLivePhysics = 2, kLiveKind = 3, kOwnLooks = 4;
constexpr ParticleLooks kDefaultLooks{};

// Bit for bit, as a bound of -0 would clamp below 0 to another number.
bool hasDefaultLooks(const ParticleLooks& looks) {
    auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    return same(looks.alphaMax, kDefaultLooks.alphaMax) && same(looks.alphaMin, kDefaultLooks.alphaMin) &&
           same(looks.emitterAlpha, kDefaultLooks.emitterAlpha) && same(looks.emitterScale, kDefaultLooks.emitterScale);
}
constexpr double kDegrees = 180.0 / VLParticles::PI;

// A plain image that can show another bitmap or frame: particles that die
// by age leave theirs in the slot, and the next image particle there shows it again.
class ParticleImage final : public platform::Image {
public:
    ParticleImage() : Image(nullptr, 0, 0) {}
    void show(const std::shared_ptr<const platform::Bitmap>& bitmap, double width, double height, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        if (bitmap_ != bitmap) bitmap_ = bitmap;
        width_ = width, height_ = height;
        u0_ = u0, v0_ = v0, u1_ = u1, v1_ = v1;
    }
    // Through this final class the setters are called without dispatch,
    // which would read the image's otherwise untouched first line.
    void anchorAt(double x, double y) { setAnchorX(x), setAnchorY(y); }
};

}  // namespace

// Memory for the engine's images in large blocks, handed out in order, so
// the images of neighbouring slots lie side by side and a pass over them
// reads memory in order. Every image holds the arena (through its
// allocator), so an image kept by a caller outlives the engine safely.
//
// Each update writes an image's position, rotation, scale and alpha and
// reads its parent, which lie together in the image: the arena places its
// pieces so that these share one cache line. Where they lie is learnt from
// an image that a trial arena places (makeImageArena()).
class ParticleImageArena {
public:
    static constexpr size_t kLine = 64;

    // An arena that only hands out single pieces, to learn the layout.
    static std::shared_ptr<ParticleImageArena> trial() {
        auto arena = std::make_shared<ParticleImageArena>();
        arena->trial_ = true;
        return arena;
    }
    // Places the pieces so that `hotStart` bytes into each begins a line;
    // `hotOffset` is where the values lie from the object's own start.
    void placeHotPart(size_t hotStart, size_t hotOffset) {
        shift_ = (kLine - hotStart % kLine) % kLine;
        hotOffset_ = hotOffset;
    }
    size_t hotOffset() const { return hotOffset_; }
    const void* lastTaken() const { return lastTaken_; }

    void* take(size_t bytes) {
        if (trial_ || (chunk_ != 0 && bytes != chunk_)) return lastTaken_ = ::operator new(bytes);  // never: one kind of image
        chunk_ = bytes;
        if (!free_.empty()) {
            void* memory = free_.back();
            free_.pop_back();
            return memory;
        }
        const size_t stride = (bytes + kLine - 1) / kLine * kLine;
        if (blocks_.empty() || used_ == kPerBlock) {
            blocks_.emplace_back(static_cast<unsigned char*>(
                ::operator new(kPerBlock * stride + kLine, std::align_val_t{kLine})));
            used_ = 0;
        }
        void* memory = blocks_.back().get() + shift_ + used_ * stride;
        ++used_;
        return memory;
    }
    void give(void* memory, size_t bytes) {
        if (!trial_ && bytes == chunk_) {
            free_.push_back(memory);
        } else {
            ::operator delete(memory);
        }
    }

private:
    struct BlockDelete {
        void operator()(unsigned char* block) const { ::operator delete(block, std::align_val_t{kLine}); }
    };
    static constexpr size_t kPerBlock = 1024;
    std::vector<std::unique_ptr<unsigned char, BlockDelete>> blocks_;
    std::vector<void*> free_;
    size_t chunk_ = 0, used_ = 0, shift_ = 0, hotOffset_ = 0;
    bool trial_ = false;
    void* lastTaken_ = nullptr;
};

namespace {

template <class T>
struct ArenaAllocator {
    using value_type = T;
    std::shared_ptr<ParticleImageArena> arena;
    explicit ArenaAllocator(std::shared_ptr<ParticleImageArena> from) : arena(std::move(from)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}
    // The arena places pieces on multiples of a pointer's size.
    static_assert(alignof(T) <= alignof(void*));
    T* allocate(size_t n) { return static_cast<T*>(arena->take(n * sizeof(T))); }
    void deallocate(T* memory, size_t n) { arena->give(memory, n * sizeof(T)); }
    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const { return arena == other.arena; }
};

// An arena whose images have their parent and written values in one line.
std::shared_ptr<ParticleImageArena> makeImageArena() {
    const auto trial = ParticleImageArena::trial();
    const auto image = std::allocate_shared<ParticleImage>(ArenaAllocator<ParticleImage>(trial));
    const auto* piece = static_cast<const char*>(trial->lastTaken());
    const auto* object = reinterpret_cast<const char*>(static_cast<const platform::DisplayObject*>(image.get()));
    const auto* values = reinterpret_cast<const char*>(image->valueSlot(platform::Property::X));
    // The parent lies just before the values, as the display object declares them.
    const size_t hotOffset = static_cast<size_t>(values - object);
    const size_t hotStart = static_cast<size_t>(values - piece) - sizeof(platform::Group*);
    auto arena = std::make_shared<ParticleImageArena>();
    arena->placeHotPart(hotStart, hotOffset);
    return arena;
}

platform::Color fillOf(const std::array<double, 3>& color) {
    return platform::Color{static_cast<float>(color[0] / 255), static_cast<float>(color[1] / 255),
                           static_cast<float>(color[2] / 255), 1};
}

// Shows a particle's object where it is born. Called with the engine's own
// image class, whose setters the compiler then calls without dispatch.
template <class Object>
void show(Object& object, double x, double y) {
    object.setVisible(true);
    object.setX(x), object.setY(y);
}

// What a new particle's object shows besides its picture.
template <class Object>
void dress(Object& object, platform::BlendMode blend, platform::Color fill, double x, double y, double rotation) {
    object.setBlendMode(blend);
    object.setFillColor(fill);
    object.setX(x), object.setY(y);
    object.setRotation(rotation);
}

// Turns a speed to `degrees`, keeping its magnitude.
void turnSpeed(double& xSpeed, double& ySpeed, double degrees) {
    const double magnitude = std::hypot(xSpeed, ySpeed);
    xSpeed = std::sin(degrees * kRadians) * magnitude;
    ySpeed = -std::cos(degrees * kRadians) * magnitude;
}

void applyBodyProperties(platform::PhysicsWorld& world, platform::BodyHandle body, const nlohmann::json& settings) {
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (value.is_number()) {
            const double number = value.get<double>();
            if (key == "linearDamping") world.setLinearDamping(body, number);
            if (key == "angularDamping") world.setAngularDamping(body, number);
            if (key == "gravityScale") world.setGravityScale(body, number);
            if (key == "angularVelocity") world.setAngularVelocity(body, number);
        } else if (value.is_boolean()) {
            const bool flag = value.get<bool>();
            if (key == "isBullet") world.setBullet(body, flag);
            if (key == "isFixedRotation") world.setFixedRotation(body, flag);
            if (key == "isSensor") world.setSensor(body, flag);
            if (key == "isAwake") world.setAwake(body, flag);
        }
    }
}

// Fetches every cache line of `bytes` from `start` on.
void prefetchParticleLines(const void* start, size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(kLine - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
}

}  // namespace

// Where one emitter throws its particles in this update.
struct EmissionPoint {
    platform::Group* parent;
    double x, y, rotation, scale, alpha;
    // The direction across a line emitter at the angle last asked for,
    // the same for every birth of a pass unless a shape turns them.
    mutable double lineAngle = std::numeric_limits<double>::quiet_NaN(), lineSin = 0, lineCos = 0;

    void turnLineTo(double angle) const {
        if (angle == lineAngle) return;
        lineAngle = angle;
        const double across = (angle - 90) * kRadians;
        lineSin = std::sin(across);
        lineCos = std::cos(across);
    }
};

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

namespace {

using Columns = ParticleColumns;

// The motion of most particles: no speed change, random motion or
// orientation along the path (those go through moveParticle()).
bool movesPlainly(const ParticleType& type) { return type.vc == 0 && type.randomMotionMode == 0 && !type.autoOrientation; }

// A value that changes by `in` per ms, then by `out` from its out time on,
// where it either starts again from `start` (a loop) or dies under 0.01.
struct Ramp {
    double in, out;
    bool loop;
    double start, delay;
};

// Whether a ramp has an out rate, where the caller knows it for a whole run.
enum class OutRate { Unknown, None, Some };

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

}  // namespace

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

// The group of the slot's image for an edge check, when it is not the one
// the run knows: from its record while that still holds, else read again.
platform::Group* VLParticles::followParent(const Columns& c, size_t i, EdgeRun& run) {
    platform::Group* parent = c.motion[i].parent;
    if (parent != run.noted) {
        run.noted = parent;
        run.steady = stillHolds(parent);
    }
    if (!run.steady) parent = c.motion[i].parent = readParent(c, i);
    if (!run.known || parent != run.parent) run.follow(parent);
    const bool settles = run.steady && run.noted == run.parent;
    run.settled = settles ? reinterpret_cast<std::uintptr_t>(run.noted) : ~std::uintptr_t{0};
    return parent;
}

void VLParticles::leaveArea(const Columns& c, size_t i, const ParticleType& type, platform::Point origin,
                            const std::array<double, 4>& area, double time, double lastX, double lastY) {
    const bool physics = c.kind(i) == kLivePhysics;
    if (origin.x < area[0] || origin.x > area[2]) {
        if (type.bounceX && !physics) {
            c.motion[i].xSpeed = -type.bounciness * c.motion[i].xSpeed;
            c.motion[i].x = lastX;
        } else if (type.killOutsideScreen) {
            c.motion[i].killTime = time;
        }
    } else if (origin.y < area[1] || origin.y > area[3]) {
        if (type.bounceY && !physics) {
            c.motion[i].ySpeed = -type.bounciness * c.motion[i].ySpeed;
            c.motion[i].y = lastY;
        } else if (type.killOutsideScreen) {
            c.motion[i].killTime = time;
        }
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

// A death touches the first line of its slot's record and its image's
// visibility (just after the values written every frame), cold since the
// birth: those of a death a few ahead are fetched while one is made.
void VLParticles::prefetchDeathAhead(size_t n) const {
    constexpr size_t kDeathsAhead = 8;
    if (n + kDeathsAhead >= dying_.size()) return;
    const auto i = static_cast<size_t>(dying_[n + kDeathsAhead]) - 1;
    if (i >= particles_.size()) return;
    prefetchParticleLines(&particles_[i], 64);
    if (const platform::DisplayObject* image = numbers_.ownImage[i]) prefetchParticleLines(image->frameValues(), 80);
}

// Kills the particles whose time is up, by slot. Until a "particleKilled"
// listener runs, no other particle can change, so the slots found during
// the step are all there is to visit; after one, the slots that follow are
// each looked at again.
void VLParticles::killExpired(double time, int highest) {
    auto expired = [&](int slot) {
        const size_t i = static_cast<size_t>(slot) - 1;
        return slot <= static_cast<int>(particles_.size()) && numbers_.live[i] && numbers_.motion[i].killTime <= time;
    };
    // By index: a listener may run an update of its own. The images of the
    // deaths before a listener leave their groups before it runs.
    batchesLeavingImages_ = true;
    for (size_t n = 0; n < dying_.size(); ++n) {
        prefetchDeathAhead(n);
        const int slot = dying_[n];
        if (!expired(slot)) continue;
        const bool callsOut = particles_[static_cast<size_t>(slot) - 1].carriesListener;
        if (!callsOut) {
            killParticle(slot);
            continue;
        }
        batchesLeavingImages_ = false;
        removeLeavingImages();
        killParticle(slot);
        for (int later = slot + 1; later <= highest && later <= static_cast<int>(particles_.size()); ++later) {
            if (expired(later)) killParticle(later);
        }
        break;
    }
    batchesLeavingImages_ = false;
    removeLeavingImages();
    dying_.clear();
}

void VLParticles::removeLeavingImages() {
    if (leavingImages_.empty()) return;
    // Each group's images in one pass (mostly there is one group).
    for (size_t first = 0; first < leavingImages_.size(); ++first) {
        platform::Group* parent = leavingImages_[first]->parent();
        if (parent == nullptr) continue;  // out already, with an earlier one of its group
        leavingRun_.clear();
        for (size_t i = first; i < leavingImages_.size(); ++i) {
            if (leavingImages_[i]->parent() == parent) leavingRun_.push_back(leavingImages_[i]);
        }
        parent->removeMany(leavingRun_);
    }
    for (platform::DisplayObject* image : leavingImages_) image->removeSelf();  // detached: finalize only
    leavingImages_.clear();
}

// --- the emitter pass -----------------------------------------------------------

void VLParticles::runEmitter(VLParticleEmitter& emitter, double time, double step) {
    platform::Group* parent = emitter.parent();
    if (parent == nullptr) return;  // its group left the display: skipped until it is back
    followTarget(emitter, *parent);
    playEmitterSound(emitter, time);
    EmissionPoint point{parent, emitter.x(), emitter.y(), emitter.rotation(), emitter.scale, emitter.alpha()};

    for (size_t i = 0; i < emitter.PTypeSettings.size(); ++i) {
        ParticleAttachment& record = emitter.PTypeSettings[i];
        if (!record.active || !(record.startTime < time)) continue;
        if (emitter.oneShot) {
            record.particlesToEmit = record.emissionRate * 1000;
        } else {
            record.particlesToEmit += step * record.emissionRate;
        }
        const std::shared_ptr<ParticleType> type = record.type;
        const double radius = type->emissionRadius * point.scale;
        while (record.particlesToEmit >= 1) {
            makeParticle(emitter, point, type, radius, time);
            record.particlesToEmit -= 1;
        }
        if (record.endTime < time || emitter.oneShot) record.active = false;
    }
    raiseBorn();  // before the emitter may stop or go

    const bool running = std::any_of(emitter.PTypeSettings.begin(), emitter.PTypeSettings.end(),
                                     [](const ParticleAttachment& record) { return record.active; });
    if (running) return;
    if (emitter.loop) {
        restartEmitter(emitter, emitter.oneShot);
    } else {
        stopEmitter(emitter);
        if (emitter.autoDestroy) DeleteEmitter(emitter.name);
    }
}

void VLParticles::followTarget(VLParticleEmitter& emitter, platform::Group& parent) {
    if (emitter.FollowObject.expired()) return;
    const std::shared_ptr<platform::DisplayObject> target = emitter.FollowObject.lock();
    platform::Group* targetParent = target->parent();
    if (targetParent == nullptr) {
        emitter.FollowObject.reset();  // the target left the display: following ends
        return;
    }
    const platform::Point content =
        targetParent->localToContent(target->x() + emitter.followXOff, target->y() + emitter.followYOff);
    const platform::Point local = parent.contentToLocal(content.x, content.y);
    emitter.setPosition(local.x, local.y);
    if (emitter.followRotation) emitter.setRotation(target->rotation() + emitter.followRotationOffset);
}

// --- making one particle --------------------------------------------------------

// Free slots are bits of freeSlots_ (bit n - 1 for slot n); the lowest is
// taken first, found from freeHint_, below which no bit is set.
int VLParticles::takeSlot() {
    int slot = 0;
    for (size_t word = freeHint_ / 64; word < freeSlots_.size(); ++word) {
        if (freeSlots_[word] == 0) continue;
        const int bit = std::countr_zero(freeSlots_[word]);
        freeSlots_[word] &= freeSlots_[word] - 1;
        slot = static_cast<int>(word * 64) + bit + 1;
        break;
    }
    if (slot == 0) {
        particles_.emplace_back();
        numbers_.addSlot();
        slot = static_cast<int>(particles_.size());
        if (freeSlots_.size() * 64 < particles_.size()) freeSlots_.push_back(0);
    }
    freeHint_ = static_cast<size_t>(slot);
    if (slot > gMaxParticles) gMaxParticles = slot;
    return slot;
}

// Births come in runs, and each touches its slot's record and image, cold
// since the slot's last particle was made: while one is made, those of the
// next free slot (in the same word of the set) are on their way.
void VLParticles::prefetchNextBirth() const {
    const size_t word = freeHint_ / 64;
    if (word >= freeSlots_.size() || freeSlots_[word] == 0) return;
    const size_t next = word * 64 + static_cast<size_t>(std::countr_zero(freeSlots_[word]));
    if (next >= particles_.size()) return;
    prefetchParticleLines(&particles_[next], 64);  // the line a plain birth touches
    // The engine's own class, when it is one of its images.
    if (const void* image = numbers_.ownImage[next]) prefetchParticleLines(image, sizeof(ParticleImage));
}

void VLParticles::releaseSlot(int slot) {
    const auto index = static_cast<size_t>(slot) - 1;
    freeSlots_[index / 64] |= std::uint64_t{1} << (index % 64);
    freeHint_ = std::min(freeHint_, index);
}

void VLParticles::placeOnShape(const VLParticleEmitter& emitter, const EmissionPoint& point, double& x, double& y,
                               double& rotation) {
    const auto& segments = emitter.Shape->Segments;
    const auto count = static_cast<double>(segments.size());
    const auto index = static_cast<size_t>(std::max(1.0, std::ceil(random_.next() * count)));
    const ParticleShapeSegment& segment = *segments[std::min(index, segments.size()) - 1];
    const double along = random_.next() * segment.myWidth;
    const platform::Point content = segment.localToContent(emitter.Shape->cornersOnly ? 0 : along, 0);
    const platform::Point local = point.parent->contentToLocal(content.x, content.y);
    x = local.x;
    y = local.y;
    rotation = emitter.Shape->useEmitterRotation ? point.rotation : point.rotation + segment.myAngle;
}

void VLParticles::resolveFrames(ParticleType& type) {
    const void* source[3] = {type.ImageSheet.get(), type.SheetInfo.get(), &*type.frames};
    if (std::equal(std::begin(source), std::end(source), std::begin(type.frameRefsSource)) &&
        type.frameRefs.size() == type.frames->size()) {
        return;
    }
    std::copy(std::begin(source), std::end(source), std::begin(type.frameRefsSource));
    const platform::SheetInfo& info = type.SheetInfo ? *type.SheetInfo : type.ImageSheet->info();
    type.frameRefs.clear();
    for (const std::string& name : *type.frames) {
        const std::optional<int> number = info.indexOf(name);
        const platform::SheetFrame* frame = number ? info.frame(*number) : nullptr;
        if (frame == nullptr) {
            type.frameRefs.emplace_back();
            continue;
        }
        ParticleType::FrameRef ref{frame->width, frame->height, 0, 0, 0, 0};
        type.ImageSheet->frameTexture(*frame, ref.u0, ref.v0, ref.u1, ref.v1);
        type.frameRefs.emplace_back(ref);
    }
}

void VLParticles::raiseBorn() {
    for (size_t start = 0; start < born_.size();) {
        platform::Group* parent = born_[start].first;
        bornRun_.clear();
        size_t end = start;
        while (end < born_.size() && born_[end].first == parent) bornRun_.push_back(born_[end++].second);
        parent->raiseToTop(bornRun_);
        start = end;
    }
    born_.clear();
    bornRun_.clear();
}

platform::DisplayObject* VLParticles::makeDisplayObject(ParticleSlot& particle, ParticleType& type,
                                                                        platform::Group& parent, double x,
                                                                        double y) {
    // An image goes on top of its group, as a new one would, also when it
    // is the slot's hidden one shown again; the births of an emitter pass
    // are raised together (raiseBorn()).
    auto reuseImage = [&]() -> ParticleImage& {
        if (particle.reusable && particle.object) {
            born_.emplace_back(&parent, particle.object.get());
            return static_cast<ParticleImage&>(*particle.object);
        }
        if (particle.object) particle.object->removeSelf();
        if (!imageArena_) imageArena_ = makeImageArena();
        auto image = std::allocate_shared<ParticleImage>(ArenaAllocator<ParticleImage>(imageArena_));
        born_.emplace_back(&parent, image.get());
        particle.object = image;
        particle.reusable = true;
        return *image;
    };
    // Objects that are no images are placed at once (the births before them
    // are raised first, to keep the order of birth).
    auto fresh = [&](std::shared_ptr<platform::DisplayObject> object) {
        if (particle.object) particle.object->removeSelf();
        particle.object = std::move(object);
        particle.reusable = false;
        return particle.object;
    };

    if (type.ImageSheet && !type.AnimationInfo) {
        if (!type.frames || type.frames->empty()) return nullptr;
        resolveFrames(type);
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.frameRefs.size()));
        const auto& frame = type.frameRefs[std::min(pick, type.frameRefs.size() - 1)];
        if (!frame) return nullptr;
        ParticleImage& image = reuseImage();
        image.show(type.ImageSheet->bitmap(), frame->width, frame->height, frame->u0, frame->v0, frame->u1,
                   frame->v1);
        if (image.keepAlive.get() != type.ImageSheet.get()) image.keepAlive = type.ImageSheet;  // a reused image mostly holds it
        image.anchorAt(type.xReference, type.yReference);
    } else if (type.ImageSheet) {
        raiseBorn();
        auto sprite = display_.newSprite(&parent, type.ImageSheet, *type.AnimationInfo);
        sprite->setAnchor(type.xReference, type.yReference);
        sprite->play();
        fresh(sprite);
    } else if (type.text) {
        raiseBorn();
        platform::TextParams params;
        params.text = *type.text;
        params.font = type.font;
        params.fontSize = type.fontSize;
        params.color = platform::Color{static_cast<float>(type.textColor[0] / 255),
                                       static_cast<float>(type.textColor[1] / 255),
                                       static_cast<float>(type.textColor[2] / 255), 1};
        auto text = display_.newText(&parent, params, x, y);
        text->setAnchor(type.xReference, type.yReference);
        fresh(text);
    } else if (!type.SpriteSet) {
        if (type.bitmaps.empty()) return nullptr;
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.bitmaps.size()));
        const auto& bitmap = type.bitmaps[std::min(pick, type.bitmaps.size() - 1)];
        if (!bitmap) return nullptr;
        ParticleImage& image = reuseImage();
        image.show(bitmap, type.imageWidth, type.imageHeight);
        image.keepAlive.reset();
        image.anchorAt(type.xReference, type.yReference);
    } else if (gSpriteAPI) {
        raiseBorn();
        auto sprite = gSpriteAPI->newSprite(type.SpriteSet);
        if (!sprite) return nullptr;
        parent.insert(sprite);
        gSpriteAPI->prepare(*sprite, type.animSequence);
        gSpriteAPI->play(*sprite);
        fresh(sprite);
    } else {
        const std::string rule(56, '-');
        print(rule);
        print("!!! Sparkwell.Update(): SPRITE API NOT SET! USE UseSpriteAPI() TO SET A REFERENCE!");
        print(rule);
        return nullptr;
    }
    platform::DisplayObject& object = *particle.object;
    if (particle.reusable) {
        show(static_cast<ParticleImage&>(object), x, y);  // known class: no dispatch
    } else {
        show(object, x, y);
    }
    return &object;
}

void VLParticles::makeParticle(VLParticleEmitter& emitter, const EmissionPoint& point,
                               const std::shared_ptr<ParticleType>& shared, double radius, double time) {
    ParticleType& type = *shared;
    const int slot = takeSlot();
    const size_t i = static_cast<size_t>(slot) - 1;
    ParticleSlot& particle = particles_[i];
    prefetchNextBirth();

    double px = point.x, py = point.y, base = point.rotation;
    if (emitter.Shape && !emitter.Shape->Segments.empty()) placeOnShape(emitter, point, px, py, base);

    platform::Group& drawParent = type.DrawParent ? *type.DrawParent : *point.parent;
    if (!makeDisplayObject(particle, type, drawParent, px, py)) {
        releaseSlot(slot);  // no object to show: the owed particle is spent all the same
        return;
    }
    platform::DisplayObject& object = *particle.object;

    if (!type.sounds.empty() && audio_ != nullptr) {
        const auto pick = static_cast<size_t>(random_.next() * static_cast<double>(type.sounds.size()));
        audio_->play(type.sounds[std::min(pick, type.sounds.size() - 1)], type.soundProps);
    }
    particle.takesFill = true;
    numbers_.color[i] = type.colorStart;
    if (type.TapListener || type.TouchListener) {
        if (type.TapListener) particle.tapId = object.addTapListener(type.TapListener);
        if (type.TouchListener) particle.touchId = object.addTouchListener(type.TouchListener);
        particle.listensToTouches = true;
    }

    // Position on the emission shape.
    double x = px, y = py;
    auto stepOrDraw = [&](double limit) {
        if (!type.emissionStep) return random_.next() * limit;
        const double place = type.lastEmissionStep;
        type.lastEmissionStep += *type.emissionStep;
        if (type.lastEmissionStep > limit) type.lastEmissionStep = 0;
        return place;
    };
    switch (type.emissionShape) {
        case 0:
            break;
        case 1: {
            const double s = stepOrDraw(2 * radius);
            point.turnLineTo(base);
            x = px + (radius - s) * point.lineSin;
            y = py + (radius - s) * -point.lineCos;
            break;
        }
        case 2:
        case 3: {
            const double s = stepOrDraw(360) * kRadians;
            const double distance = type.emissionShape == 2 ? radius : random_.next() * radius;
            x = px + distance * std::sin(s);
            y = py + distance * -std::cos(s);
            break;
        }
        default:
            x = object.x(), y = object.y();
            break;
    }
    x += type.xOffset * point.scale;
    y += type.yOffset * point.scale;

    numbers_.motion[i].alfa = type.alphaStart + random_.next() * type.alphaVariation;
    const ParticleLooks looks{type.alphaMax + random_.next() * type.alphaMaxVariation,
                              type.alphaMin + random_.next() * type.alphaMinVariation, point.alpha, point.scale};
    numbers_.motion[i].scale = type.scaleStart + random_.next() * type.scaleVariation;

    double direction = base;
    if (!type.faceEmitter) {
        numbers_.motion[i].rotation = type.rotationStart + std::ceil(random_.next() * type.rotationVariation);
        if (type.useEmitterRotation) numbers_.motion[i].rotation += base;
    } else {
        const double away = std::atan2(y - py, x - px) * kDegrees;
        numbers_.motion[i].rotation = *type.faceEmitter ? away - 90 : away + 90;
        direction = numbers_.motion[i].rotation;
    }

    numbers_.motion[i].killTime = time + type.lifeTime;
    numbers_.motion[i].fadeOutTime = time + type.fadeOutDelay;
    numbers_.scaleOutTime[i] = time + type.scaleOutDelay;
    numbers_.motion[i].parent = nullptr;  // read at the first edge check
    // Mostly the same as the slot's last particle's: their counts are left alone.
    if (particle.PType != shared) particle.PType = shared;
    if (particle.emitterName != emitter.sharedName_) particle.emitterName = emitter.sharedName_;
    particle.carriesListener = emitter.hasListener();
    particle.currFXField = 0;

    const double d = (direction + type.directionStart - type.directionVariation * 0.5 +
                      random_.next() * type.directionVariation) * kRadians;
    numbers_.motion[i].xSpeed = std::sin(d) * (type.vs + random_.next() * type.vv);
    numbers_.motion[i].ySpeed = -std::cos(d) * (type.vs + random_.next() * type.vv);
    numbers_.motion[i].weight = (type.we + random_.next() * type.wv) * gGravity;
    if (type.randomMotionMode != 0) {
        particle.lastRandomMotion = -1000;
        particle.nextRandomDir = particle.currRandomDir = numbers_.motion[i].rotation;
    }

    if (type.DrawParent) {
        const platform::Point content = point.parent->localToContent(x, y);
        const platform::Point local = type.DrawParent->contentToLocal(content.x, content.y);
        x = local.x, y = local.y;
    }
    numbers_.motion[i].x = numbers_.lastX[i] = x;
    numbers_.motion[i].y = numbers_.lastY[i] = y;
    if (particle.reusable) {
        dress(static_cast<ParticleImage&>(object), type.blend, fillOf(numbers_.color[i]), x, y, numbers_.motion[i].rotation);
    } else {
        dress(object, type.blend, fillOf(numbers_.color[i]), x, y, numbers_.motion[i].rotation);
    }

    particle.isPhysicsParticle = false;
    particle.alive = true;
    const bool ownLooks = !hasDefaultLooks(looks);
    if (ownLooks) numbers_.looks[i] = looks;
    numbers_.live[i] = static_cast<std::uint8_t>(kLivePlain | (ownLooks ? kOwnLooks : 0));
    if (type.PhysicsMaterial && physics_ != nullptr) {
        raiseBorn();  // the body starts where its object is in its group
        particle.body = physics_->createBodyOn(particle.object, *type.PhysicsMaterial);
        particle.holdsBody = true;
        if (physics_->isValid(particle.body)) {
            particle.isPhysicsParticle = true;
            numbers_.live[i] = static_cast<std::uint8_t>(kLivePhysics | (ownLooks ? kOwnLooks : 0));
            particle.reusable = false;  // the body lives with this object; it is not shown again
            physics_->setLinearVelocity(particle.body, numbers_.motion[i].xSpeed * 1000, numbers_.motion[i].ySpeed * 1000);
            physics_->setAngularVelocity(particle.body, type.rc * 1000);
            if (type.PhysicsProperties) applyBodyProperties(*physics_, particle.body, *type.PhysicsProperties);
        }
    }
    numbers_.ownImage[i] = particle.reusable ? particle.object.get() : nullptr;
    numbers_.motion[i].type = &type;
}

void VLParticles::setFill(size_t i) { particles_[i].object->setFillColor(fillOf(numbers_.color[i])); }

// --- the particle pass ------------------------------------------------------------

// Each edge check needs the group a particle's image is in. Reading it from
// the image would load the image's memory before it is written; instead the
// record notes it, and it is read again only where it may have changed: for
// the images of a group that some child left since the last pass (or that
// is gone), and where nothing was noted.
void VLParticles::beginEdgeChecks() {
    screenArea_ = {0, 0, gScrW, gScrH};
    std::erase_if(watchedGroups_, [](const WatchedGroup& watched) { return watched.alive.expired(); });
    for (WatchedGroup& watched : watchedGroups_) {
        watched.steady = watched.group->childRemovals() == watched.seenRemovals;
        watched.used = false;
    }
    lastWatched_ = nullptr;
}

void VLParticles::endEdgeChecks() {
    // Groups that no longer hold a checked particle are let go.
    std::erase_if(watchedGroups_, [](const WatchedGroup& watched) { return !watched.used; });
    for (WatchedGroup& watched : watchedGroups_) watched.seenRemovals = watched.group->childRemovals();
}

bool VLParticles::stillHolds(const platform::Group* noted) {
    if (noted == nullptr) return false;  // joining a group from none counts nowhere: always read
    for (WatchedGroup& watched : watchedGroups_) {
        if (watched.group != noted) continue;
        watched.used = true;
        return watched.steady;
    }
    return false;
}

platform::Group* VLParticles::readParent(const Columns& c, size_t i) {
    const platform::DisplayObject* object = c.ownImage[i];
    if (object == nullptr) object = particles_[i].object.get();
    platform::Group* parent = object->parent();
    if (parent == nullptr || parent == lastWatched_) return parent;
    lastWatched_ = parent;
    for (WatchedGroup& watched : watchedGroups_) {
        if (watched.group != parent) continue;
        watched.used = true;
        return parent;
    }
    // Steady from the next pass on, once its count has been seen.
    watchedGroups_.push_back(WatchedGroup{parent, parent->weak_from_this(), parent->childRemovals(), false, true});
    return parent;
}

bool VLParticles::stillAlive(int slot) const {
    return slot <= static_cast<int>(particles_.size()) && particles_[static_cast<size_t>(slot) - 1].alive;
}

void VLParticles::moveParticle(size_t i, const ParticleType& type, double time, double step) {
    ParticleSlot& particle = particles_[i];
    numbers_.lastX[i] = numbers_.motion[i].x;
    numbers_.lastY[i] = numbers_.motion[i].y;
    const double emitterScale = Columns(numbers_).looksOf(i).emitterScale;
    numbers_.motion[i].x += step * numbers_.motion[i].xSpeed * emitterScale;
    numbers_.motion[i].y += step * numbers_.motion[i].ySpeed * emitterScale;
    if (type.vc != 0) {
        numbers_.motion[i].xSpeed += step * numbers_.motion[i].xSpeed * type.vc;
        numbers_.motion[i].ySpeed += step * numbers_.motion[i].ySpeed * type.vc;
    }
    if (type.randomMotionMode == 1) {
        if (time - particle.lastRandomMotion > type.randomMotionInterval) {
            particle.lastRandomMotion = time;
            particle.nextRandomDir += -type.randomMotionAmount * 0.5 + random_.next() * type.randomMotionAmount;
            turnSpeed(numbers_.motion[i].xSpeed, numbers_.motion[i].ySpeed, particle.nextRandomDir);
        }
    } else if (type.randomMotionMode != 0) {
        if (time - particle.lastRandomMotion > type.randomMotionInterval) {
            particle.lastRandomMotion = time;
            particle.nextRandomDir = particle.currRandomDir - type.randomMotionAmount * 0.5 +
                                     random_.next() * type.randomMotionAmount;
        }
        particle.currRandomDir += (particle.nextRandomDir - particle.currRandomDir) / 8;
        turnSpeed(numbers_.motion[i].xSpeed, numbers_.motion[i].ySpeed, particle.currRandomDir);
    }
    numbers_.motion[i].ySpeed += step * numbers_.motion[i].weight;
    grow(Columns(numbers_), i, TypeSteps(type, screenArea_), time, step);

    if (!type.autoOrientation) {
        numbers_.motion[i].rotation += step * type.rc;
    } else {
        numbers_.motion[i].rotation = std::atan2(numbers_.lastY[i] - numbers_.motion[i].y, numbers_.lastX[i] - numbers_.motion[i].x) * kDegrees - 90;
    }
}

void VLParticles::steerPhysicsParticle(size_t i, const ParticleType& type, double time) {
    ParticleSlot& particle = particles_[i];
    const platform::DisplayObject& object = *particle.object;
    numbers_.lastX[i] = numbers_.motion[i].x;
    numbers_.lastY[i] = numbers_.motion[i].y;
    numbers_.motion[i].x = object.x();
    numbers_.motion[i].y = object.y();
    numbers_.motion[i].rotation = object.rotation();
    if (type.randomMotionMode == 0 || !(time - particle.lastRandomMotion > type.randomMotionInterval)) return;
    particle.lastRandomMotion = time;
    particle.nextRandomDir += -type.randomMotionAmount * 0.5 + random_.next() * type.randomMotionAmount;
    const platform::PhysicsPoint velocity = physics_->linearVelocity(particle.body);
    double vx = velocity.x, vy = velocity.y;
    turnSpeed(vx, vy, particle.nextRandomDir);
    physics_->setLinearVelocity(particle.body, vx, vy);
}

// What follows the motion of a particle in force fields or with a tint.
void VLParticles::updateParticle(int slot, double time, double step) {
    const size_t i = static_cast<size_t>(slot) - 1;
    applyFields(slot, time, step);
    if (!stillAlive(slot)) return;  // a field listener removed it
    if (numbers_.motion[i].type->colorChange) tint(i, step);
}

void VLParticles::tint(size_t i, double step) {
    const ParticleType& type = *numbers_.motion[i].type;
    if (!particles_[i].takesFill) return;
    numbers_.color[i][0] = std::clamp(numbers_.color[i][0] + step * type.ccR, 0.0, 255.0);
    numbers_.color[i][1] = std::clamp(numbers_.color[i][1] + step * type.ccG, 0.0, 255.0);
    numbers_.color[i][2] = std::clamp(numbers_.color[i][2] + step * type.ccB, 0.0, 255.0);
    setFill(i);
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

void VLParticles::killParticle(int slot) {
    const size_t i = static_cast<size_t>(slot) - 1;
    const ParticleSlot& particle = particles_[i];
    if (particle.carriesListener) {
        killEvent_["x"] = numbers_.motion[i].x;
        killEvent_["y"] = numbers_.motion[i].y;
        killEvent_["rotation"] = particle.object->rotation();
        killEvent_["alpha"] = particle.object->alpha();
        killEvent_["scale"] = particle.object->xScale();
        killEvent_["xSpeed"] = numbers_.motion[i].xSpeed;
        killEvent_["ySpeed"] = numbers_.motion[i].ySpeed;
        killEvent_["typeName"].get_ref<std::string&>() = particle.PType->name;
        killEvent_["particleIndex"] = slot;
        killEvent_["emitterName"].get_ref<std::string&>() = *particle.emitterName;
        runtime_.events().dispatch("particleKilled", killEvent_);
        if (!stillAlive(slot)) return;
    }
    deleteParticle(slot, true);
}

}  // namespace vl
