// RunServices: the platform services a run's objects need from the library
// context (the display, the physics world, the tweens, the particle engine).
// Each throws vl::Error naming what is missing, so a run is never built
// half-way on a context that cannot hold it.
#pragma once

namespace platform {
class Display;
class PhysicsWorld;
class Tweens;
}  // namespace platform
namespace vl {
class Context;
class VLParticles;
}  // namespace vl

namespace pv {

platform::Display& runDisplay(vl::Context& context);
platform::PhysicsWorld& runPhysics(vl::Context& context);
platform::Tweens& runTweens(vl::Context& context);
vl::VLParticles& runParticles(vl::Context& context);

}  // namespace pv
