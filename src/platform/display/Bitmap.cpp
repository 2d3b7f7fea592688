// Bitmap: decoded pixels, or an image file whose size is read from its
// header and whose pixels are decoded the first time they are needed (or
// ahead of that, on a worker, by the ImagePreparer).
#include "platform/display/Renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

namespace {

// The file's pixels as ARGB8888, or null with the reason in `error`.
SDL_Surface* decodeFile(const std::string& file, std::string* error) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        if (error != nullptr) *error = IMG_GetError();
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr && error != nullptr) *error = SDL_GetError();
    return converted;
}

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

struct PixelSize {
    int width = 0, height = 0;
};

// A PNG's size from its signature and IHDR chunk; nothing for other files.
std::optional<PixelSize> pngSize(const std::string& file) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::array<unsigned char, 24> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header.begin())) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(header.data()) + 12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t width = bigEndian(&header[16]), height = bigEndian(&header[20]);
    // PNG limits sizes to 2^31 - 1; zero is invalid.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

Bitmap::Bitmap(SDL_Surface* surface, std::string path_) : path(std::move(path_)), surface_(surface) {
    if (surface_ != nullptr) {
        width = surface_->w;
        height = surface_->h;
    }
}

Bitmap::Bitmap(std::string path_, int width_, int height_)
    : path(std::move(path_)), width(width_), height(height_), decodesFromFile_(true) {}

Bitmap::~Bitmap() {
    if (texture != nullptr) {
        if (auto store = textureStore.lock()) store->release(texture);
    }
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

std::shared_ptr<const Bitmap> Bitmap::open(const std::string& file, std::string* error) {
    if (auto size = pngSize(file)) return std::make_shared<const Bitmap>(file, size->width, size->height);
    // Not a PNG whose size the header gives: decode it now to learn its size.
    SDL_Surface* pixels = decodeFile(file, error);
    if (pixels == nullptr) return nullptr;
    return std::make_shared<const Bitmap>(pixels, file);
}

SDL_Surface* Bitmap::decodePixels(const std::string& file, int width, int height, std::string* error) {
    SDL_Surface* pixels = decodeFile(file, error);
    if (pixels != nullptr && (pixels->w != width || pixels->h != height)) {
        if (error != nullptr) *error = "its pixels do not match the size in its header";
        SDL_FreeSurface(pixels);
        pixels = nullptr;
    }
    return pixels;
}

SDL_Surface* Bitmap::surface() const {
    if (!needsDecoding()) return surface_;
    std::string error;
    surface_ = decodePixels(path, width, height, &error);
    if (surface_ == nullptr) {
        decodeFailed_ = true;
        std::fprintf(stderr, "WARNING : cannot load image \"%s\": %s\n", path.c_str(), error.c_str());
    }
    return surface_;
}

void Bitmap::releasePixels() const {
    if (!decodesFromFile_ || surface_ == nullptr) return;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

bool Bitmap::adoptPixels(SDL_Surface* pixels) const {
    if (pixels == nullptr) return false;
    if (!needsDecoding() || pixels->w != width || pixels->h != height) {
        SDL_FreeSurface(pixels);
        return false;
    }
    surface_ = pixels;
    return true;
}

}  // namespace platform
