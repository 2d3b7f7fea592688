// VLTable: the table operations every module uses on its records (json):
// filling defaults, deep copies, merges, containment tests, array helpers,
// an in-place quicksort, and weak-keyed / weak-valued maps.
//
// Records follow the library's conventions: an absent key is a missing key
// (null is never stored and reads as absent), false is a value, and the array
// part of a record is a json array whose element i is index i + 1. Array
// indexes in this interface are 1-based, as in the data files.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform {
class Random;
}

namespace vl {

class VLTable {
public:
    using json = nlohmann::json;
    using Less = std::function<bool(const json&, const json&)>;

    VLTable() = delete;

    // --- copies, merges and defaults ---
    // Deep copy. json records own their nested records, so this is a plain
    // copy; a nested record reachable twice is copied twice.
    static json copy(const json& table);
    static json deepcopy(const json& table);
    // One level: nested records are values in json, so they are copied too.
    static json shallowcopy(const json& table);
    // Deep merge of `source` into `target`: nested records that both hold are
    // merged in place; every other value of `source` (false too) replaces
    // the target's. Keys only in `target` stay. Returns `target`.
    static json& merge(json& target, const json& source);
    // Fills keys missing from `main` with the values of `defaults`; nested
    // records held by both are filled recursively; with `overwrite` every
    // value of `defaults` that is not a record on both sides replaces main's.
    // A null `main` becomes an empty record; a null `defaults` adds nothing.
    static json& insertDefaultKeys(json& main, const json& defaults, bool overwrite = false);
    // True when every entry of `contained` is matched in `container`; on each
    // deeper level the roles change (see equals).
    static bool compare(const json& container, const json& contained);
    // Same keys with equal values on every level.
    static bool equals(const json& first, const json& second);

    // --- lookups (plain equality) ---
    // First key whose value equals `value`: a text key for a record, the
    // 1-based index (a number) for an array.
    static std::optional<json> search(const json& table, const json& value);
    // How many items of the array equal `value`.
    static std::size_t instances(const json& table, const json& value);
    // First 1-based index of the array holding `element`.
    static std::optional<std::size_t> indexOf(const json& table, const json& element);

    // --- changes of records and arrays ---
    // Exchanges the values under two keys (texts for a record, 1-based
    // indexes for an array); an absent value moves as an absence.
    static void swap(json& table, const json& first, const json& second);
    // Appends `source`'s items (up to its first gap) to `target`.
    static void concatArray(json& target, const json& source);
    // A new array: `first`'s items then `second`'s, each up to its first gap.
    static json concatArrayCopy(const json& first, const json& second);
    // Appends each item of `source` (up to its first gap) not yet in `target`.
    static void unionArray(json& target, const json& source);

    // --- randomness ---
    // Fisher-Yates from the last index down; throws on a null table.
    static void shuffle(json& table, platform::Random& random);
    // The item at a uniformly drawn index, or nothing for an empty array.
    static std::optional<json> sortElem(const json& table, platform::Random& random);

    // --- sorting (1-based, inclusive ranges; not stable) ---
    static std::size_t partition(json& table, std::size_t left, std::size_t right, std::size_t pivotIndex,
                                 const Less& less = {});
    // Sorts table[left..right] (1-based, both ends included; `right` absent:
    // the array length). A range whose right end is not above its left end
    // changes nothing.
    static void quicksort(json& table, std::size_t left = 1, std::optional<std::size_t> right = std::nullopt,
                          const Less& less = {});

    // The array part's length: a json array's size, 0 for anything else.
    static std::size_t arrayLength(const json& table);
    // Items up to the first gap (a null element counts as a gap on input).
    static std::size_t arrayLengthToFirstGap(const json& table);
};

// A map whose keys are held weakly: an entry disappears once its key object
// is no longer owned anywhere else. Keys compare by identity.
template <class Key, class Value>
class WeakDictionary {
public:
    void set(const std::shared_ptr<Key>& key, Value value) { entries_[key] = std::move(value); }
    Value* find(const std::shared_ptr<Key>& key) {
        purge();
        auto it = entries_.find(key);
        return it == entries_.end() ? nullptr : &it->second;
    }
    bool erase(const std::shared_ptr<Key>& key) { return entries_.erase(key) > 0; }
    std::size_t size() {
        purge();
        return entries_.size();
    }
    // Calls fn(shared_ptr<Key>, Value&) for every live entry.
    template <class Fn>
    void forEach(Fn&& fn) {
        purge();
        for (auto& [weakKey, value] : entries_) {
            if (auto key = weakKey.lock()) fn(key, value);
        }
    }
    void clear() { entries_.clear(); }

private:
    void purge() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            it = it->first.expired() ? entries_.erase(it) : std::next(it);
        }
    }
    std::map<std::weak_ptr<Key>, Value, std::owner_less<std::weak_ptr<Key>>> entries_;
};

// A map whose values are held weakly: an entry disappears once its value is
// no longer owned anywhere else.
template <class Key, class Value>
class WeakTable {
public:
    void set(const Key& key, const std::shared_ptr<Value>& value) { entries_[key] = value; }
    std::shared_ptr<Value> find(const Key& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) return nullptr;
        auto value = it->second.lock();
        if (!value) entries_.erase(it);
        return value;
    }
    bool erase(const Key& key) { return entries_.erase(key) > 0; }
    std::size_t size() {
        for (auto it = entries_.begin(); it != entries_.end();) {
            it = it->second.expired() ? entries_.erase(it) : std::next(it);
        }
        return entries_.size();
    }

private:
    std::map<Key, std::weak_ptr<Value>> entries_;
};

}  // namespace vl
