// VLNonStandardTableUtil: iteration, length and deep copy that work the same
// on plain json records and on table proxies (which carry their own
// iteration), so a proxy can be walked and copied like the record it stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/core/VLTableProxy.h"

namespace vl {

class VLNonStandardTableUtil {
public:
    using json = nlohmann::json;
    VLNonStandardTableUtil() = delete;

    // The entry after `key` (the first for nothing): text keys of a record,
    // 1-based indexes of an array.
    static std::optional<std::pair<json, json>> generalNext(const json& table, const std::optional<json>& key);
    static std::optional<std::pair<json, VLTableProxy::Value>> generalNext(const VLTableProxy& proxy,
                                                                           const std::optional<json>& key) {
        return proxy.next(key);
    }

    // fn(key, value) for every entry.
    template <class Fn>
    static void generalPairs(const json& table, Fn&& fn) {
        for (auto entry = generalNext(table, std::nullopt); entry; entry = generalNext(table, entry->first)) {
            fn(entry->first, entry->second);
        }
    }
    template <class Fn>
    static void generalPairs(const VLTableProxy& proxy, Fn&& fn) {
        proxy.pairs(std::forward<Fn>(fn));
    }

    // fn(index, value) over the array: a record's stops at its first gap, a
    // proxy's yields every index up to its length.
    template <class Fn>
    static void generalIpairs(const json& table, Fn&& fn) {
        if (!table.is_array()) return;
        for (std::size_t i = 0; i < table.size() && !table[i].is_null(); ++i) fn(i + 1, table[i]);
    }
    template <class Fn>
    static void generalIpairs(const VLTableProxy& proxy, Fn&& fn) {
        proxy.ipairs(std::forward<Fn>(fn));
    }

    static std::size_t generalLen(const json& table) { return table.is_array() ? table.size() : 0; }
    static std::size_t generalLen(const VLTableProxy& proxy) { return proxy.len(); }

    // Deep copies into a plain record; a proxy copies as the data it shows.
    static json generalTableCopy(const json& table) { return table; }
    static json generalTableCopy(const VLTableProxy& proxy);
};

}  // namespace vl
