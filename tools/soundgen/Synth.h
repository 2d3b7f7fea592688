// Synth: renders a sound description (a list of tones, glides, noises and
// note sequences) to mono float samples, and writes them as Ogg Vorbis.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace soundgen {

// Mixes every part of `sound` ({"parts": [...]}) at `sampleRate`; throws
// std::runtime_error with a readable reason for a malformed description.
std::vector<float> renderSound(const nlohmann::json& sound, int sampleRate);

// Encodes mono samples in [-1, 1]; answers false with the reason in `error`.
bool writeOggVorbis(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    float quality, std::string* error);

}  // namespace soundgen
