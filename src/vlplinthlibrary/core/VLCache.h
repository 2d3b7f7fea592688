// VLCache: pools of reusable items, one pool per id, mixed into an owner (as
// a member). A released item goes back into its pool while there is room; a
// new item is taken from the pool before a fresh one is built. Items are
// shared_ptrs and pooled by identity; a pool never holds more than its size.
// Pools are ring buffers sized once, so taking and adding allocate nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vl {

template <class T>
class VLCachePool {
public:
    using Item = std::shared_ptr<T>;
    static constexpr std::size_t kDefaultSize = 10;

    explicit VLCachePool(std::size_t size = kDefaultSize) : slots_(size) {}

    // True when the item is pooled (also when it already was); false when full.
    bool addObjectToCache(Item item) {
        if (!item) return false;
        for (std::size_t i = 0; i < count_; ++i) {
            if (at(i) == item) return true;
        }
        if (count_ == slots_.size()) return false;
        slots_[(head_ + count_) % slots_.size()] = std::move(item);
        ++count_;
        return true;
    }
    // The oldest pooled item, or null when the pool is empty.
    Item getObjectFromCache() {
        if (count_ == 0) return nullptr;
        Item item = std::move(slots_[head_]);
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return item;
    }
    // Hands every item, oldest first, to `callback` (when given); the pool ends empty.
    void cleanupCache(const std::function<void(const Item&)>& callback = nullptr) {
        while (count_ > 0) {
            Item item = getObjectFromCache();
            if (callback) callback(item);
        }
    }

    std::size_t size() const { return slots_.size(); }
    std::size_t count() const { return count_; }

private:
    Item& at(std::size_t index) { return slots_[(head_ + index) % slots_.size()]; }

    std::vector<Item> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

template <class T>
class VLCache {
public:
    using Pool = VLCachePool<T>;
    using Item = typename Pool::Item;

    // A new, empty pool under `id`, replacing (and dropping) any pool of that id.
    Pool& addCacheForId(const std::string& id, std::size_t size = Pool::kDefaultSize) {
        return caches_.insert_or_assign(id, Pool(size)).first->second;
    }
    // The pool of `id`, made with the default size when missing.
    Pool& getCacheForId(const std::string& id) {
        auto it = caches_.find(id);
        return it != caches_.end() ? it->second : addCacheForId(id);
    }
    bool addObjectToCacheId(const std::string& id, Item item) {
        return getCacheForId(id).addObjectToCache(std::move(item));
    }
    Item getObjectFromCacheId(const std::string& id) { return getCacheForId(id).getObjectFromCache(); }
    // Nothing (and no pool made) when `id` has no pool.
    void cleanupCacheId(const std::string& id, const std::function<void(const Item&)>& callback = nullptr) {
        auto it = caches_.find(id);
        if (it != caches_.end()) it->second.cleanupCache(callback);
    }
    void cleanupAllCaches(const std::function<void(const Item&)>& callback = nullptr) {
        for (auto& [id, pool] : caches_) pool.cleanupCache(callback);
    }
    bool hasCacheForId(const std::string& id) const { return caches_.find(id) != caches_.end(); }

private:
    std::unordered_map<std::string, Pool> caches_;
};

}  // namespace vl
