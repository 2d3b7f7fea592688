// VLParticles: the registry side of the particle engine: emitters and their
// emission shapes, particle types and attachments, deleting particles,
// freezing and waking, counts, the sprite facility and force fields. The
// per-frame update is in VLParticlesUpdate.cpp.
#include "vlplinthlibrary/particles/VLParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/physics/PhysicsWorld.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

using nlohmann::json;

namespace {

const char* luaTypeName(const json& value) {
    if (value.is_number()) return "number";
    if (value.is_string()) return "string";
    if (value.is_boolean()) return "boolean";
    if (value.is_null()) return "nil";
    return "table";
}


template <class T>
bool readNumber(const json& value, T& out) {
    if (!value.is_number()) return false;
    out = value.get<T>();
    return true;
}

bool readBool(const json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

bool readColor(const json& value, std::array<double, 3>& out) {
    if (!value.is_array() || value.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<double>();
    }
    return true;
}

bool readStrings(const json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out = {value.get<std::string>()};
        return true;
    }
    if (!value.is_array()) return false;
    out.clear();
    for (const json& item : value) {
        if (item.is_string()) out.push_back(item.get<std::string>());
    }
    return true;
}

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
    struct Entry {
        std::string_view name;
        Setter setter;
    };
#define PV_NUMBER(field) {#field, [](ParticleProperties& p, const json& v) { return readNumber(v, p.field); }}
#define PV_BOOL(field) {#field, [](ParticleProperties& p, const json& v) { return readBool(v, p.field); }}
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
             if (v.is_number() && v.get<double>() == 0) {
                 p.colorChange.reset();
                 return true;
             }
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
             p.soundProps.channel = v.value("channel", 0);
             p.soundProps.loops = v.value("loops", 0);
             return true;
         }},
    };
#undef PV_NUMBER
#undef PV_BOOL
    for (const Entry& entry : entries) {
        if (entry.name == property) return entry.setter(*this, value);
    }
    extra[std::string(property)] = value;
    return true;
}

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
    return extra.contains(std::string(property));
}

ParticleProperties ParticleProperties::fromJson(const json& record) {
    ParticleProperties properties;
    if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it) properties.set(it.key(), it.value());
    }
    return properties;
}

ParticleAttachment* VLParticleEmitter::attachment(std::string_view typeName) {
    for (ParticleAttachment& record : PTypeSettings) {
        if (record.name == typeName) return &record;
    }
    return nullptr;
}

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
    systemListenerId_ =
        runtime_.events().addListener("system", [this](const platform::Event& event) { onSuspend(event.data); });
}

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

platform::Display* VLParticles::require(platform::Display* display) {
    if (display == nullptr) throw Error("ERROR : VLParticles : new - a display is required");
    return display;
}

VLParticles::~VLParticles() {
    StopAutoUpdate();
    runtime_.events().removeListener(systemListenerId_);
    for (auto& [name, emitter] : emitters_) dropEmitterListener(*emitter);
    deleteParticles([](const ParticleSlot&) { return true; });
}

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

template <class Doomed>
void VLParticles::deleteParticles(Doomed doomed) {
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    doomedObjects_ = &objects;
    try {
        for (size_t slot = 1; slot <= particles_.size(); ++slot) {
            if (particles_[slot - 1].alive && doomed(particles_[slot - 1])) deleteParticle(static_cast<int>(slot), false);
        }
    } catch (...) {
        doomedObjects_ = nullptr;
        removeObjects(objects);
        throw;
    }
    doomedObjects_ = nullptr;
    removeObjects(objects);
}

// Detaches the objects from their groups, one pass per group, then lets each
// finalize as removeSelf() does.
void VLParticles::removeObjects(std::vector<std::shared_ptr<platform::DisplayObject>>& objects) {
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return std::less<>()(a->parent(), b->parent()); });
    std::vector<platform::DisplayObject*> run;
    for (size_t start = 0; start < objects.size();) {
        platform::Group* parent = objects[start]->parent();
        size_t end = start;
        run.clear();
        while (end < objects.size() && objects[end]->parent() == parent) run.push_back(objects[end++].get());
        if (parent != nullptr) parent->removeMany(run);
        start = end;
    }
    for (const auto& object : objects) object->removeSelf();  // already detached: finalize only
    objects.clear();
}

double VLParticles::now() const { return runtime_.nowMs() - gLostTime; }

void VLParticles::print(const std::string& line) const { printLine(printer_, line); }

void VLParticles::progress(const std::string& line) const {
    if (debug) print(line);
}

// --- emitters ---------------------------------------------------------------

void VLParticles::CreateEmitter(const std::string& name, double x, double y, std::optional<double> rotation,
                                bool visible, bool loop, bool autoDestroy) {
    if (emitters_.count(name) != 0) {
        print("!!! Sparkwell.CreateEmitter(): EMITTER '" + name +
              "' NOT CREATED - (ALREADY EXISTS)! NAME MUST BE UNIQUE.");
        return;
    }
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
    emitter->Arrow = display_.newLine(emitter.get(), {{-8, 0}, {8, 0}, {0, -24}, {-8, 0}});
    emitter->Arrow->setStrokeWidth(3);
    emitter->Arrow->setStrokeColor(platform::Color{static_cast<float>(gEmitterColorR),
                                                   static_cast<float>(gEmitterColorG),
                                                   static_cast<float>(gEmitterColorB), 255});
    emitters_[name] = emitter;
    emitterIndex_.push_back(name);
    emitterOrder_.push_back(emitter);
    progress("--> Sparkwell.CreateEmitter(): ADDED EMITTER '" + name + "'");
}

void VLParticles::removeEmitterFromIndex(const std::string& name) {
    for (size_t i = 0; i < emitterIndex_.size(); ++i) {
        if (emitterIndex_[i] == name) {
            emitterIndex_.erase(emitterIndex_.begin() + static_cast<long>(i));
            emitterOrder_.erase(emitterOrder_.begin() + static_cast<long>(i));
            return;
        }
    }
}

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
    std::shared_ptr<VLParticleEmitter> emitter = found->second;
    removeEmitterFromIndex(name);
    dropEmitterListener(*emitter);
    // A sound it is playing plays on to its end.
    emitter->soundChannel = 0;
    emitter->Sound.reset();
    emitter->SoundProperties = {};
    emitter->FollowObject.reset();
    if (emitter->Arrow) emitter->Arrow->removeSelf();
    emitter->Arrow.reset();
    DeleteEmissionShape(name);
    emitter->PTypeSettings.clear();
    emitter->active = false;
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
    for (size_t i = 0; i < emitterIndex_.size(); ++i) {
        print("");
        print("EMITTER: '" + emitterIndex_[i] + "'");
        for (const ParticleAttachment& record : emitterOrder_[i]->PTypeSettings) print("|-" + record.name + "'");
    }
    print(rule);
    print("");
}

void VLParticles::restartEmitter(VLParticleEmitter& emitter, bool oneShot) {
    const double start = now();
    emitter.active = true;
    emitter.startTime = start;
    emitter.oneShot = oneShot;
    emitter.soundChannel = 0;
    for (ParticleAttachment& record : emitter.PTypeSettings) {
        record.startTime = start + record.delay;
        record.endTime = record.startTime + record.duration;
        record.particlesToEmit = 0;
        record.active = true;
    }
}

void VLParticles::StartEmitter(const std::string& name, bool oneShotMode) {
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
    if (emitter.soundAutoStop && emitter.soundChannel > 0) {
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

    platform::Group* previous = shape.get();
    double previousWidth = 0, previousAngle = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        auto segment = std::make_shared<ParticleShapeSegment>();
        segment->myWidth = lines[i];
        segment->myAngle = lines[i + 1];
        shape->Segments.push_back(segment);
        previous->insert(segment);
        segment->setPosition(previousWidth, 0);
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
    if (!emitter->Shape) return;
    emitter->Shape->Segments.clear();
    emitter->Shape->removeSelf();
    emitter->Shape.reset();
    progress("--> Sparkwell.DeleteEmissionShape(): REMOVED EMISSION SHAPE FROM EMITTER '" + name + "'");
}

std::shared_ptr<VLParticleEmitter> VLParticles::GetEmitter(const std::string& name) const {
    auto found = emitters_.find(name);
    return found == emitters_.end() ? nullptr : found->second;
}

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
    dropEmitterListener(*emitter);
    if (listener) emitter->listenerId_ = runtime_.events().addListener("particleKilled", std::move(listener));
}

void VLParticles::removeSound(VLParticleEmitter& emitter) {
    emitter.Sound.reset();
    emitter.SoundProperties = {};
    emitter.soundDelay = 0;
    emitter.soundAutoStop = false;
}

void VLParticles::SetEmitterSound(const std::string& name, std::optional<platform::SoundHandle> sound,
                                  double soundDelay, bool autoStop,
                                  std::optional<platform::PlayOptions> soundProperties) {
    auto emitter = GetEmitter(name);
    if (!emitter) {
        print("!!! Sparkwell.SetEmitterSound(): COULD NOT FIND EMITTER '" + name + "' OR MISSING SOUND ID.");
        return;
    }
    if (!sound) {
        removeSound(*emitter);
        progress("--> Sparkwell.SetEmitterSound(): REMOVED SOUND FROM EMITTER '" + name + "'.");
        return;
    }
    emitter->Sound = *sound;
    if (soundProperties) {
        emitter->SoundProperties = *soundProperties;
    } else {
        emitter->SoundProperties = platform::PlayOptions{};
        emitter->SoundProperties.channel = 1;
        emitter->SoundProperties.loops = 0;
    }
    emitter->soundDelay = soundDelay;
    emitter->soundAutoStop = autoStop;
    progress("--> Sparkwell.SetEmitterSound(): ATTACHED SOUND TO EMITTER '" + name + "'.");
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
    ParticleAttachment* record = emitter->attachment(typeName);
    if (record == nullptr) {
        progress("!!! Sparkwell.SetEmissionRate(): PARTICLE TYPE '" + typeName + "' NOT ATTACHED TO EMITTER '" +
                 emitterName + "'.");
        return;
    }
    record->emissionRate = emissionRate / 1000;
}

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

// --- particle types ------------------------------------------------------------

void VLParticles::CreateParticleType(const std::string& name, const std::optional<ParticleProperties>& properties) {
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
    static_cast<ParticleProperties&>(*type) = *properties;
    type->name = name;
    if (!type->drawArea) type->drawArea = std::array<double, 4>{0, 0, gScrW, gScrH};
    typeIndex_.push_back(name);
    types_[name] = type;
    PrepareParticleSettings(name);
    progress("--> Sparkwell.CreateParticleType(): CREATED PARTICLE TYPE '" + name + "'.");
}

void VLParticles::deriveSettings(ParticleType& type) {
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
    if (type.colorChange) {
        type.ccR = (*type.colorChange)[0] / 1000;
        type.ccG = (*type.colorChange)[1] / 1000;
        type.ccB = (*type.colorChange)[2] / 1000;
    }
    type.blend = blendModeOf(type.blendMode);
    type.frameRefs.clear();  // resolved again at the next birth
    type.bitmaps.clear();
    for (const std::string& path : type.imagePath) type.bitmaps.push_back(display_.resources().bitmap(path));
}

void VLParticles::PrepareParticleSettings(const std::string& name) {
    auto type = GetParticleType(name);
    if (!type) {
        print("!!! Sparkwell.PrepareParticleSettings(): PARTICLE TYPE '" + name + "' NOT FOUND!");
        return;
    }
    deriveSettings(*type);
}

void VLParticles::SetParticleProperty(const std::string& name, const std::string& property, const json& value) {
    auto type = GetParticleType(name);
    if (!type) {
        print("!!! Sparkwell.SetParticleProperty(): COULD NOT FIND PARTICLE TYPE '" + name + "'");
        return;
    }
    if (!type->hasValue(property)) {
        print("!!! Sparkwell.SetParticleProperty(): YOU TRIED TO SET AN UNKNOWN PROPERTY: ");
        print(property);
        return;
    }
    if (property != "name" && !type->set(property, value)) {
        print("WARNING : Sparkwell.SetParticleProperty(): " + property + " kept its value; " + luaTypeName(value) +
              " does not fit it");
        return;
    }
    deriveSettings(*type);
    progress("--> Sparkwell.SetParticleProperty(): SET " + name + "." + property + " (" + luaTypeName(value) + ").");
}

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
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const ParticleAttachment& record) { return record.name == name; });
        if (it == records.end()) continue;
        records.erase(it);
        progress("--> Sparkwell.DeleteParticleType(): REMOVING '" + name + "' FROM EMITTER '" + emitter->name + "'");
    }
    // Live particles of the type go with it: none may be updated against a deleted record.
    const std::shared_ptr<ParticleType> type = found->second;
    type->deleted = true;
    deleteParticles([&type](const ParticleSlot& particle) { return particle.PType == type; });
    for (ParticleSlot& particle : particles_) {
        if (particle.PType == type) particle.PType.reset();  // free slots that held it
    }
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
    if (emitter->attachment(typeName) != nullptr) {
        print("!!! Sparkwell.AddParticleType(): PARTICLE TYPE '" + typeName + "' ALREADY ATTACHED TO EMITTER '" +
              emitterName + "'.");
        return;
    }
    ParticleAttachment record;
    record.name = typeName;
    record.type = type;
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
    stopEmitter(*emitter);
    if (!keepSound) removeSound(*emitter);
    size_t count = 0;
    auto& records = emitter->PTypeSettings;
    if (typeName.empty()) {
        count = records.size();
        records.clear();
    } else {
        auto it = std::find_if(records.begin(), records.end(),
                               [&](const ParticleAttachment& record) { return record.name == typeName; });
        if (it != records.end()) {
            records.erase(it);
            count = 1;
        }
    }
    progress("--> Sparkwell.RemoveParticleType(): REMOVED " + std::to_string(count) +
             " PARTICLE TYPE(S) FROM EMITTER '" + emitterName + "'.");
}

void VLParticles::DeleteParticle(int slot) { deleteParticle(slot, false); }

void VLParticles::deleteParticle(int slot, bool keepImage) {
    if (slot < 1 || slot > static_cast<int>(particles_.size())) return;
    ParticleSlot& particle = particles_[static_cast<size_t>(slot) - 1];
    if (!particle.alive) return;
    platform::DisplayObject* object = particle.object.get();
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
            leavingImages_.push_back(object);
        } else {
            object->removeSelf();
        }
    } else {
        if (object != nullptr) {
            if (doomedObjects_ != nullptr) {
                doomedObjects_->push_back(particle.object);  // removed with the others of the batch
            } else {
                object->removeSelf();
            }
        }
        particle.object.reset();
        particle.reusable = false;
        numbers_.ownImage[static_cast<size_t>(slot) - 1] = nullptr;
    }
    // The free slot keeps its type and emitter name, so that the next
    // particle of the same ones there takes them without touching their
    // counts; DeleteParticleType lets go of a deleted type in free slots.
    particle.carriesListener = false;
    particle.alive = false;
    numbers_.live[static_cast<size_t>(slot) - 1] = 0;
    numbers_.motion[static_cast<size_t>(slot) - 1].type = nullptr;
    releaseSlot(slot);
}

void VLParticles::ClearParticles(const std::string& emitterName) {
    if (emitterName.empty()) {
        deleteParticles([](const ParticleSlot&) { return true; });
        gMaxParticles = 0;
    } else {
        deleteParticles([&emitterName](const ParticleSlot& particle) { return *particle.emitterName == emitterName; });
    }
    progress("--> Sparkwell.ClearParticles()");
}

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
    gLostTime = 0;
    gSystemFrozen = 0;
    gParticlesRendered = 0;
    gCleanUpCalled = true;
    progress("--> Sparkwell.CleanUp(): FINISHED.");
}

// --- engine control --------------------------------------------------------------

void VLParticles::StartAutoUpdate() {
    if (enterFrameId_ != 0) return;
    enterFrameId_ = runtime_.addEnterFrameListener([this](const platform::FrameInfo&) { Update(); });
}

void VLParticles::StopAutoUpdate() {
    if (enterFrameId_ == 0) return;
    runtime_.removeEnterFrameListener(enterFrameId_);
    enterFrameId_ = 0;
}

void VLParticles::Freeze(bool bySystem) {
    if (gSystemFrozen > 0) return;
    gSystemFrozen = bySystem ? 2 : 1;
    gSuspTime = runtime_.nowMs();
    progress("--> Sparkwell.Freeze() - PARTICLE SYSTEM FROZEN.");
}

void VLParticles::WakeUp(bool bySystem) {
    if (gSystemFrozen == 0) return;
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
    view_ = Particle{particle.isPhysicsParticle, particle.object, particle.PType, numbers_.motion[i].x, numbers_.motion[i].y,
                     numbers_.motion[i].rotation, numbers_.motion[i].xSpeed, numbers_.motion[i].ySpeed, numbers_.motion[i].alfa,
                     numbers_.motion[i].scale, numbers_.motion[i].killTime, numbers_.color[i], particle.body,
                     particle.currFXField};
    return &view_;
}

void VLParticles::UseSpriteAPI(std::shared_ptr<ParticleSpriteAPI> spriteFacility) {
    if (!spriteFacility) {
        print("--> Sparkwell.UseSpriteAPI() - SPRITE API NOT FOUND!");
        return;
    }
    gSpriteAPI = std::move(spriteFacility);
    progress("--> Sparkwell.UseSpriteAPI() - SPRITE API SET.");
}

// --- force fields ------------------------------------------------------------------

void VLParticles::CreateFXField(const std::string& name, std::optional<int> mode, double x, double y,
                                std::optional<double> strength, std::optional<double> radius, bool visible,
                                std::optional<int> fxID) {
    if (fields_.count(name) != 0) {
        print("!!! Sparkwell.CreateFXField(): FX FIELD '" + name +
              "' NOT CREATED - (ALREADY EXISTS)! NAME MUST BE UNIQUE.");
        return;
    }
    auto field = std::make_shared<VLFXField>();
    field->name = name;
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
    field->enabled = state;
}

void VLParticles::DeleteFXField(const std::string& name) {
    auto found = fields_.find(name);
    if (found == fields_.end()) {
        print("!!! Sparkwell.DeleteFXField(): COULD NOT DELETE FX FIELD '" + name + "' (NOT FOUND)");
        return;
    }
    auto field = found->second;
    for (size_t i = 0; i < fieldIndex_.size(); ++i) {
        if (fieldIndex_[i] == name) {
            fieldIndex_.erase(fieldIndex_.begin() + static_cast<long>(i));
            fieldOrder_.erase(fieldOrder_.begin() + static_cast<long>(i));
            break;
        }
    }
    field->Listener = nullptr;
    field->enabled = false;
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
    field->Listener = listener;
    field->registeredListeners_.push_back(std::move(listener));
}

void VLParticles::RemoveFXListener(const std::string& name) {
    auto field = GetFXField(name);
    if (!field) {
        print("--> Sparkwell.RemoveFXListener(): SPECIFIED FX FIELD '" + name + "' DOES NOT EXIST.");
        return;
    }
    if (!field->Listener) return;
    field->Listener = nullptr;
    field->registeredListeners_.pop_back();
}

}  // namespace vl
