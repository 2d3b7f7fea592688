// Resources: the shared bitmap and mask caches, with image variants.
#include "platform/display/Resources.h"

#include <algorithm>
#include <cstdio>

#include <SDL.h>

namespace platform {

// Hands out bitmaps and masks by path, sharing those still in use. The caches hold weak pointers,
// so an entry serves only while someone else owns the object; after that the next request loads it
// again and replaces the entry. Cache hits and new loads alike pass through record(), which notes
// the bitmap in the list of each active Recording.
Resources::Resources(std::filesystem::path resourceDir) : resourceDir_(std::move(resourceDir)) {}
Resources::~Resources() = default;

std::filesystem::path Resources::resolve(const std::string& path) const {
    std::filesystem::path result(path);
    return result.is_relative() ? resourceDir_ / result : result;
}

std::shared_ptr<const Bitmap> Resources::bitmap(const std::string& path, const std::string& suffix) {
    std::filesystem::path file = resolve(path);
    std::error_code ignored;
    if (!suffix.empty()) {
        // Try the variant for this scale, then the smaller one.
        for (const std::string& candidate : {suffix, std::string(suffix == "-ipadhd" ? "-ipad" : "")}) {
            if (candidate.empty()) break;
            std::filesystem::path variant = file.parent_path() / (file.stem().string() + candidate + file.extension().string());
            if (std::filesystem::is_regular_file(variant, ignored)) {
                file = variant;
                break;
            }
        }
    }
    // Made after the variant is chosen, so each variant has its own entry, and normalised so that
    // "a/../b.png" and "b.png" share one.
    const std::string key = file.lexically_normal().string();
    auto it = bitmaps_.find(key);
    if (it != bitmaps_.end()) {
        if (auto shared = it->second.lock()) {
            record(shared);
            return shared;
        }
    }
    std::string error;
    auto result = Bitmap::open(key, &error);
    if (!result) {
        std::fprintf(stderr, "WARNING : cannot load image \"%s\": %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    bitmaps_[key] = result;
    record(result);
    return result;
}

std::shared_ptr<const Mask> Resources::mask(const std::string& path) {
    const std::string key = resolve(path).lexically_normal().string();
    auto it = masks_.find(key);
    if (it != masks_.end()) {
        if (auto shared = it->second.lock()) {
            // A hit does not go through bitmap(), so the mask's image must be recorded here.
            record(shared->bitmap);
            return shared;
        }
    }
    auto image = bitmap(path);
    SDL_Surface* surface = image ? image->surface() : nullptr;
    if (surface == nullptr) return nullptr;
    // The shown area: the box of pixels brighter than half (white shows).
    Bounds shown;
    const auto* pixels = static_cast<const Uint32*>(surface->pixels);
    // Pitch counts bytes and may include padding, so rows are stepped by it and not by the width.
    const int stride = surface->pitch / 4;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const Uint32 argb = pixels[y * stride + x];
            const int alpha = static_cast<int>(argb >> 24);
            const int luminance = (static_cast<int>((argb >> 16) & 0xff) + static_cast<int>((argb >> 8) & 0xff) +
                                   static_cast<int>(argb & 0xff)) / 3;
            // Grey 200 at alpha 128 gives 100 and stays hidden; opaque it gives 200 and shows.
            // Both corners are added so that the box covers the whole pixel.
            if (luminance * alpha / 255 > 127) shown.add(x, y), shown.add(x + 1, y + 1);
        }
    }
    auto mask = std::make_shared<Mask>();
    mask->bitmap = image;
    if (!shown.empty()) {
        // The area is measured from the image's centre: columns 20 to 79 of a 100 pixel wide image
        // become -30 to 30.
        const double cx = image->width / 2.0, cy = image->height / 2.0;
        mask->shownArea = Bounds::of(shown.xMin - cx, shown.yMin - cy, shown.xMax - cx, shown.yMax - cy);
    }
    masks_[key] = mask;
    return mask;
}

void Resources::record(const std::shared_ptr<const Bitmap>& bitmap) {
    if (!bitmap) return;
    for (BitmapList* list : recordings_) list->push_back(bitmap);
}

// Only the list's address is kept, so the list and the Resources must outlive the Recording.
Resources::Recording::Recording(Resources& resources, BitmapList& into) : resources_(resources), into_(&into) {
    resources_.recordings_.push_back(into_);
}

Resources::Recording::~Recording() {
    auto& lists = resources_.recordings_;
    // Found by address, so recordings into different lists may end in any order.
    lists.erase(std::find(lists.begin(), lists.end(), into_));
}

size_t Resources::liveBitmapCount() const {
    size_t count = 0;
    // Expired entries remain in the map, so its size would count too many.
    for (const auto& [key, bitmap] : bitmaps_) count += bitmap.expired() ? 0 : 1;
    return count;
}

}  // namespace platform
