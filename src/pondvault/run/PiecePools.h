// PiecePools: one fixed-size pool per type name of a kind of pattern piece
// (anchors, collectibles), the part the kinds share: filling, taking the
// oldest, offering back, counting and emptying. What a piece must undergo
// when it is taken or given back is the kind's own.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vlplinthlibrary/core/VLCache.h"

namespace pv {

template <class Piece>
class PiecePools {
public:
    using Make = std::function<std::shared_ptr<Piece>()>;

    // A fresh pool of `size` for the type, filled by handing `offer` what `make` builds.
    void fill(std::string_view type, std::size_t size, const Make& make,
              const std::function<void(const std::shared_ptr<Piece>&)>& offer) {
        pools_.addCacheForId(std::string(type), size);
        for (std::size_t i = 0; i < size; ++i) offer(build(make));
    }
    std::shared_ptr<Piece> build(const Make& make) {
        ++built_;
        return make();
    }
    // The type's oldest pooled piece; null when there is none (or no pool).
    std::shared_ptr<Piece> take(std::string_view type) {
        const std::string id(type);
        return pools_.hasCacheForId(id) ? pools_.getObjectFromCacheId(id) : nullptr;
    }
    // True when the type's pool took the piece or held it; false when full (or no pool).
    bool offer(std::string_view type, const std::shared_ptr<Piece>& piece) {
        const std::string id(type);
        return piece && pools_.hasCacheForId(id) && pools_.addObjectToCacheId(id, piece);
    }
    // Destroys every pooled piece and empties the pools.
    void clear() {
        pools_.cleanupAllCaches([](const std::shared_ptr<Piece>& piece) { piece->destroy(); });
    }
    std::size_t pooledCount(std::string_view type) {
        const std::string id(type);
        return pools_.hasCacheForId(id) ? pools_.getCacheForId(id).count() : 0;
    }
    // Pieces built since the pools began (fills included).
    std::size_t builtCount() const { return built_; }

private:
    vl::VLCache<Piece> pools_;
    std::size_t built_ = 0;
};

}  // namespace pv
