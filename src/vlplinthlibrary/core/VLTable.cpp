// VLTable: table operations on json records (see the header for the rules).
#include "vlplinthlibrary/core/VLTable.h"

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "vlplinthlibrary/core/VLError.h"

namespace vl {

namespace {

using json = nlohmann::json;

// Records that the operations walk into: objects and arrays of the same kind.
bool bothRecords(const json& a, const json& b) {
    // An object paired with an array, or any pair with a plain value, is false; merge and
    // insertDefaultKeys then treat the entry as one value instead of walking into it.
    return (a.is_object() && b.is_object()) || (a.is_array() && b.is_array());
}

bool isPresent(const json* value) { return value != nullptr && !value->is_null(); }

// The value under `key` (a text for an object, a 1-based index for an
// array), or null when absent.
const json* lookup(const json& table, const json& key) {
    if (table.is_object() && key.is_string()) {
        auto it = table.find(key.get<std::string>());
        return it == table.end() || it->is_null() ? nullptr : &*it;
    }
    if (table.is_array() && key.is_number()) {
        double index = key.get<double>();
        // The range is tested before the index is converted. The last test refuses fractions: 2.5
        // converts to 2, which differs, so there is no such entry.
        if (index < 1 || index > static_cast<double>(table.size()) || index != static_cast<long long>(index)) {
            return nullptr;
        }
        const json& value = table[static_cast<std::size_t>(index) - 1];
        return value.is_null() ? nullptr : &value;
    }
    return nullptr;
}

json* lookup(json& table, const json& key) {
    // Casting the const away is sound because `table` came in as a non-const reference.
    return const_cast<json*>(lookup(static_cast<const json&>(table), key));
}

// Stores `value` under `key`: replaces what is there (a null included) or
// adds the key; a missing array index extends the array.
void store(json& table, const json& key, const json& value) {
    if (table.is_object()) {
        table[key.get<std::string>()] = value;
        return;
    }
    // Indexes start at 1 here, as forEachEntry hands them out; an index of 0 would wrap in the
    // subtraction below.
    auto index = key.get<std::size_t>();
    if (index <= table.size()) {
        table[index - 1] = value;
    } else {
        table.push_back(value);  // entries arrive in index order
    }
}

// Calls fn(key, value) for every present entry: text keys for objects,
// 1-based index numbers for arrays.
template <class Fn>
void forEachEntry(const json& table, Fn&& fn) {
    // Null entries are skipped, so every operation built on this treats them as absent. The walk
    // can't be stopped from `fn`; callers that are done early keep a flag and ignore the rest.
    // Object keys come in sorted order, the default of nlohmann::json.
    if (table.is_object()) {
        for (auto it = table.begin(); it != table.end(); ++it) {
            if (!it->is_null()) fn(json(it.key()), *it);
        }
    } else if (table.is_array()) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (!table[i].is_null()) fn(json(i + 1), table[i]);
        }
    }
}

void requireRecord(const json& value, const char* operation) {
    if (!value.is_object() && !value.is_array()) {
        throw Error(std::string("VLTable : ") + operation + " - expected a record, got " + value.type_name());
    }
}

void requireSameKind(const json& a, const json& b, const char* operation) {
    if (!bothRecords(a, b)) {
        throw Error(std::string("VLTable : ") + operation + " - cannot combine " + a.type_name() + " with " +
                    b.type_name());
    }
}

// The json ordering compares values of different types by type, numbers before strings, so 2 sorts
// before "1".
bool defaultLess(const json& a, const json& b) { return a < b; }

// Takes positions counted from 1 and does not check them; the callers make sure that they lie
// inside the array.
void exchange(json& table, std::size_t first, std::size_t second) {
    std::swap(table[first - 1], table[second - 1]);
}

// Sorts positions `left` to `right`, both included. partition puts the pivot in its final place,
// and that place is left out of both recursive calls, so the ranges shrink until they hold one
// element or none. Taking the middle as pivot splits an already sorted range evenly: for 1 to 5 it
// is position 3.
void sortRange(json& table, long long left, long long right, const VLTable::Less& less) {
    if (right <= left) return;
    auto pivot = static_cast<std::size_t>(left + (right - left) / 2);
    auto store = static_cast<long long>(VLTable::partition(table, static_cast<std::size_t>(left),
                                                           static_cast<std::size_t>(right), pivot, less));
    sortRange(table, left, store - 1, less);
    sortRange(table, store + 1, right, less);
}

}  // namespace

// A json value owns its children, so this copies nested records too, and changing the result
// leaves `table` alone. The other two copy functions give the same result.
json VLTable::copy(const json& table) { return table; }

json VLTable::deepcopy(const json& table) { return copy(table); }

json VLTable::shallowcopy(const json& table) { return table; }

// Values of `source` win, except that two records of the same kind are merged entry by entry.
// Merging {"a":3,"b":{"y":2}} into {"a":1,"b":{"x":1}} gives {"a":3,"b":{"x":1,"y":2}}. Arrays
// merge by position: [9] into [1,2,3] gives [9,2,3]. A null entry in `source` is skipped, so it
// does not erase anything.
json& VLTable::merge(json& target, const json& source) {
    if (source.is_null()) return target;
    if (target.is_null()) target = source.is_array() ? json::array() : json::object();
    requireSameKind(target, source, "merge");
    forEachEntry(source, [&](const json& key, const json& value) {
        json* current = lookup(target, key);
        if (isPresent(current) && bothRecords(*current, value)) {
            merge(*current, value);
        } else {
            store(target, key, value);
        }
    });
    return target;
}

// Fills gaps in `main`: with {"a":1} and defaults {"a":5,"b":2} the result is {"a":1,"b":2}, or
// {"a":5,"b":2} with `overwrite`. Nested records of the same kind are filled in the same way,
// never replaced whole. A null `main` becomes an empty record even when the defaults are null too.
json& VLTable::insertDefaultKeys(json& main, const json& defaults, bool overwrite) {
    if (main.is_null()) main = defaults.is_array() ? json::array() : json::object();
    if (defaults.is_null()) return main;
    requireSameKind(main, defaults, "insertDefaultKeys");
    forEachEntry(defaults, [&](const json& key, const json& value) {
        json* current = lookup(main, key);
        // A null stored in `main` counts as missing and takes the default.
        if (!isPresent(current)) {
            store(main, key, value);
        } else if (bothRecords(*current, value)) {
            insertDefaultKeys(*current, value, overwrite);
        } else if (overwrite) {
            *current = value;
        }
    });
    return main;
}

// Tests that each entry of `contained` is matched in `container`, whose extra entries are ignored
// at this level. One level down the roles swap: container {"a":{"x":1}} accepts contained
// {"a":{"x":1,"y":2}}, but the reverse pair fails because "y" is then looked up in the record
// without it. Use equals for a test that does not depend on the argument order.
bool VLTable::compare(const json& container, const json& contained) {
    if (!contained.is_object() && !contained.is_array()) return container == contained;
    if (!bothRecords(container, contained)) return false;
    bool matched = true;
    forEachEntry(contained, [&](const json& key, const json& value) {
        if (!matched) return;
        const json* other = lookup(container, key);
        if (!isPresent(other)) {
            matched = false;
        } else if (value.is_object() || value.is_array()) {
            // The roles change on each deeper level.
            matched = bothRecords(*other, value) && compare(value, *other);
        } else {
            matched = *other == value;
        }
    });
    return matched;
}

// Running compare in both directions catches extra entries on either side at each depth. Nulls are
// skipped, so {"a":null} equals {}.
bool VLTable::equals(const json& first, const json& second) {
    return compare(first, second) && compare(second, first);
}

// Answers the first matching key, a text for an object or a number counted from 1 for an array.
// Searching for null finds nothing, because null entries are not visited.
std::optional<json> VLTable::search(const json& table, const json& value) {
    std::optional<json> found;
    forEachEntry(table, [&](const json& key, const json& candidate) {
        if (!found && candidate == value) found = key;
    });
    return found;
}

// Counts over array slots directly, so null can be counted here, unlike in search. Anything but an
// array gives 0.
std::size_t VLTable::instances(const json& table, const json& value) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < arrayLength(table); ++i) {
        if (table[i] == value) ++count;
    }
    return count;
}

std::optional<std::size_t> VLTable::indexOf(const json& table, const json& element) {
    for (std::size_t i = 0; i < arrayLength(table); ++i) {
        if (table[i] == element) return i + 1;
    }
    return std::nullopt;
}

// For an array both slots must exist and be non-null. For an object a key may be missing: swapping
// "a" and "b" in {"a":1} erases "a" and gives {"b":1}.
void VLTable::swap(json& table, const json& first, const json& second) {
    requireRecord(table, "swap");
    if (table.is_array()) {
        auto inRange = [&](const json& key) {
            return lookup(table, key) != nullptr;
        };
        if (!inRange(first) || !inRange(second)) throw Error("VLTable : swap - index out of the array");
        exchange(table, first.get<std::size_t>(), second.get<std::size_t>());
        return;
    }
    const json* a = lookup(table, first);
    const json* b = lookup(table, second);
    // Both values are copied before anything is written, since `a` and `b` point into the table
    // that the two stores below change.
    std::optional<json> firstValue = a ? std::optional<json>(*a) : std::nullopt;
    std::optional<json> secondValue = b ? std::optional<json>(*b) : std::nullopt;
    auto store = [&](const json& key, const std::optional<json>& value) {
        if (value) {
            table[key.get<std::string>()] = *value;
        } else {
            table.erase(key.get<std::string>());
        }
    };
    store(first, secondValue);
    store(second, firstValue);
}

// Appends up to the first null of `source`: from [1,null,3] only 1 is added. A source that is not
// an array adds nothing. The count is fixed before the loop, so appending an array to itself ends.
void VLTable::concatArray(json& target, const json& source) {
    if (target.is_null()) target = json::array();
    if (!target.is_array()) throw Error("VLTable : concatArray - the target is not an array");
    std::size_t count = arrayLengthToFirstGap(source);
    for (std::size_t i = 0; i < count; ++i) target.push_back(source[i]);
}

json VLTable::concatArrayCopy(const json& first, const json& second) {
    json result = json::array();
    concatArray(result, first);
    concatArray(result, second);
    return result;
}

// Each element is looked up in the growing target, which also drops repeats within `source`: [1]
// with [2,2,1] becomes [1,2]. Repeats already in the target stay.
void VLTable::unionArray(json& target, const json& source) {
    if (target.is_null()) target = json::array();
    if (!target.is_array()) throw Error("VLTable : unionArray - the target is not an array");
    std::size_t count = arrayLengthToFirstGap(source);
    for (std::size_t i = 0; i < count; ++i) {
        if (!indexOf(target, source[i])) target.push_back(source[i]);
    }
}

// Walks from the last position down to 2 and exchanges each with a position drawn by
// random.next(1, i), the Fisher-Yates shuffle. The order of draws decides the result for a given
// generator state.
void VLTable::shuffle(json& table, platform::Random& random) {
    if (table.is_null()) throw Error::exact("table.shuffle() expected a table, got nil");
    for (auto i = static_cast<long long>(arrayLength(table)); i >= 2; --i) {
        auto j = random.next(1, i);
        exchange(table, static_cast<std::size_t>(i), static_cast<std::size_t>(j));
    }
}

// Draws one element at random and returns a copy; the table is not changed or sorted. An empty
// array, or a value that is not an array, gives none without using the generator.
std::optional<json> VLTable::sortElem(const json& table, platform::Random& random) {
    auto length = static_cast<long long>(arrayLength(table));
    if (length == 0) return std::nullopt;
    return table[static_cast<std::size_t>(random.next(1, length)) - 1];
}

// Moves the elements less than the pivot to the front of the range and returns the pivot's final
// position. For [5,1,4,2,3] over 1 to 5 with pivot position 5, the value 3, the result is
// [1,2,3,5,4] and 3 is returned.
std::size_t VLTable::partition(json& table, std::size_t left, std::size_t right, std::size_t pivotIndex,
                               const Less& less) {
    const auto& isLess = less ? less : Less(defaultLess);
    if (left < 1 || right > arrayLength(table) || pivotIndex < left || pivotIndex > right) {
        throw Error("VLTable : partition - range outside the array");
    }
    // A copy is needed because the exchanges move the element out of its slot. The pivot waits at
    // `right`, outside the loop's range.
    json pivot = table[pivotIndex - 1];
    exchange(table, pivotIndex, right);
    // During the loop, positions `left` to store - 1 hold elements less than the pivot, and
    // `store` to i - 1 hold the others.
    std::size_t store = left;
    for (std::size_t i = left; i < right; ++i) {
        if (isLess(table[i - 1], pivot)) {
            exchange(table, i, store);
            ++store;
        }
    }
    exchange(table, right, store);
    return store;
}

// Without `right` the range runs to the end of the array. Equal elements may change their relative
// order.
void VLTable::quicksort(json& table, std::size_t left, std::optional<std::size_t> right, const Less& less) {
    const std::size_t last = right.value_or(arrayLength(table));
    // Returning before the range check lets empty arrays, single elements and values that are not
    // arrays pass without an error.
    if (last <= left) return;
    if (last > arrayLength(table) || left == 0) throw Error("VLTable : quicksort - range outside the array");
    const Less isLess = less ? less : Less(defaultLess);
    sortRange(table, static_cast<long long>(left), static_cast<long long>(last), isLess);
}

std::size_t VLTable::arrayLength(const json& table) { return table.is_array() ? table.size() : 0; }

// For [1,2,null,4] this gives 2, where arrayLength gives 4.
std::size_t VLTable::arrayLengthToFirstGap(const json& table) {
    std::size_t length = 0;
    while (length < arrayLength(table) && !table[length].is_null()) ++length;
    return length;
}

}  // namespace vl
