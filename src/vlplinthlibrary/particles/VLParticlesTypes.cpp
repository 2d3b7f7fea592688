// The particle engine's particle types: their properties read from documents
// by name, and the types made, changed, attached to emitters and deleted.
#include "vlplinthlibrary/particles/VLParticles.h"

#include <algorithm>
#include <cmath>

#include "vlplinthlibrary/particles/VLParticlesInternal.h"

namespace vl {

using nlohmann::json;

namespace {

// Names a JSON value by its Lua type for the messages of SetParticleProperty(). Arrays and objects
// both come out as "table".
const char* luaTypeName(const json& value) {
    if (value.is_number()) return "number";
    if (value.is_string()) return "string";
    if (value.is_boolean()) return "boolean";
    if (value.is_null()) return "nil";
    return "table";
}


// The read helpers return false for a value of the wrong kind, which set() passes on to its
// caller. Nothing is converted from text or booleans: "5" and true are both refused here, and
// `out` keeps its value.
template <class T>
bool readNumber(const json& value, T& out) {
    if (!value.is_number()) return false;
    out = value.get<T>();
    return true;
}

// Only true and false are taken; the numbers 0 and 1 are refused.
bool readBool(const json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

// Takes the first three entries and ignores further ones, so a fourth value in the array does no
// harm but has no effect either.
bool readColor(const json& value, std::array<double, 3>& out) {
    if (!value.is_array() || value.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<double>();
    }
    return true;
}

// A single string counts as a list of one, so "a.png" and ["a.png"] give the same result.
bool readStrings(const json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out = {value.get<std::string>()};
        return true;
    }
    if (!value.is_array()) return false;
    out.clear();
    // Items that are no strings are skipped without failing: ["a", 3, "b"] gives a and b, and an
    // array without strings gives an empty list.
    for (const json& item : value) {
        if (item.is_string()) out.push_back(item.get<std::string>());
    }
    return true;
}

// A name not listed here, also a misspelt one, gives Normal without a message.
platform::BlendMode blendModeOf(const std::string& name) {
    if (name == "add") return platform::BlendMode::Add;
    if (name == "multiply") return platform::BlendMode::Multiply;
    if (name == "screen") return platform::BlendMode::Screen;
    return platform::BlendMode::Normal;
}

}  // namespace

// ---------------------------------------------------------------------------
// Particle properties by name

bool ParticleProperties::set(std::string_view property, const json& value) {
    using Setter = bool (*)(ParticleProperties&, const json&);
    // The setters are plain function pointers, so the lambdas in the table must not capture
    // anything; they reach the record through their first parameter.
    struct Entry {
        std::string_view name;
        Setter setter;
    };
// The JSON name is made from the member's own name, so renaming a member also renames the property
// that documents must use.
#define PV_NUMBER(field) {#field, [](ParticleProperties& p, const json& v) { return readNumber(v, p.field); }}
#define PV_BOOL(field) {#field, [](ParticleProperties& p, const json& v) { return readBool(v, p.field); }}
    // Built once, at the first call. Members such as SpriteSet, ImageSheet and TapListener have no
    // entry, as they hold objects or callbacks that are not read from JSON here.
    static const Entry entries[] = {
        PV_NUMBER(imageWidth), PV_NUMBER(imageHeight), PV_NUMBER(xOffset), PV_NUMBER(yOffset),
        PV_NUMBER(xReference), PV_NUMBER(yReference), PV_NUMBER(weight), PV_NUMBER(weightVariation),
        PV_NUMBER(velocityStart), PV_NUMBER(velocityVariation), PV_NUMBER(velocityChange),
        PV_NUMBER(directionStart), PV_NUMBER(directionVariation), PV_NUMBER(rotationStart),
        PV_NUMBER(rotationVariation), PV_NUMBER(rotationChange), PV_BOOL(autoOrientation),
        PV_BOOL(useEmitterRotation), PV_NUMBER(alphaStart), PV_NUMBER(alphaVariation), PV_NUMBER(fadeInSpeed),
        PV_NUMBER(alphaMax), PV_NUMBER(alphaMaxVariation), PV_NUMBER(alphaMin), PV_NUMBER(alphaMinVariation),
        PV_NUMBER(fadeOutSpeed), PV_NUMBER(fadeOutDelay), PV_NUMBER(scaleStart), PV_NUMBER(scaleVariation),
        PV_NUMBER(scaleInSpeed), PV_NUMBER(scaleMax), PV_NUMBER(scaleOutSpeed), PV_NUMBER(scaleOutDelay),
        PV_BOOL(bounceX), PV_BOOL(bounceY), PV_NUMBER(bounciness), PV_NUMBER(emissionShape),
        PV_NUMBER(emissionRadius), PV_NUMBER(lastEmissionStep), PV_BOOL(killOutsideScreen), PV_NUMBER(lifeTime),
        PV_NUMBER(fxID), PV_NUMBER(randomMotionMode), PV_NUMBER(randomMotionInterval),
        PV_NUMBER(randomMotionAmount), PV_NUMBER(fontSize),
        {"imagePath", [](ParticleProperties& p, const json& v) { return readStrings(v, p.imagePath); }},
        {"frames",
         [](ParticleProperties& p, const json& v) {
             // Read into a local list first, so that a refused value leaves `frames` as it was. A
             // list without strings still sets `frames`, but to an empty one, and then
             // makeDisplayObject() gives a sheet particle without animation no object.
             std::vector<std::string> names;
             if (!readStrings(v, names)) return false;
             p.frames = std::move(names);
             return true;
         }},
        {"animSequence", [](ParticleProperties& p, const json& v) { return v.is_string() && (p.animSequence = v, true); }},
        {"text", [](ParticleProperties& p, const json& v) { return v.is_string() && (p.text = v.get<std::string>(), true); }},
        {"font", [](ParticleProperties& p, const json& v) { return v.is_string() && (p.font = v, true); }},
        {"blendMode", [](ParticleProperties& p, const json& v) { return v.is_string() && (p.blendMode = v, true); }},
        {"textColor", [](ParticleProperties& p, const json& v) { return readColor(v, p.textColor); }},
        {"colorStart", [](ParticleProperties& p, const json& v) { return readColor(v, p.colorStart); }},
        {"colorChange",
         [](ParticleProperties& p, const json& v) {
             // The number 0 switches the tint off by emptying the optional. The array [0, 0, 0]
             // does not: it leaves colorChange set, with rates of 0.
             if (v.is_number() && v.get<double>() == 0) {
                 p.colorChange.reset();
                 return true;
             }
             // The local copy keeps the old colour change whole when one of the three entries is
             // refused.
             std::array<double, 3> change{};
             if (!readColor(v, change)) return false;
             p.colorChange = change;
             return true;
         }},
        {"emissionStep",
         [](ParticleProperties& p, const json& v) { return v.is_number() && (p.emissionStep = v.get<double>(), true); }},
        {"faceEmitter", [](ParticleProperties& p, const json& v) { return v.is_boolean() && (p.faceEmitter = v.get<bool>(), true); }},
        {"scaleLoop", [](ParticleProperties& p, const json& v) { return v.is_boolean() && (p.scaleLoop = v.get<bool>(), true); }},
        {"fadeLoop", [](ParticleProperties& p, const json& v) { return v.is_boolean() && (p.fadeLoop = v.get<bool>(), true); }},
        {"PhysicsProperties",
         [](ParticleProperties& p, const json& v) { return v.is_object() && (p.PhysicsProperties = v, true); }},
        {"drawArea",
         [](ParticleProperties& p, const json& v) {
             // The order is left, top, right, bottom, as in the default that CreateParticleType()
             // fills in. The area is stored only once all four entries have proved to be numbers.
             if (!v.is_array() || v.size() < 4) return false;
             std::array<double, 4> area{};
             for (size_t i = 0; i < 4; ++i) {
                 if (!v[i].is_number()) return false;
                 area[i] = v[i].get<double>();
             }
             p.drawArea = area;
             return true;
         }},
        {"soundProps",
         [](ParticleProperties& p, const json& v) {
             if (!v.is_object()) return false;
             // A missing key reads as 0, so each document replaces both values: {"loops": 2} also
             // puts the channel back to 0.
             p.soundProps.channel = v.value("channel", 0);
             p.soundProps.loops = v.value("loops", 0);
             return true;
         }},
    };
#undef PV_NUMBER
#undef PV_BOOL
    // The first entry with the name decides. When its setter refuses the value, the result is
    // false and the value does not end up in `extra`.
    for (const Entry& entry : entries) {
        if (entry.name == property) return entry.setter(*this, value);
    }
    // A name without an entry is stored as it came and counts as success. Callers that want to
    // catch misspelt names must ask hasValue() first, as SetParticleProperty() does.
    extra[std::string(property)] = value;
    return true;
}

// Tells whether a property may be changed later by SetParticleProperty(). Optional members,
// pointers and listeners count only while they hold something: a type created without `text`
// refuses a later change of `text`.
bool ParticleProperties::hasValue(std::string_view property) const {
    if (property == "SpriteSet") return SpriteSet != nullptr;
    if (property == "ImageSheet") return ImageSheet != nullptr;
    if (property == "SheetInfo") return SheetInfo != nullptr;
    if (property == "AnimationInfo") return AnimationInfo.has_value();
    if (property == "frames") return frames.has_value();
    if (property == "emissionStep") return emissionStep.has_value();
    if (property == "faceEmitter") return faceEmitter.has_value();
    if (property == "PhysicsMaterial") return PhysicsMaterial.has_value();
    if (property == "PhysicsProperties") return PhysicsProperties.has_value();
    if (property == "text") return text.has_value();
    if (property == "sounds") return !sounds.empty();
    if (property == "DrawParent") return DrawParent != nullptr;
    if (property == "TapListener") return static_cast<bool>(TapListener);
    if (property == "TouchListener") return static_cast<bool>(TouchListener);
    if (property == "scaleLoop") return scaleLoop.has_value();
    if (property == "fadeLoop") return fadeLoop.has_value();
    // These names count at all times. colorChange and drawArea are optional members too, but being
    // listed here they can be set after creation: a type without a tint can be given one. A new
    // property with a default needs its name here as well as an entry in set().
    static const std::string_view withDefaults[] = {
        "name", "imagePath", "imageWidth", "imageHeight", "xOffset", "yOffset", "xReference", "yReference",
        "animSequence", "weight", "weightVariation", "velocityStart", "velocityVariation", "velocityChange",
        "directionStart", "directionVariation", "rotationStart", "rotationVariation", "rotationChange",
        "autoOrientation", "useEmitterRotation", "alphaStart", "alphaVariation", "fadeInSpeed", "alphaMax",
        "alphaMaxVariation", "alphaMin", "alphaMinVariation", "fadeOutSpeed", "fadeOutDelay", "scaleStart",
        "scaleVariation", "scaleInSpeed", "scaleMax", "scaleOutSpeed", "scaleOutDelay", "bounceX", "bounceY",
        "bounciness", "emissionShape", "emissionRadius", "lastEmissionStep", "killOutsideScreen", "lifeTime",
        "fxID", "randomMotionMode", "randomMotionInterval", "randomMotionAmount", "font", "fontSize",
        "textColor", "blendMode", "colorStart", "colorChange", "soundProps", "drawArea"};
    for (std::string_view name : withDefaults) {
        if (name == property) return true;
    }
    // Names that set() put into `extra` are known from then on, so a custom property given at
    // creation can be changed later.
    return extra.contains(std::string(property));
}

// The results of set() are ignored: a value that does not fit leaves the default in place without
// a message. A record that is no object gives plain defaults.
ParticleProperties ParticleProperties::fromJson(const json& record) {
    ParticleProperties properties;
    if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it) properties.set(it.key(), it.value());
    }
    return properties;
}

// --- particle types ------------------------------------------------------------

void VLParticles::CreateParticleType(const std::string& name, const std::optional<ParticleProperties>& properties) {
    // Checked before anything is built, so an existing type of that name stays untouched.
    if (types_.count(name) != 0) {
        print("!!! Sparkwell.CreateParticleType(): PARTICLE TYPE '" + name +
              "' NOT CREATED - (ALREADY EXISTS)! NAME MUST BE UNIQUE.");
        return;
    }
    if (!properties) {
        print("!!! Sparkwell.CreateParticleType(): '" + name +
              "' NOT CREATED - PLEASE SPECIFY A PROPERTIES TABLE AS PARAMETER!");
        return;
    }
    auto type = std::make_shared<ParticleType>();
    // Copies only the properties, which are the base part of the type; the derived rates and
    // bitmaps are filled in by PrepareParticleSettings() below.
    static_cast<ParticleProperties&>(*type) = *properties;
    // Set after the copy, which would otherwise overwrite it with the name held in the properties.
    type->name = name;
    // The screen size is copied at creation, so a later change of gScrW or gScrH does not move
    // this area.
    if (!type->drawArea) type->drawArea = std::array<double, 4>{0, 0, gScrW, gScrH};
    // typeIndex_ and types_ must hold the same names; DeleteParticleType() relies on finding the
    // name in both.
    typeIndex_.push_back(name);
    types_[name] = type;
    // Looks the type up by name, so it must come after the type has been entered in types_.
    PrepareParticleSettings(name);
    progress("--> Sparkwell.CreateParticleType(): CREATED PARTICLE TYPE '" + name + "'.");
}

// Turns rates given per 1000 units of the engine clock into rates per unit: a rotationChange of 90
// becomes an rc of 0.09, which turns a particle by 1.44 degrees in a step of 16. The results go to
// separate fields, so running this again after any change does not divide twice.
void VLParticles::deriveSettings(ParticleType& type) {
    // Unlike the rates below, this changes the property itself: a starting scale of 0 or less is
    // replaced, which keeps it above zero.
    if (type.scaleStart <= 0) type.scaleStart = 0.0001;
    type.vs = type.velocityStart / 1000;
    type.vv = type.velocityVariation / 1000;
    type.vc = type.velocityChange / 1000;
    type.rc = type.rotationChange / 1000;
    type.fi = type.fadeInSpeed / 1000;
    type.fo = type.fadeOutSpeed / 1000;
    type.si = type.scaleInSpeed / 1000;
    type.so = type.scaleOutSpeed / 1000;
    type.we = type.weight / 1000;
    type.wv = type.weightVariation / 1000;
    // Without a colour change the three rates keep their old values; updateParticle() tests
    // colorChange before it tints.
    if (type.colorChange) {
        type.ccR = (*type.colorChange)[0] / 1000;
        type.ccG = (*type.colorChange)[1] / 1000;
        type.ccB = (*type.colorChange)[2] / 1000;
    }
    type.blend = blendModeOf(type.blendMode);
    // Emptying the list is what forces the new lookup: resolveFrames() compares addresses and the
    // number of frames, and would miss a list of the same length assigned in place.
    type.frameRefs.clear();  // resolved again at the next birth
    type.bitmaps.clear();
    // One entry per path, in the same order. makeDisplayObject() draws one of them at random and
    // gives no object when that entry is null.
    for (const std::string& path : type.imagePath) type.bitmaps.push_back(display_.resources().bitmap(path));
}

// Needed after a type's properties were changed directly through the pointer from
// GetParticleType(), as the derived rates do not follow by themselves.
void VLParticles::PrepareParticleSettings(const std::string& name) {
    auto type = GetParticleType(name);
    if (!type) {
        print("!!! Sparkwell.PrepareParticleSettings(): PARTICLE TYPE '" + name + "' NOT FOUND!");
        return;
    }
    deriveSettings(*type);
}

// Live particles of the type are affected too, since their steps read the rates from the shared
// record.
void VLParticles::SetParticleProperty(const std::string& name, const std::string& property, const json& value) {
    auto type = GetParticleType(name);
    if (!type) {
        print("!!! Sparkwell.SetParticleProperty(): COULD NOT FIND PARTICLE TYPE '" + name + "'");
        return;
    }
    // Without this test set() would accept a misspelt name and store it in `extra`.
    if (!type->hasValue(property)) {
        print("!!! Sparkwell.SetParticleProperty(): YOU TRIED TO SET AN UNKNOWN PROPERTY: ");
        print(property);
        return;
    }
    // The name is kept away from set(), so the type stays under the key it has in types_. For
    // other properties a refused value ends the call before anything is derived again.
    if (property != "name" && !type->set(property, value)) {
        print("WARNING : Sparkwell.SetParticleProperty(): " + property + " kept its value; " + luaTypeName(value) +
              " does not fit it");
        return;
    }
    deriveSettings(*type);
    progress("--> Sparkwell.SetParticleProperty(): SET " + name + "." + property + " (" + luaTypeName(value) + ").");
}

// Gives null for an unknown name. The record is shared with the registry, not copied, so changes
// made through the pointer act on the registered type.
std::shared_ptr<ParticleType> VLParticles::GetParticleType(const std::string& name) const {
    auto found = types_.find(name);
    return found == types_.end() ? nullptr : found->second;
}

void VLParticles::DeleteParticleType(const std::string& name) {
    auto found = types_.find(name);
    if (found == types_.end()) {
        print("!!! Sparkwell.DeleteEmitter(): COULD NOT DELETE PARTICLE TYPE '" + name + "' (NOT FOUND)");
        return;
    }
    for (const auto& emitter : emitterOrder_) {
        auto& records = emitter->PTypeSettings;
        // One match per emitter is enough, because AttachParticleType() refuses to attach the same
        // name twice.
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const ParticleAttachment& record) { return record.name == name; });
        if (it == records.end()) continue;
        records.erase(it);
        progress("--> Sparkwell.DeleteParticleType(): REMOVING '" + name + "' FROM EMITTER '" + emitter->name + "'");
    }
    // Live particles of the type go with it: none may be updated against a deleted record.
    const std::shared_ptr<ParticleType> type = found->second;
    // The local pointer keeps the record alive until this function returns, also after types_ has
    // dropped it. The flag marks it for other holders of the record.
    type->deleted = true;
    deleteParticles([&type](const ParticleSlot& particle) { return particle.PType == type; });
    for (ParticleSlot& particle : particles_) {
        if (particle.PType == type) particle.PType.reset();  // free slots that held it
    }
    // Needs the name to be present: erasing at end() is not allowed. CreateParticleType() enters
    // it together with the one in types_.
    typeIndex_.erase(std::find(typeIndex_.begin(), typeIndex_.end(), name));
    types_.erase(found);
    progress("--> Sparkwell.DeleteParticleType(): DELETED PARTICLE TYPE '" + name + "'");
}

void VLParticles::AttachParticleType(const std::string& emitterName, const std::string& typeName,
                                     double emissionRate, double duration, double startDelay) {
    auto emitter = GetEmitter(emitterName);
    if (!emitter) {
        print("!!! Sparkwell.AddParticleType(): EMITTER '" + emitterName + "' NOT FOUND.");
        return;
    }
    auto type = GetParticleType(typeName);
    if (!type) {
        print("!!! Sparkwell.AddParticleType(): PARTICLE TYPE '" + typeName + "' NOT FOUND.");
        return;
    }
    // Keeps each name unique within an emitter; DeleteParticleType() and DetachParticleTypes()
    // erase only the first match.
    if (emitter->attachment(typeName) != nullptr) {
        print("!!! Sparkwell.AddParticleType(): PARTICLE TYPE '" + typeName + "' ALREADY ATTACHED TO EMITTER '" +
              emitterName + "'.");
        return;
    }
    ParticleAttachment record;
    record.name = typeName;
    record.type = type;
    // Only the rate is scaled: 50 is stored as 0.05, while the delay and the duration are kept as
    // given.
    record.emissionRate = emissionRate / 1000;
    record.delay = startDelay;
    record.duration = duration;
    emitter->PTypeSettings.push_back(std::move(record));
    progress("--> Sparkwell.AddParticleType(): ADDED PARTICLE TYPE '" + typeName + "' TO EMITTER '" + emitterName +
             "'.");
}

void VLParticles::DetachParticleTypes(const std::string& emitterName, const std::string& typeName, bool keepSound) {
    auto emitter = GetEmitter(emitterName);
    if (!emitter) {
        print("!!! Sparkwell.RemoveParticleType(): EMITTER '" + emitterName + "' NOT FOUND.");
        return;
    }
    // The emitter is stopped in every case, also when only one of several types goes or the name
    // matches none, and before its records are changed.
    stopEmitter(*emitter);
    if (!keepSound) removeSound(*emitter);
    size_t count = 0;
    auto& records = emitter->PTypeSettings;
    if (typeName.empty()) {
        // Counted before the list is cleared, as the message below reports the number.
        count = records.size();
        records.clear();
    } else {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const ParticleAttachment& record) { return record.name == typeName; });
        // A name that is not attached is no error: the count stays 0 and the message says so.
        if (it != records.end()) {
            records.erase(it);
            count = 1;
        }
    }
    progress("--> Sparkwell.RemoveParticleType(): REMOVED " + std::to_string(count) +
             " PARTICLE TYPE(S) FROM EMITTER '" + emitterName + "'.");
}
}  // namespace vl
