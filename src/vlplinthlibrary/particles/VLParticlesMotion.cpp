// The particle engine's motion beyond the plain one: changing speeds,
// random motion and orientation along the path, physics particles steered
// with their bodies, and tints.
#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/particles/VLParticleSteps.h"
#include "vlplinthlibrary/particles/VLParticles.h"
#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

namespace {

// Turns a speed to `degrees`, keeping its magnitude.
void turnSpeed(double& xSpeed, double& ySpeed, double degrees) {
    // Only the magnitude of the old speed is used; its direction is dropped. 0 degrees points to
    // negative y and 90 to positive x, so a speed of 5 becomes (0, -5) or (5, 0).
    const double magnitude = std::hypot(xSpeed, ySpeed);
    xSpeed = std::sin(degrees * kRadians) * magnitude;
    ySpeed = -std::cos(degrees * kRadians) * magnitude;
}

}  // namespace

// Steps a live particle that is moved neither plainly nor by a physics body. stepInOnePass() reads
// lastX and lastY back for the edge check, so they must be stored before the move.
void VLParticles::moveParticle(size_t i, const ParticleType& type, double time, double step) {
    ParticleSlot& particle = particles_[i];
    numbers_.lastX[i] = numbers_.motion[i].x;
    numbers_.lastY[i] = numbers_.motion[i].y;
    const double emitterScale = Columns(numbers_).looksOf(i).emitterScale;
    numbers_.motion[i].x += step * numbers_.motion[i].xSpeed * emitterScale;
    numbers_.motion[i].y += step * numbers_.motion[i].ySpeed * emitterScale;
    if (type.vc != 0) {
        // The speed changes in proportion to itself, after the move has used the old one: with vc
        // 0.001 and a step of 16 it grows by 1.6 percent.
        numbers_.motion[i].xSpeed += step * numbers_.motion[i].xSpeed * type.vc;
        numbers_.motion[i].ySpeed += step * numbers_.motion[i].ySpeed * type.vc;
    }
    if (type.randomMotionMode == 1) {
        if (time - particle.lastRandomMotion > type.randomMotionInterval) {
            particle.lastRandomMotion = time;
            // Mode 1 jumps to a new heading once per interval: a draw of 0.25 with an amount of 40
            // turns it by -10 degrees.
            particle.nextRandomDir += -type.randomMotionAmount * 0.5 + random_.next() * type.randomMotionAmount;
            turnSpeed(numbers_.motion[i].xSpeed, numbers_.motion[i].ySpeed, particle.nextRandomDir);
        }
    } else if (type.randomMotionMode != 0) {
        if (time - particle.lastRandomMotion > type.randomMotionInterval) {
            particle.lastRandomMotion = time;
            particle.nextRandomDir = particle.currRandomDir - type.randomMotionAmount * 0.5 +
                                     random_.next() * type.randomMotionAmount;
        }
        // The other modes glide: each call closes an eighth of the gap whatever the step, so from
        // 0 towards 80 the heading goes to 10, then 18.75.
        particle.currRandomDir += (particle.nextRandomDir - particle.currRandomDir) / 8;
        turnSpeed(numbers_.motion[i].xSpeed, numbers_.motion[i].ySpeed, particle.currRandomDir);
    }
    numbers_.motion[i].ySpeed += step * numbers_.motion[i].weight;
    grow(Columns(numbers_), i, TypeSteps(type, screenArea_), time, step);

    if (!type.autoOrientation) {
        numbers_.motion[i].rotation += step * type.rc;
    } else {
        // The angle runs from the new position back to the old, hence the minus 90: a move to the
        // right gives 180 - 90 = 90 and one to negative y gives 0, the same headings as in
        // turnSpeed().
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
    // The body does the moving, so the numbers only copy its object. Modes other than 0 all jump
    // here; none glides.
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
    // deriveSettings() divided the rates by 1000: a colorChange of 100 adds 1.6 in a step of 16.
    // Each channel stops at 0 or 255.
    numbers_.color[i][0] = std::clamp(numbers_.color[i][0] + step * type.ccR, 0.0, 255.0);
    numbers_.color[i][1] = std::clamp(numbers_.color[i][1] + step * type.ccG, 0.0, 255.0);
    numbers_.color[i][2] = std::clamp(numbers_.color[i][2] + step * type.ccB, 0.0, 255.0);
    setFill(i);
}

void VLParticles::setFill(size_t i) { particles_[i].object->setFillColor(fillOf(numbers_.color[i])); }

}  // namespace vl
