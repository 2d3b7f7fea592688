// ReferencePictures: holds a test's PNG capture to the reference picture of
// the same name under tests/data/screens/, so a change to what a player sees
// fails a test instead of passing silently.
//
// The software renderer draws the same pixels from the same scene with g++
// at -O1/-O2 and with clang under the sanitizers, so the match is nearly
// exact: each colour channel may be off by one unit (rounding), and one pixel
// in ten thousand may differ by more (a pixel centre on a triangle's edge).
//
// On a mismatch NAME-actual.png and NAME-diff.png (differing pixels red over a
// dimmed reference) are written to the build folder. With
// PV_UPDATE_REFERENCE_PICTURES=1 the capture becomes the new reference
// instead; look at every rewritten picture before committing it. A capture of
// no pixels never matches and never becomes a reference.
//
// With PV_REFERENCE_USES_DIR set, every comparison leaves a file NAME there
// naming its test, so that scripts/test can name a reference no test
// compares, and a reference compared by two tests fails the second.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/core.h>
#include <gtest/gtest.h>

#include "PvBuildPaths.h"

namespace testsupport {

struct PictureTolerance {
    int channel = 1;                 // units out of 255, per channel
    double differingShare = 0.0001;  // of all pixels, off by more than `channel`
};

inline std::filesystem::path referencePicturesFolder() {
    return std::filesystem::path(PV_SOURCE_ASSETS_DIR).parent_path() / "tests" / "data" / "screens";
}

// The test build folder, where the captures are saved.
inline std::filesystem::path picturesOutputFolder() { return std::filesystem::path(PV_GENERATED_ASSETS_DIR).parent_path(); }

inline bool updatingReferencePictures() {
    const char* value = std::getenv("PV_UPDATE_REFERENCE_PICTURES");
    return value != nullptr && std::string_view(value) == "1";
}

// Leaves the mark of a compared reference, a file per name holding the test
// that compared it (the tests run in processes of their own, in parallel),
// and answers the other test that already left one: two tests writing one
// capture clash when ctest runs them side by side.
inline std::string markReferenceUsed(const std::string& name) {
    const char* folder = std::getenv("PV_REFERENCE_USES_DIR");
    if (folder == nullptr || *folder == '\0') return {};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path mark = std::filesystem::path(folder) / name;
    std::string earlier;
    if (std::FILE* file = std::fopen(mark.c_str(), "r")) {
        char buffer[512];
        const size_t read = std::fread(buffer, 1, sizeof buffer, file);
        earlier.assign(buffer, read);
        std::fclose(file);
    }
    if (!earlier.empty() && earlier != self) return earlier;
    if (std::FILE* file = std::fopen(mark.c_str(), "w")) {
        std::fputs(self.c_str(), file);
        std::fclose(file);
    }
    return {};
}

namespace picturecompare {

// Pixels as 0xAARRGGBB.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

inline bool load(const std::filesystem::path& png, Pixels& out) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) return false;
    out.width = converted->w;
    out.height = converted->h;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                                  static_cast<size_t>(y) * converted->pitch);
        std::copy(row, row + out.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    SDL_FreeSurface(converted);
    return true;
}

inline bool save(const std::filesystem::path& png, Pixels& pixels) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.argb.data(), pixels.width, pixels.height, 32,
                                                              pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return false;
    const bool ok = IMG_SavePNG(surface, png.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

inline int largestChannelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu)));
    }
    return gap;
}

// Differing pixels red, the others the reference's, dimmed to grey.
inline std::uint32_t diffPixel(std::uint32_t reference, bool differs) {
    if (differs) return 0xffff0000u;
    const std::uint32_t grey = (((reference >> 16) & 0xffu) + ((reference >> 8) & 0xffu) + (reference & 0xffu)) / 9;
    return 0xff000000u | grey << 16 | grey << 8 | grey;
}

}  // namespace picturecompare

// Compares the PNG `capture` with `references`/NAME.png, or, while updating,
// makes the capture that reference.
inline ::testing::AssertionResult matchesReferencePicture(const std::filesystem::path& capture, const std::string& name,
                                                          const PictureTolerance& tolerance = {},
                                                          const std::filesystem::path& references = referencePicturesFolder(),
                                                          const std::filesystem::path& output = picturesOutputFolder()) {
    namespace fs = std::filesystem;
    using namespace picturecompare;
    const fs::path reference = references / (name + ".png");
    std::error_code error;
    if (references == referencePicturesFolder()) {
        const std::string other = markReferenceUsed(name);
        if (!other.empty()) {
            return ::testing::AssertionFailure() << name << " is compared by " << other
                                                 << " too: give each test captures of its own";
        }
    }
    Pixels actual, expected;
    if (!load(capture, actual)) return ::testing::AssertionFailure() << "cannot read the capture " << capture;
    if (actual.argb.empty()) return ::testing::AssertionFailure() << "the capture " << capture << " holds no pixels";
    if (updatingReferencePictures()) {
        fs::create_directories(references, error);
        if (!fs::copy_file(capture, reference, fs::copy_options::overwrite_existing, error)) {
            return ::testing::AssertionFailure() << "cannot write " << reference << ": " << error.message();
        }
        return ::testing::AssertionSuccess();
    }
    const std::string regenerate =
        "; if the change is meant, rerun with PV_UPDATE_REFERENCE_PICTURES=1 and look at the new reference";
    if (!load(reference, expected)) {
        return ::testing::AssertionFailure() << "no reference picture " << reference
                                             << "; write it with PV_UPDATE_REFERENCE_PICTURES=1 and look at it";
    }
    const fs::path actualCopy = output / (name + "-actual.png"), diffFile = output / (name + "-diff.png");
    if (actual.width != expected.width || actual.height != expected.height) {
        fs::copy_file(capture, actualCopy, fs::copy_options::overwrite_existing, error);
        return ::testing::AssertionFailure() << name << " is " << actual.width << "x" << actual.height << ", its reference "
                                             << expected.width << "x" << expected.height << "; see " << actualCopy
                                             << regenerate;
    }
    Pixels diff{expected.width, expected.height, std::vector<std::uint32_t>(expected.argb.size())};
    size_t differing = 0;
    for (size_t i = 0; i < expected.argb.size(); ++i) {
        const bool differs = largestChannelGap(actual.argb[i], expected.argb[i]) > tolerance.channel;
        differing += differs ? 1 : 0;
        diff.argb[i] = diffPixel(expected.argb[i], differs);
    }
    const double share = static_cast<double>(differing) / expected.argb.size();
    if (share <= tolerance.differingShare) return ::testing::AssertionSuccess();
    fs::copy_file(capture, actualCopy, fs::copy_options::overwrite_existing, error);
    save(diffFile, diff);
    return ::testing::AssertionFailure() << fmt::format(
               "{}: {:.3f}% of the pixels ({} of {}) differ from {} by more than {} per channel (allowed {:.3f}%); "
               "see {} and {}{}",
               name, share * 100, differing, expected.argb.size(), reference.string(), tolerance.channel,
               tolerance.differingShare * 100, actualCopy.string(), diffFile.string(), regenerate);
}

}  // namespace testsupport
