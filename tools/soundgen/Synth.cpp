// Synth: a small additive synthesiser and the Ogg Vorbis writer of the sound generator.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>
#include <vorbis/vorbisenc.h>

namespace soundgen {

namespace {

using nlohmann::json;

// One voice of a sound, filled by toneFrom and mixed into the output by renderTone. Times are in
// milliseconds from the start of the sound. A zero in freqEnd, decayMs, vibratoHz or lowpassHz
// switches that stage off, so a part need name only the features it uses.
struct Tone {
    std::string wave = "sine";
    double freq = 440;
    double freqEnd = 0;  // 0: no glide
    double startMs = 0;
    double durationMs = 100;
    double gain = 0.5;
    double attackMs = 5;
    double releaseMs = 30;
    double decayMs = 0;  // 0: steady until the release
    double vibratoHz = 0;
    // Peak deviation to either side of the current pitch; 100 cents is a semitone, a factor of
    // about 1.06.
    double vibratoCents = 0;
    double lowpassHz = 0;  // 0: unfiltered
    // Starts the noise generator, so a noise tone repeats exactly for the same seed. The other
    // waves ignore it.
    std::uint32_t seed = 1;
};

// Only a missing key gives the fallback. A key that is present with another type, null included,
// throws, so a mistyped value is reported instead of silently replaced.
double number(const json& part, const char* key, double fallback) {
    const auto found = part.find(key);
    if (found == part.end()) {
        return fallback;
    }
    if (!found->is_number()) {
        throw std::runtime_error(std::string("'") + key + "' must be a number");
    }
    return found->get<double>();
}

Tone toneFrom(const json& part) {
    Tone tone;
    tone.wave = part.value("wave", std::string("sine"));
    tone.freq = number(part, "freq", tone.freq);
    tone.freqEnd = number(part, "freqEnd", 0);
    tone.startMs = number(part, "startMs", 0);
    tone.durationMs = number(part, "durationMs", tone.durationMs);
    tone.gain = number(part, "gain", tone.gain);
    tone.attackMs = number(part, "attackMs", tone.attackMs);
    tone.releaseMs = number(part, "releaseMs", tone.releaseMs);
    tone.decayMs = number(part, "decayMs", 0);
    tone.vibratoHz = number(part, "vibratoHz", 0);
    tone.vibratoCents = number(part, "vibratoCents", 0);
    tone.lowpassHz = number(part, "lowpassHz", 0);
    tone.seed = static_cast<std::uint32_t>(number(part, "seed", 1));
    // renderTone divides by both values, in the progress through the tone and in the glide ratio,
    // so zero must not get past this point.
    if (tone.durationMs <= 0 || tone.freq <= 0) {
        throw std::runtime_error("a part needs a positive durationMs and freq");
    }
    return tone;
}

// Equal temperament around note 69 at 440 Hz: 12 notes up double the frequency, so 81 gives 880
// and 60 about 261.6.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A note sequence {"notes": [60, 64, null, 67], "noteMs": 150, ...} becomes
// one tone per note; null is a rest.
void expandNotes(const json& part, std::vector<Tone>& tones) {
    const double noteMs = number(part, "noteMs", 150);
    const int repeat = static_cast<int>(number(part, "repeat", 1));
    const double start = number(part, "startMs", 0);
    const auto& notes = part.at("notes");
    double at = start;
    for (int r = 0; r < repeat; ++r) {
        for (const auto& note : notes) {
            if (note.is_number()) {
                // Each note is a copy of the whole part, so wave, gain, envelope and the rest
                // carry over. Only the pitch, start and duration are replaced, and a freq in the
                // part itself has no effect.
                json single = part;
                single.erase("notes");
                single["freq"] = midiToHz(note.get<double>());
                single["startMs"] = at;
                // lengthMs is how long a note sounds, noteMs the distance between starts. With
                // noteMs 150 and lengthMs 300 each note rings on under the next one; without
                // lengthMs they sit end to end.
                single["durationMs"] = number(part, "lengthMs", noteMs);
                tones.push_back(toneFrom(single));
            }
            // Advances for rests too, which is what makes them audible as gaps. It also runs on
            // across repeats: four entries of 150 ms put the second round 600 ms after the first.
            at += noteMs;
        }
    }
}

// Phase counts cycles, not radians, and only its fraction matters. Noise disregards the phase and
// advances the caller's generator state instead, one step per sample. A name that matches no
// branch gives a sine.
double waveAt(const std::string& wave, double phase, std::uint32_t& noise) {
    const double cycle = phase - std::floor(phase);
    if (wave == "square") {
        return cycle < 0.5 ? 0.8 : -0.8;
    }
    if (wave == "triangle") {
        // Runs from 1 at cycle 0 through 0 at 0.25 down to -1 at 0.5, then back up.
        return 4.0 * std::abs(cycle - 0.5) - 1.0;
    }
    if (wave == "saw") {
        return 2.0 * cycle - 1.0;
    }
    if (wave == "noise") {
        noise = noise * 1664525u + 1013904223u;
        // The top 24 bits give 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 maps them to -1
        // up to just below 1.
        return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return std::sin(2.0 * std::numbers::pi * cycle);
}

// Adds the tone to what is already in the buffer, so overlapping tones mix and their order does
// not matter. The buffer grows with silence when the tone ends past it. At 22050 Hz a start of 100
// ms is sample 2205.
void renderTone(const Tone& tone, int rate, std::vector<float>& out) {
    const auto first = static_cast<size_t>(tone.startMs * rate / 1000.0);
    const auto count = static_cast<size_t>(tone.durationMs * rate / 1000.0);
    if (out.size() < first + count) {
        out.resize(first + count, 0.0f);
    }
    double phase = 0;
    double filtered = 0;
    std::uint32_t noise = tone.seed * 2654435761u + 1u;
    // Coefficient of a one-pole low-pass: 1000 Hz at a rate of 22050 gives about 0.25, so the
    // output moves a quarter of the way to the input per sample. With 1.0 it equals the input,
    // which is the unfiltered case.
    const double lowpass = tone.lowpassHz > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * tone.lowpassHz / rate) : 1.0;
    for (size_t i = 0; i < count; ++i) {
        const double ms = static_cast<double>(i) * 1000.0 / rate;
        const double progress = ms / tone.durationMs;
        // The glide is geometric, so it covers equal musical intervals in equal times: 440 to 880
        // passes about 622 halfway, not 660.
        double freq = tone.freqEnd > 0 ? tone.freq * std::pow(tone.freqEnd / tone.freq, progress) : tone.freq;
        if (tone.vibratoHz > 0) {
            freq *= std::pow(2.0, tone.vibratoCents / 1200.0 * std::sin(2.0 * std::numbers::pi * tone.vibratoHz * ms / 1000.0));
        }
        // Phase is accumulated rather than computed from the time, because the frequency can
        // change at each sample; this keeps the wave continuous through glides and vibrato.
        phase += freq / rate;
        double envelope = 1.0;
        if (tone.attackMs > 0 && ms < tone.attackMs) {
            envelope = ms / tone.attackMs;
        }
        if (tone.decayMs > 0) {
            // Decay begins once the attack is over; until then the exponent is 0 and the factor 1.
            // With attackMs 5 and decayMs 50 the level is down to about 0.37 at 55 ms.
            envelope *= std::exp(-std::max(0.0, ms - tone.attackMs) / tone.decayMs);
        }
        const double left = tone.durationMs - ms;
        if (tone.releaseMs > 0 && left < tone.releaseMs) {
            // Multiplies instead of assigning, so a tone shorter than its attack plus release
            // still fades at both ends. With 15 ms left of a 30 ms release the factor is 0.5.
            envelope *= left / tone.releaseMs;
        }
        filtered += lowpass * (waveAt(tone.wave, phase, noise) - filtered);
        out[first + i] += static_cast<float>(filtered * envelope * tone.gain);
    }
}

}  // namespace

std::vector<float> renderSound(const json& sound, int sampleRate) {
    const auto parts = sound.find("parts");
    if (parts == sound.end() || !parts->is_array() || parts->empty()) {
        throw std::runtime_error("a sound needs a non-empty 'parts' list");
    }
    std::vector<Tone> tones;
    for (const auto& part : *parts) {
        if (!part.is_object()) {
            throw std::runtime_error("every part must be a record");
        }
        if (part.contains("notes")) {
            expandNotes(part, tones);
        } else {
            tones.push_back(toneFrom(part));
        }
    }
    std::vector<float> samples;
    for (const Tone& tone : tones) {
        renderTone(tone, sampleRate, samples);
    }
    float peak = 0;
    for (float s : samples) {
        peak = std::max(peak, std::abs(s));
    }
    // Summed tones can exceed full scale. The whole sound is scaled by one factor, which keeps the
    // balance between its parts: a peak of 1.9 halves everything. Quieter sounds keep their level,
    // and a sound made only of rests stays empty.
    if (peak > 0.95f) {
        for (float& s : samples) {
            s *= 0.95f / peak;
        }
    }
    return samples;
}

namespace {

// The build links libvorbisenc but not the libvorbis and libogg it stands on;
// their functions are found in the already loaded libraries instead.
#define PV_CODEC_FUNCTIONS(X) X(vorbis_info_init) X(vorbis_info_clear) X(vorbis_comment_init) X(vorbis_comment_add_tag) X(vorbis_comment_clear) X(vorbis_analysis_init) X(vorbis_block_init) X(vorbis_analysis_headerout) X(vorbis_analysis_buffer) X(vorbis_analysis_wrote) X(vorbis_analysis_blockout) X(vorbis_analysis) X(vorbis_bitrate_addblock) X(vorbis_bitrate_flushpacket) X(vorbis_block_clear) X(vorbis_dsp_clear) X(ogg_stream_init) X(ogg_stream_packetin) X(ogg_stream_pageout) X(ogg_stream_flush) X(ogg_stream_clear)

// One pointer per listed function, typed from the library headers. decltype does not evaluate its
// operand, so naming the functions here creates no link dependency on them.
struct CodecApi {
#define PV_CODEC_FIELD(name) decltype(&::name) name = nullptr;
    PV_CODEC_FUNCTIONS(PV_CODEC_FIELD)
#undef PV_CODEC_FIELD
    bool complete = false;
};

// Looks the functions up once, on first use. A single missing one clears complete, and the other
// functions here call through the pointers unchecked, so writeOggVorbis must test complete before
// anything else.
const CodecApi& codec() {
    static const CodecApi api = [] {
        CodecApi found;
        found.complete = true;
#define PV_CODEC_LOOKUP(name)                                                          \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_DEFAULT, #name));      \
    found.complete = found.complete && found.name != nullptr;
        PV_CODEC_FUNCTIONS(PV_CODEC_LOOKUP)
#undef PV_CODEC_LOOKUP
        return found;
    }();
    return api;
}

// Without flush only pages that libogg considers full enough are written, and the rest stays in
// the stream for later packets. With flush everything pending goes out. A short write ends the
// loop with false.
bool writePages(std::FILE* file, ogg_stream_state& stream, bool flush) {
    ogg_page page;
    while (flush ? codec().ogg_stream_flush(&stream, &page) != 0 : codec().ogg_stream_pageout(&stream, &page) != 0) {
        if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) != static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) != static_cast<size_t>(page.body_len)) {
            return false;
        }
    }
    return true;
}

// Encodes every block the samples submitted so far can fill; leftover samples wait in dsp for the
// next call.
bool drainEncoder(std::FILE* file, vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream) {
    ogg_packet packet;
    while (codec().vorbis_analysis_blockout(&dsp, &block) == 1) {
        // No packet is requested here because the bitrate layer hands them out through the
        // flushpacket loop below.
        codec().vorbis_analysis(&block, nullptr);
        codec().vorbis_bitrate_addblock(&block);
        while (codec().vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
            codec().ogg_stream_packetin(&stream, &packet);
            if (!writePages(file, stream, false)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool writeOggVorbis(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    float quality, std::string* error) {
    if (!codec().complete) {
        *error = "the Vorbis and Ogg libraries are not loaded";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot create " + path.string();
        return false;
    }
    vorbis_info info;
    codec().vorbis_info_init(&info);
    // One channel, matching the single buffer filled below.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0) {
        codec().vorbis_info_clear(&info);
        std::fclose(file);
        *error = "the encoder refused its settings";
        return false;
    }
    vorbis_comment comment;
    codec().vorbis_comment_init(&comment);
    codec().vorbis_comment_add_tag(&comment, "ENCODER", "pv_soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    codec().vorbis_analysis_init(&dsp, &info);
    codec().vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    codec().ogg_stream_init(&stream, 0x50560001);

    ogg_packet header, headerComment, headerCode;
    codec().vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    codec().ogg_stream_packetin(&stream, &header);
    codec().ogg_stream_packetin(&stream, &headerComment);
    codec().ogg_stream_packetin(&stream, &headerCode);
    // The three header packets must come first and in this order. Flushing them makes the audio
    // start on a fresh page, as the Vorbis stream format requires.
    bool ok = writePages(file, stream, true);

    constexpr size_t kChunk = 4096;
    for (size_t at = 0; ok && at < samples.size(); at += kChunk) {
        const size_t count = std::min(kChunk, samples.size() - at);
        float** buffer = codec().vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), count, buffer[0]);
        codec().vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        ok = drainEncoder(file, dsp, block, stream);
    }
    // A count of zero marks the end of the stream. The drain after it then yields the remaining
    // blocks, and the flush writes the last, partly filled page.
    codec().vorbis_analysis_wrote(&dsp, 0);
    ok = ok && drainEncoder(file, dsp, block, stream) && writePages(file, stream, true);

    // Torn down in reverse order of setup: the block refers to dsp and dsp to info, so info goes
    // last.
    codec().ogg_stream_clear(&stream);
    codec().vorbis_block_clear(&block);
    codec().vorbis_dsp_clear(&dsp);
    codec().vorbis_comment_clear(&comment);
    codec().vorbis_info_clear(&info);
    // The call stands before ok so that it runs even after an earlier failure. Buffered data may
    // reach the disk only here, so a full disk can first show up in these two results.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        *error = "writing " + path.string() + " failed";
    }
    return ok;
}

}  // namespace soundgen
