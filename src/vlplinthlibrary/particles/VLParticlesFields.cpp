// The particle engine's force fields: made, enabled and deleted, their
// listeners, and how a field pushes the particles inside it each frame.
#include "vlplinthlibrary/particles/VLParticles.h"

#include <cmath>
#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

// --- force fields ------------------------------------------------------------------

void VLParticles::CreateFXField(const std::string& name, std::optional<int> mode, double x, double y,
                                std::optional<double> strength, std::optional<double> radius, bool visible,
                                std::optional<int> fxID) {
    // Fields are found by name alone, so a second one with the same name is refused and the first
    // is left untouched.
    if (fields_.count(name) != 0) {
        print("!!! Sparkwell.CreateFXField(): FX FIELD '" + name +
              "' NOT CREATED - (ALREADY EXISTS)! NAME MUST BE UNIQUE.");
        return;
    }
    auto field = std::make_shared<VLFXField>();
    field->name = name;
    // Left-out options give mode 0, strength 1, radius 1 and fxID 0. The fxID must equal that of a
    // particle's type for the field to act on it.
    field->mode = mode.value_or(0);
    field->strength = strength.value_or(1);
    field->radius = radius.value_or(1);
    field->fxID = fxID.value_or(0);
    field->setPosition(x, y);
    field->setVisible(visible);
    // Any identity that is never 0 and differs between fields.
    field->uniqueID = ++nextFieldIdentity_;
    display_.defaultLayer()->insert(field);

    const platform::Color stroke{static_cast<float>(gFXFieldColorR), static_cast<float>(gFXFieldColorG),
                                 static_cast<float>(gFXFieldColorB), 1};
    auto circle = display_.newCircle(field.get(), 0, 0, field->radius);
    circle->setFillColor(platform::Color{stroke.r, stroke.g, stroke.b, 0.25f});
    circle->setStrokeWidth(2);
    circle->setStrokeColor(stroke);
    // Modes 3 and 4 push along the field's own direction, so they get an arrow. It points to
    // negative y at rotation 0, as the vector in pushParticle does; with radius 100 its tip is at
    // (0, -100).
    if (field->mode == 3 || field->mode == 4) {
        const double r = field->radius;
        auto arrow = display_.newLine(field.get(), {{-0.2 * r, 0},
                                                    {-0.2 * r, -0.5 * r},
                                                    {-0.5 * r, -0.5 * r},
                                                    {0, -r},
                                                    {0.5 * r, -0.5 * r},
                                                    {0.2 * r, -0.5 * r},
                                                    {0.2 * r, 0},
                                                    {-0.2 * r, 0}});
        arrow->setStrokeWidth(3);
        arrow->setStrokeColor(stroke);
    }
    // Map, name list and object list change together. applyFields walks fieldOrder_, so fields act
    // in the order they were made.
    fields_[name] = field;
    fieldIndex_.push_back(name);
    fieldOrder_.push_back(field);
    progress("--> Sparkwell.CreateFxField(): ADDED FX FIELD '" + name + "'");
}

std::shared_ptr<VLFXField> VLParticles::GetFXField(const std::string& name) const {
    auto found = fields_.find(name);
    return found == fields_.end() ? nullptr : found->second;
}

void VLParticles::EnableFXField(const std::string& name, bool state) {
    auto field = GetFXField(name);
    if (!field) {
        print("--> Sparkwell.EnableFXField(): SPECIFIED FX FIELD '" + name + "' DOES NOT EXIST.");
        return;
    }
    // A disabled field is skipped entirely by applyFields, so particles inside it get no "leave"
    // event at that moment.
    field->enabled = state;
}

void VLParticles::DeleteFXField(const std::string& name) {
    auto found = fields_.find(name);
    if (found == fields_.end()) {
        print("!!! Sparkwell.DeleteFXField(): COULD NOT DELETE FX FIELD '" + name + "' (NOT FOUND)");
        return;
    }
    // Keeps the field alive while the containers and the display let go of it. A listener may call
    // this during its own event.
    auto field = found->second;
    for (size_t i = 0; i < fieldIndex_.size(); ++i) {
        if (fieldIndex_[i] == name) {
            fieldIndex_.erase(fieldIndex_.begin() + static_cast<long>(i));
            // The same position goes from both lists, or names and fields would no longer match.
            fieldOrder_.erase(fieldOrder_.begin() + static_cast<long>(i));
            break;
        }
    }
    field->Listener = nullptr;
    field->enabled = false;
    // notifyField reads this flag after its listeners return, and so learns that one of them
    // deleted the field. registeredListeners_ is not emptied, so the event under way still reaches
    // the rest.
    field->registered_ = false;
    field->removeAll();
    field->removeSelf();
    fields_.erase(found);
    progress("--> Sparkwell.DeleteFXField(): DELETED FX FIELD '" + name + "'");
}

void VLParticles::AddFXListener(const std::string& name, FXFieldListener listener) {
    auto field = GetFXField(name);
    if (!field) {
        print("--> Sparkwell.AddFXListener(): SPECIFIED FX FIELD '" + name + "' DOES NOT EXIST.");
        return;
    }
    // Earlier listeners keep hearing the field; only the latest can be removed.
    if (!listener) return;
    // Listener and the end of the list are set together, so a set Listener is always the last
    // entry. Adding the same one twice makes it run twice per event.
    field->Listener = listener;
    field->registeredListeners_.push_back(std::move(listener));
}

void VLParticles::RemoveFXListener(const std::string& name) {
    auto field = GetFXField(name);
    if (!field) {
        print("--> Sparkwell.RemoveFXListener(): SPECIFIED FX FIELD '" + name + "' DOES NOT EXIST.");
        return;
    }
    // Because Listener is cleared along with its entry, a second call stops here. This also guards
    // pop_back, which must not run on an empty list.
    if (!field->Listener) return;
    field->Listener = nullptr;
    field->registeredListeners_.pop_back();
}

// --- force fields ----------------------------------------------------------------------

void VLParticles::applyFields(int slot, double time, double step) {
    // Slots count from 1 and the arrays from 0.
    const size_t i = static_cast<size_t>(slot) - 1;
    // Walks by index and fetches the references anew on each pass, because a listener called below
    // may change the field and particle lists.
    for (size_t f = 0; f < fieldOrder_.size(); ++f) {
        ParticleSlot& particle = particles_[i];
        const ParticleType& type = *particle.PType;
        VLFXField& field = *fieldOrder_[f];
        if (!field.enabled || field.fxID != type.fxID) continue;
        const double fx = field.x(), fy = field.y();
        // Uses the position as earlier fields in this loop left it, so the order of the fields
        // matters.
        const double distance = std::hypot(fx - numbers_.motion[i].x, fy - numbers_.motion[i].y);
        // A particle exactly on the edge counts as inside, although its power there is 0.
        if (distance > field.radius) {
            // Only the field the particle remembers sends "leave", and only while it has a
            // listener.
            if (particle.currFXField == field.uniqueID && field.Listener) {
                // Cleared after the listener, which may read it.
                if (!notifyFieldThenRemember(field, "leave", slot, 0)) return;
            }
            continue;
        }
        if (field.Listener) {
            // A currFXField of 0 means the particle is in no remembered field. One that passes
            // straight from one listened field into another is not at 0, so the id is switched
            // without an "enter" event.
            const bool entering = particle.currFXField == 0;
            if (!entering) {
                particle.currFXField = field.uniqueID;
            } else if (!notifyFieldThenRemember(field, "enter", slot, field.uniqueID)) {
                return;
            }
        }
        // Runs after the "enter" event, so listeners get the position from before this field's
        // push.
        pushParticle(field, i, distance, time, step);
    }
}

// Calls the registered listeners in the order they were added. Returns false when the particle or
// the field did not survive them, and the caller must then stop using both.
bool VLParticles::notifyField(VLFXField& field, const char* phase, int slot) {
    // Held for the call: the listener may delete the field or the particle.
    const std::shared_ptr<VLFXField> keep = std::static_pointer_cast<VLFXField>(field.shared_from_this());
    const size_t i = static_cast<size_t>(slot) - 1;
    // Keeps the type, and the name the event uses, alive even if a listener deletes the particle
    // and its slot lets go of the type.
    const std::shared_ptr<ParticleType> type = particles_[i].PType;
    const FXFieldEvent event{field.name, phase, field, slot, numbers_.motion[i].x, numbers_.motion[i].y, type->name};
    // Those added until now, each copied for its call: one may add or remove listeners.
    for (size_t n = 0, count = field.registeredListeners_.size(); n < count && n < field.registeredListeners_.size(); ++n) {
        const FXFieldListener listener = field.registeredListeners_[n];
        listener(event);
    }
    // Either may be gone now; the field step of this particle then ends.
    return stillAlive(slot) && field.registered_;
}

// Writes the memory only after the listeners ran: during "enter" they still read 0, during "leave"
// still the field's id. The slot is looked up again because the particle list may have changed.
bool VLParticles::notifyFieldThenRemember(VLFXField& field, const char* phase, int slot, std::uintptr_t remembered) {
    const bool goOn = notifyField(field, phase, slot);
    // A particle that lives on remembers the field even when its listener deleted it.
    if (stillAlive(slot)) particles_[static_cast<size_t>(slot) - 1].currFXField = remembered;
    return goOn;
}

// Applies one field to one particle. Physics particles are steered through their body, others by
// changing speed and position directly.
void VLParticles::pushParticle(VLFXField& field, size_t i, double distance, double time, double step) {
    ParticleSlot& particle = particles_[i];
    const double fx = field.x(), fy = field.y();
    // Falls off linearly from full strength at the centre to 0 at the edge. With radius 100,
    // strength 2 and distance 25 it is 0.75 * 2 = 1.5.
    const double power = (1 - distance / field.radius) * field.strength;
    const double theta = std::atan2(fy - numbers_.motion[i].y, fx - numbers_.motion[i].x);
    const double ux = std::cos(theta), uy = std::sin(theta);
    // The field's direction as a unit vector: rotation 0 gives (0, -1) and 90 gives (1, 0).
    const double wx = std::sin(field.rotation() * kRadians), wy = -std::cos(field.rotation() * kRadians);
    const double bounciness = particle.PType->bounciness;

    if (particle.isPhysicsParticle) {
        platform::PhysicsWorld& world = *physics_;
        switch (field.mode) {
            case 0:
                // The pull stops within 16 units of the centre, so a particle there keeps the
                // motion it has.
                if (distance > 16) {
                    world.applyForce(particle.body, (fx - numbers_.motion[i].x) * power, (fy - numbers_.motion[i].y) * power, numbers_.motion[i].x,
                                     numbers_.motion[i].y);
                }
                break;
            case 1:
                // The offset is not normalised, so the force grows with distance while power
                // shrinks. With radius 100 and strength 1, a particle 50 away gets 50 * 0.5 = 25;
                // at the centre and at the edge it gets 0.
                world.applyForce(particle.body, (numbers_.motion[i].x - fx) * power, (numbers_.motion[i].y - fy) * power, numbers_.motion[i].x,
                                 numbers_.motion[i].y);
                break;
            case 2:
                // Only moves the kill time to now. The particle stays alive here, and later fields
                // in the loop still act on it.
                numbers_.motion[i].killTime = time;
                break;
            case 3:
                world.applyForce(particle.body, wx * power, wy * power, numbers_.motion[i].x, numbers_.motion[i].y);
                break;
            case 4:
                // Uses strength rather than power, so the speed is the same everywhere in the
                // field and replaces what the body had.
                world.setLinearVelocity(particle.body, wx * field.strength, wy * field.strength);
                break;
            default:
                break;
        }
        // The position is left alone, because the physics body decides where this particle goes.
        return;
    }
    switch (field.mode) {
        case 0:
            if (distance > 16) {
                numbers_.motion[i].xSpeed += (fx - numbers_.motion[i].x) * power / 1500;
                numbers_.motion[i].ySpeed += (fy - numbers_.motion[i].y) * power / 1500;
            }
            break;
        case 1:
            // Sends the particle away from the centre, since ux and uy point towards it. To the
            // right of the centre ux is -1, so a speed of -0.2 with bounciness 0.5 becomes 0.1.
            // Strength plays no part.
            numbers_.motion[i].xSpeed = -ux * std::abs(numbers_.motion[i].xSpeed) * bounciness;
            numbers_.motion[i].ySpeed = -uy * std::abs(numbers_.motion[i].ySpeed) * bounciness;
            break;
        case 2:
            numbers_.motion[i].killTime = time;
            break;
        case 3:
            // Closes a power / 1500 share of the gap to the field's direction on each call. With
            // power 1.5 that is a thousandth: a speed of 0.3 heading for 0 becomes 0.2997.
            numbers_.motion[i].xSpeed -= (numbers_.motion[i].xSpeed - wx) * power / 1500;
            numbers_.motion[i].ySpeed -= (numbers_.motion[i].ySpeed - wy) * power / 1500;
            break;
        case 4:
            numbers_.motion[i].xSpeed = wx * field.strength / 1000;
            numbers_.motion[i].ySpeed = wy * field.strength / 1000;
            break;
        default:
            break;
    }
    // Starts again from the last position instead of adding to the current one, so several fields
    // in one step correct the same move and do not lengthen it.
    numbers_.motion[i].x = numbers_.lastX[i] + numbers_.motion[i].xSpeed * step;
    numbers_.motion[i].y = numbers_.lastY[i] + numbers_.motion[i].ySpeed * step;
}
}  // namespace vl
