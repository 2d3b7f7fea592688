// SoundDecoder: vorbisfile wrapped for whole-file and streamed decoding, and
// a sound's length read from its Ogg pages.
#include "platform/audio/SoundDecoder.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <vorbis/vorbisfile.h>

namespace platform {

// Samples are counted over all channels, so they are divided into frames first: 88200 stereo
// samples at 44100 are 44100 frames, or 1000 ms. The guard keeps both divisions from a zero
// divisor.
double DecodedSound::lengthMs() const {
    if (channels <= 0 || rate <= 0) {
        return 0;
    }
    return static_cast<double>(samples.size() / static_cast<size_t>(channels)) * 1000.0 / rate;
}

// `open` records that ov_fopen succeeded. Only then is there a decoder to clear; after a failed
// open vorbisfile has cleaned up itself.
struct OggStream::File {
    OggVorbis_File vorbis{};
    bool open = false;
    ~File() {
        if (open) {
            ov_clear(&vorbis);
        }
    }
};

OggStream::OggStream() : file_(std::make_unique<File>()) {}

// Defaulted here rather than in the header, because destroying the unique_ptr needs the complete
// File type.
OggStream::~OggStream() = default;

std::unique_ptr<OggStream> OggStream::open(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<OggStream> {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return fail("no such file");
    }
    std::unique_ptr<OggStream> stream(new OggStream());
    if (ov_fopen(path.c_str(), &stream->file_->vorbis) != 0) {
        return fail("not an Ogg Vorbis file");
    }
    // From here on File's destructor closes the file, also on the failure returns below.
    stream->file_->open = true;
    const vorbis_info* info = ov_info(&stream->file_->vorbis, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
        return fail("only mono and stereo Ogg Vorbis files are supported");
    }
    stream->channels_ = info->channels;
    stream->rate_ = static_cast<int>(info->rate);
    const ogg_int64_t frames = ov_pcm_total(&stream->file_->vorbis, -1);
    // vorbisfile answers a negative code when it cannot tell the total, so this covers that as
    // well as an empty file.
    if (frames <= 0) {
        return fail("the file holds no sound");
    }
    stream->lengthMs_ = static_cast<double>(frames) * 1000.0 / stream->rate_;
    return stream;
}

// ov_read hands out a small piece per call, often far less than asked for, so the loop goes on
// until `frames` are there or the file ends. A short answer therefore means the end or an error.
// `out` must hold frames * channels() samples.
long OggStream::read(std::int16_t* out, long frames) {
    atStart_ = false;
    long done = 0;
    char* bytes = reinterpret_cast<char*>(out);
    const long frameBytes = 2L * channels_;
    while (done < frames) {
        int section = 0;
        // The arguments ask for little-endian, two-byte, signed samples. Both the offset and the
        // room left are in bytes: 2 a frame for mono, 4 for stereo.
        const long got = ov_read(&file_->vorbis, bytes + done * frameBytes,
                                 static_cast<int>((frames - done) * frameBytes), 0, 2, 1, &section);
        if (got == OV_HOLE) {
            continue;  // a gap in the data: decoding goes on after it
        }
        if (got < 0) {
            // Frames decoded before the error are handed over first; -1 is answered only when this
            // call has none to give.
            return done > 0 ? done : -1;
        }
        if (got == 0) {
            break;
        }
        done += got / frameBytes;
    }
    return done;
}

// Seeking costs as much as decoding the pages around the target, which a
// stream that has not moved can skip.
bool OggStream::rewind() {
    if (atStart_) return true;
    // A failed seek leaves atStart_ false, so the next call tries again instead of taking the
    // stream as rewound.
    atStart_ = ov_pcm_seek(&file_->vorbis, 0) == 0;
    return atStart_;
}

namespace {

// An Ogg page's fixed header: "OggS", version, flags, granule position
// (8 bytes), serial, sequence, checksum, segment count; the segment table follows.
constexpr std::size_t kPageHeaderBytes = 27;

// Starts at the last, most significant byte and shifts the rest in below it: 0x44 0xAC 0x00 0x00
// gives 0xAC44, which is 44100.
std::uint64_t littleEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

bool isPageAt(const std::vector<unsigned char>& file, std::size_t at) {
    // The size test comes first, so the signature and version bytes are read only when a whole
    // fixed header fits at `at`.
    return at + kPageHeaderBytes <= file.size() && std::memcmp(file.data() + at, "OggS", 4) == 0 && file[at + 4] == 0;
}

}  // namespace

std::optional<double> soundFileLengthMs(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const char* reason) -> std::optional<double> {
        if (error != nullptr) *error = reason;
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("no such file");
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The first page holds the identification header: 0x01 "vorbis", version, channels, rate.
    if (!isPageAt(file, 0)) return fail("not an Ogg Vorbis file");
    // Byte 26 is the segment count, and the table has one byte per segment. With one segment the
    // packet starts at 27 + 1 = 28.
    const std::size_t packet = kPageHeaderBytes + file[26];
    // The 16 bytes reach to the end of the rate: type 1, "vorbis" 6, version 4, channels 1, rate
    // 4.
    if (packet + 16 > file.size() || file[packet] != 1 || std::memcmp(file.data() + packet + 1, "vorbis", 6) != 0) {
        return fail("not an Ogg Vorbis file");
    }
    const int channels = file[packet + 11];
    const auto rate = static_cast<std::uint32_t>(littleEndian(file.data() + packet + 12, 4));
    if (channels < 1 || channels > 2 || rate == 0) return fail("only mono and stereo Ogg Vorbis files are supported");
    // Identifies the logical stream, so that pages of another stream in the same file do not count
    // towards the length.
    const std::uint64_t serial = littleEndian(file.data() + 14, 4);
    // The length is the granule position (frames) of the stream's last page that ends a packet.
    for (std::size_t at = file.size() - kPageHeaderBytes + 1; at-- > 0;) {
        if (!isPageAt(file, at) || littleEndian(file.data() + at + 14, 4) != serial) continue;
        const auto granule = static_cast<std::int64_t>(littleEndian(file.data() + at + 6, 8));
        // A page on which no packet ends carries -1, and header pages carry 0; neither gives a
        // length.
        if (granule <= 0) continue;
        return static_cast<double>(granule) * 1000.0 / rate;
    }
    return fail("the file holds no sound");
}

std::optional<DecodedSound> decodeSoundFile(const std::filesystem::path& path, std::string* error) {
    auto stream = OggStream::open(path, error);
    if (!stream) {
        return std::nullopt;
    }
    DecodedSound sound;
    sound.channels = stream->channels();
    sound.rate = stream->rate();
    // Turns the length back into frames; the added 0.5 rounds away the error of the trip through
    // milliseconds.
    const auto expectedFrames = static_cast<long>(stream->lengthMs() * stream->rate() / 1000.0 + 0.5);
    // The spare frame leaves room for the last read, the one that answers 0. Without it a file of
    // exactly the expected length would double the buffer just to find its end.
    sound.samples.resize(static_cast<size_t>(expectedFrames + 1) * static_cast<size_t>(sound.channels));
    long total = 0;
    for (;;) {
        const long room = static_cast<long>(sound.samples.size() / static_cast<size_t>(sound.channels)) - total;
        // Reached when the file yields more frames than its length promised. The loop then
        // computes the room afresh from the larger buffer.
        if (room <= 0) {
            sound.samples.resize(sound.samples.size() * 2);
            continue;
        }
        const long got = stream->read(sound.samples.data() + total * sound.channels, room);
        if (got < 0) {
            if (error != nullptr) {
                *error = "the sound data is damaged";
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    if (total == 0) {
        if (error != nullptr) {
            *error = "the file holds no sound";
        }
        return std::nullopt;
    }
    // Cuts off the spare room, so that lengthMs counts only decoded frames.
    sound.samples.resize(static_cast<size_t>(total) * static_cast<size_t>(sound.channels));
    return sound;
}

}  // namespace platform
