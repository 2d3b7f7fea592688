// SoundDecoder: Ogg Vorbis files to 16-bit PCM through vorbisfile, either
// whole (effects) or a piece at a time (streamed music).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DecodedSound {
    int channels = 1;               // 1 or 2, interleaved
    int rate = 44100;               // frames per second
    std::vector<std::int16_t> samples;
    double lengthMs() const;
};

// Answers nothing, with the reason in `error`, for a missing or undecodable file.
std::optional<DecodedSound> decodeSoundFile(const std::filesystem::path& path, std::string* error);
// The length of one play from the file's Ogg pages alone (the first page's
// sample rate, the last page's sample count), decoding nothing; nothing for a
// missing file, one that is not mono or stereo Ogg Vorbis, or an empty one.
std::optional<double> soundFileLengthMs(const std::filesystem::path& path, std::string* error);

class OggStream {
public:
    static std::unique_ptr<OggStream> open(const std::filesystem::path& path, std::string* error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    double lengthMs() const { return lengthMs_; }
    // Decodes up to `frames` frames into `out` (channels() samples a frame);
    // answers the frames decoded, 0 at the end, -1 on a decoding error.
    long read(std::int16_t* out, long frames);
    // Back to the first frame; a stream not read since it opened or last
    // rewound stands there already and is left as it is.
    bool rewind();

private:
    OggStream();
    struct File;
    std::unique_ptr<File> file_;
    int channels_ = 1;
    int rate_ = 44100;
    double lengthMs_ = 0;
    bool atStart_ = true;
};

}  // namespace platform
