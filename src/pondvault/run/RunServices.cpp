// RunServices: looking the run's services up.
#include "pondvault/run/RunServices.h"

#include <string>

#include "platform/display/Display.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

namespace {

// Looks services up in the context and throws when one is absent, instead of returning null.
// `what` completes the message, as in "the run needs a display".
template <class T>
T& required(vl::Context& context, const char* what) {
    T* service = context.find<T>();
    if (service == nullptr) throw vl::Error(std::string("ERROR : Game : new - the run needs ") + what);
    return *service;
}

}  // namespace

platform::Display& runDisplay(vl::Context& context) { return required<platform::Display>(context, "a display"); }
platform::PhysicsWorld& runPhysics(vl::Context& context) {
    return required<platform::PhysicsWorld>(context, "a physics world");
}
platform::Tweens& runTweens(vl::Context& context) { return required<platform::Tweens>(context, "tweens"); }
vl::VLParticles& runParticles(vl::Context& context) {
    // The result is unused: the call is there to throw the named error when the context has no
    // display, before the particle engine is asked for.
    runDisplay(context);
    return context.get<vl::VLParticles>();
}

}  // namespace pv
