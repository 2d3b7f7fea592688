// ParticlePresetDocument: reading and checking a preset's document.
#include "pondvault/run/ParticlePresetDocument.h"

#include <algorithm>
#include <cmath>

#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv {

using nlohmann::json;

namespace {

// Turns a preset's JSON into a ParticlePresetDocument, or refuses it at the first fault with a
// vl::Error carrying the document's path. The read function loads and decodes the file, then hands
// the value to the parse function. That one checks the section names, reads the optional preset
// section, builds a particle type for each wanted name from the shared and own properties, and
// fills in the emitter settings last. The helpers keep no changing state between calls, and the
// path travels through them just for the error text.
[[noreturn]] void presetDocumentFault(const std::string& path, const std::string& why) {
    throw vl::Error("ERROR : ParticlePresetDocument : " + path + " - " + why);
}

// A missing section comes back as a shared empty object, so callers can loop over it without a
// special case. A section that is present is returned by reference into `document`, which must
// outlive the result.
const json& presetDocumentObject(const json& document, const char* key, const std::string& path) {
    static const json kNone = json::object();
    auto found = document.find(key);
    if (found == document.end()) return kNone;
    if (!found->is_object()) presetDocumentFault(path, std::string("\"") + key + "\" is no JSON object");
    return *found;
}

std::string presetDocumentText(const json& record, const char* key, const std::string& where,
                               const std::string& path) {
    auto found = record.find(key);
    // The type test has to precede get<std::string>(), which throws the JSON library's own
    // exception on any other type. An empty text counts as a missing one.
    if (found == record.end() || !found->is_string() || found->get<std::string>().empty()) {
        presetDocumentFault(path, where + " has no \"" + key + "\" text");
    }
    return found->get<std::string>();
}

// One property onto `properties`: the engine's own reading, or a measure of
// the screen named where a number is wanted.
void presetDocumentProperty(vl::ParticleProperties& properties, const std::string& key, const json& value,
                            const std::string& where, const PresetScreenMeasures& measures,
                            const std::string& path) {
    bool fits = properties.set(key, value);
    // The screen measure is tried after the plain value, so a property that accepts the text
    // "screenHeight" as it stands keeps it.
    if (!fits && value == "screenHeight") fits = properties.set(key, measures.screenHeight);
    // A key that has landed in `extra` is refused whether or not `fits` is true. Testing it before
    // `fits` gives a misspelt name the message about its name, not the one about its value.
    if (properties.extra.contains(key)) presetDocumentFault(path, where + ": \"" + key + "\" is no particle property");
    if (!fits) presetDocumentFault(path, where + ": \"" + key + "\" has a value that does not fit (" + value.dump() + ")");
}

PresetParticleType presetDocumentType(const std::string& name, const json& shared, const json& own,
                                      const PresetScreenMeasures& measures, const std::string& path) {
    if (!own.is_object()) presetDocumentFault(path, "type \"" + name + "\" is no JSON object");
    // The copy keeps `shared` unchanged for the next type. update() replaces whole top-level
    // values: shared {"a": 1, "b": 2} with own {"b": 3} gives a = 1 and b = 3, and a nested object
    // is replaced, not blended.
    json merged = shared;
    merged.update(own);
    const std::string where = "type \"" + name + "\"";
    PresetParticleType type;
    type.name = name;
    // Looked up in the merged object, so a sheet or frame given once under "shared" serves every
    // type that names none itself.
    type.sheet = presetDocumentText(merged, "sheet", where, path);
    type.frame = presetDocumentText(merged, "frame", where, path);
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        // These two were taken as text above and are not handed on to the engine's properties.
        if (it.key() == "sheet" || it.key() == "frame") continue;
        presetDocumentProperty(type.properties, it.key(), it.value(), where, measures, path);
    }
    return type;
}

double presetDocumentNumber(const json& value, const std::string& key, const std::string& path) {
    // is_number() lets whole and fractional numbers through; the finite test is for a document
    // built in memory, whose doubles may hold infinity or NaN.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        presetDocumentFault(path, "emitter \"" + key + "\" is not a number");
    }
    return value.get<double>();
}

bool presetDocumentFlag(const json& value, const std::string& key, const std::string& path) {
    // Strict on type: 0, 1 and the text "true" are refused too.
    if (!value.is_boolean()) presetDocumentFault(path, "emitter \"" + key + "\" is neither true nor false");
    return value.get<bool>();
}

DrawnEmissionRate presetDocumentDrawnRate(const json& value, const std::string& path) {
    const auto whole = [&](const char* key) {
        auto found = value.find(key);
        // A number written with a fraction part, such as 5.0, is stored as floating point and
        // refused here.
        if (found == value.end() || !found->is_number_integer()) {
            presetDocumentFault(path, std::string("emitter \"emissionRate\" has no whole \"") + key + "\"");
        }
        return found->get<int>();
    };
    // Braces evaluate left to right, so when both ends are missing the error names "from".
    DrawnEmissionRate rate{whole("from"), whole("to")};
    // Both keys are known to exist by now, so any size but 2 means an extra key: {"from": 5, "to":
    // 9, "step": 1} has size 3.
    if (value.size() != 2) presetDocumentFault(path, "emitter \"emissionRate\" holds more than \"from\" and \"to\"");
    // Equal ends are allowed: 5 to 5 passes and leaves one possible rate, while 5 to 3 is refused.
    if (rate.low < 0 || rate.high < rate.low) {
        presetDocumentFault(path, "emitter \"emissionRate\" runs from " + std::to_string(rate.low) + " to " +
                                      std::to_string(rate.high));
    }
    return rate;
}

void presetDocumentEmitter(const json& record, const std::string& path, ParticlePresetDocument& document) {
    EmitterSettings& settings = document.emitter;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string& key = it.key();
        if (key == "rotation") {
            settings.rotation = presetDocumentNumber(*it, key, path);
        } else if (key == "loop") {
            settings.loop = presetDocumentFlag(*it, key, path);
        } else if (key == "autoDestroy") {
            // Must stand before the plain "emissionRate" branch, which would refuse an object as
            // not a number. The drawn form leaves settings.emissionRate at its default; the plain
            // form leaves drawnRate empty.
            settings.autoDestroy = presetDocumentFlag(*it, key, path);
        } else if (key == "emissionRate" && it->is_object()) {
            document.drawnRate = presetDocumentDrawnRate(*it, path);
        } else if (key == "emissionRate") {
            settings.emissionRate = presetDocumentNumber(*it, key, path);
        } else if (key == "duration") {
            settings.duration = presetDocumentNumber(*it, key, path);
        } else if (key == "startDelay") {
            settings.startDelay = presetDocumentNumber(*it, key, path);
        } else {
            presetDocumentFault(path, "emitter \"" + key + "\" is no emitter setting");
        }
    }
}

// Compares the whole JSON value with each known list, so number, order and spelling of the steps
// must all match. A value that is no array equals none of them and ends in the error.
PresetTeardown presetDocumentTeardown(const json& steps, const std::string& path) {
    const auto is = [&](std::initializer_list<const char*> names) {
        return steps == json(std::vector<std::string>(names.begin(), names.end()));
    };
    if (is({"StopEmitter", "DeleteEmitter"})) return PresetTeardown::StopDelete;
    if (is({"ClearParticles", "StopEmitter", "DeleteEmitter"})) return PresetTeardown::ClearStopDelete;
    if (is({"StopEmitter", "ClearParticles", "DeleteEmitter"})) return PresetTeardown::StopClearDelete;
    presetDocumentFault(path, "preset \"deleteEmitters\" is no known order of steps (" + steps.dump() + ")");
}

PresetIdentity presetDocumentIdentity(const json& record, const std::string& path) {
    // Unknown keys are refused before anything is read, so a misspelt "baseName" is reported under
    // the name it was given and not as a missing text.
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.key() != "baseName" && it.key() != "deleteEmitters") {
            presetDocumentFault(path, "preset \"" + it.key() + "\" is neither \"baseName\" nor \"deleteEmitters\"");
        }
    }
    PresetIdentity identity;
    identity.baseName = presetDocumentText(record, "baseName", "the preset", path);
    auto steps = record.find("deleteEmitters");
    // The steps are required although PresetIdentity has a default teardown, so a document cannot
    // fall back on it by omission.
    if (steps == record.end()) presetDocumentFault(path, "the preset has no \"deleteEmitters\" steps");
    identity.teardown = presetDocumentTeardown(*steps, path);
    return identity;
}

// The names of the document's own types, for a preset made from it alone.
std::vector<std::string> presetDocumentOwnTypes(const json& types, const std::string& path) {
    // An empty section is refused as well as one with several types, so begin() below points at an
    // actual entry.
    if (types.size() != 1) presetDocumentFault(path, "a preset made from its document defines one type");
    return {types.begin().key()};
}

}  // namespace

ParticlePresetDocument parseParticlePresetDocument(const json& document, const std::string& path,
                                                   const std::vector<std::string>& typeNames,
                                                   const PresetScreenMeasures& measures) {
    // Has to come before the loop, because the iterator's key() works on objects alone.
    if (!document.is_object()) presetDocumentFault(path, "the document is no JSON object");
    for (auto it = document.begin(); it != document.end(); ++it) {
        // The list is closed because a missing section is allowed: a misspelt "emiter" would
        // otherwise pass unnoticed and leave the emitter at its defaults.
        if (it.key() != "shared" && it.key() != "types" && it.key() != "emitter" && it.key() != "preset") {
            presetDocumentFault(path,
                                "\"" + it.key() + "\" is neither \"shared\", \"types\", \"emitter\" nor \"preset\"");
        }
    }
    const json& shared = presetDocumentObject(document, "shared", path);
    const json& types = presetDocumentObject(document, "types", path);
    ParticlePresetDocument read;
    if (document.contains("preset")) read.preset = presetDocumentIdentity(presetDocumentObject(document, "preset", path), path);
    const std::vector<std::string> names = typeNames.empty() ? presetDocumentOwnTypes(types, path) : typeNames;
    if (typeNames.empty() && !read.preset) presetDocumentFault(path, "the document is no preset of its own (no \"preset\")");
    for (const std::string& name : names) {
        auto own = types.find(name);
        if (own == types.end()) presetDocumentFault(path, "there is no type \"" + name + "\"");
        read.types.push_back(presetDocumentType(name, shared, *own, measures, path));
    }
    // Each wanted name was found above, so with distinct names equal sizes mean nothing is left
    // over. With names [a] and types {a, b} the sizes are 1 and 2, and the loop reports b.
    if (types.size() != names.size()) {
        for (auto it = types.begin(); it != types.end(); ++it) {
            if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
                presetDocumentFault(path, "type \"" + it.key() + "\" is not one of this preset's");
            }
        }
    }
    // Without an "emitter" section the loop inside has nothing to visit, and EmitterSettings keeps
    // its defaults.
    presetDocumentEmitter(presetDocumentObject(document, "emitter", path), path, read);
    return read;
}

ParticlePresetDocument readParticlePresetDocument(const std::filesystem::path& resourceDir, const std::string& path,
                                                  const std::vector<std::string>& typeNames,
                                                  const PresetScreenMeasures& measures) {
    const platform::ReadResult read = platform::readWholeFile(resourceDir / path);
    // Told apart from other read failures first, so that a missing file gets its own wording. The
    // fault function does not return, so each later step can rely on the earlier ones having
    // succeeded.
    if (read.status == platform::ReadResult::Status::Absent) presetDocumentFault(path, "the file is missing");
    if (!read.ok()) presetDocumentFault(path, read.error);
    const platform::JsonDecodeResult decoded = platform::decodeJson(read.contents);
    if (!decoded.value) presetDocumentFault(path, "the file is no JSON: " + decoded.error);
    return parseParticlePresetDocument(*decoded.value, path, typeNames, measures);
}

}  // namespace pv
