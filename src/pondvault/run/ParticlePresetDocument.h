// ParticlePresetDocument: the numbers of one of the run's particle presets,
// kept as a JSON document in the particle assets folder of the resources
// ("Particles/turbo-preset.json" and the like):
//
//   {
//     "shared": { properties every type of the document starts from },
//     "types": { "<particle type name>": { that type's own properties }, ... },
//     "emitter": { "rotation", "loop", "autoDestroy", "emissionRate",
//                  "duration", "startDelay" },
//     "preset": { "baseName": "<emitter names' prefix>",
//                 "deleteEmitters": [ the engine's steps ending each emitter ] }
//   }
//
// "preset" makes the document a preset of its own (ParticlePreset's document
// constructor): it emits its one type, names its emitters after "baseName"
// and ends them at the end of a run with the "deleteEmitters" steps, one of
// ["StopEmitter", "DeleteEmitter"], ["ClearParticles", "StopEmitter",
// "DeleteEmitter"] or ["StopEmitter", "ClearParticles", "DeleteEmitter"].
//
// A type's properties are "sheet" and "frame" (the frame of a run sheet it
// is drawn with) and the particle engine's properties under their own names
// (speeds per second, times in ms, colours 0 to 255). A number property may
// name a measure of the screen instead ("screenHeight"), taken when the
// document is read. "emissionRate" is particles per second, or
// {"from": low, "to": high}: a whole number drawn anew for each emitter.
// Emitter settings left out keep the defaults of EmitterSettings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/particles/VLParticles.h"

namespace pv {

struct EmitterSettings {
    double rotation = 0;
    bool loop = false;
    bool autoDestroy = true;
    double emissionRate = 10;  // particles per second
    double duration = 1000;    // ms
    double startDelay = 0;     // ms
};

struct PresetParticleType {
    std::string name;
    std::string sheet, frame;
    vl::ParticleProperties properties;  // without the image, which the sheet gives
};

// The steps that end each emitter at the end of a run, in their order.
enum class PresetTeardown { StopDelete, ClearStopDelete, StopClearDelete };

// What a document that is a preset of its own says of itself.
struct PresetIdentity {
    std::string baseName;
    PresetTeardown teardown = PresetTeardown::StopDelete;
};

// The whole numbers from `low` to `high`, one drawn for each emitter.
struct DrawnEmissionRate {
    int low = 0, high = 0;
};

struct PresetScreenMeasures {
    double screenHeight = 320;
};

struct ParticlePresetDocument {
    // In the order the preset asked for them.
    std::vector<PresetParticleType> types;
    EmitterSettings emitter;
    std::optional<DrawnEmissionRate> drawnRate;
    std::optional<PresetIdentity> preset;
};

// The document's text at `path` under `resourceDir`, read and checked: it
// must define exactly the types named in `typeNames` (with none named: one
// type, and a "preset" section), each property must be one the engine knows
// with a value that fits. Throws vl::Error naming the
// document and its fault (missing, malformed, a wrong field).
ParticlePresetDocument readParticlePresetDocument(const std::filesystem::path& resourceDir, const std::string& path,
                                                  const std::vector<std::string>& typeNames,
                                                  const PresetScreenMeasures& measures);
// The same checks on a document already decoded; `path` names it in errors.
ParticlePresetDocument parseParticlePresetDocument(const nlohmann::json& document, const std::string& path,
                                                   const std::vector<std::string>& typeNames,
                                                   const PresetScreenMeasures& measures);

}  // namespace pv
