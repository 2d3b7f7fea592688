// VLLazyTable: thunks evaluated on first read, its own length and iterations.
#include "vlplinthlibrary/objects/VLLazyTable.h"

#include <cmath>

namespace vl {

// An empty function becomes a null value, which set() treats as a removal.
VLLazyValue VLLazyTable::thunk(std::function<VLLazyValue()> valueEvaluator) {
    if (!valueEvaluator) return nlohmann::json();
    return std::make_shared<VLThunk>(VLThunk{std::move(valueEvaluator)});
}

bool VLLazyTable::isReservedName(const Key& key) {
    if (!key.is_string()) return false;
    const auto& name = key.get_ref<const std::string&>();
    return name == "next" || name == "pairs" || name == "ipairs" || name == "len";
}

bool VLLazyTable::isWholeIndex(const Key& key, std::size_t& index) {
    if (!key.is_number()) return false;
    const double number = key.get<double>();
    if (number < 1 || std::floor(number) != number) return false;
    index = static_cast<std::size_t>(number);
    return true;
}

// Must run after the maps have been changed, because the downward search looks in them. Writing 1
// and then 5 gives length 5 despite the gap; removing 5 searches 4, 3, 2 and stops at 1. Removing
// an index below the length changes nothing.
void VLLazyTable::updateLen(const Key& key, bool hasValue) {
    std::size_t index = 0;
    if (!isWholeIndex(key, index)) return;
    if (hasValue) {
        if (index > len_) len_ = index;
        return;
    }
    if (index != len_) return;
    // Lower to the highest index below that still holds a value or a thunk.
    std::size_t below = index - 1;
    while (below > 0 && !evaluated_.count(Key(below)) && !pending_.count(Key(below))) --below;
    len_ = below;
}

void VLLazyTable::set(const Key& key, VLLazyValue value) {
    // Whole numbers are stored under one canonical key (2.0 and 2 are the same).
    std::size_t index = 0;
    const Key canonical = isWholeIndex(key, index) ? Key(index) : key;
    if (auto* thunkValue = std::get_if<VLThunkPtr>(&value); thunkValue && *thunkValue) {
        // A key lives in one of the two maps at a time, so each branch clears it from the other.
        evaluated_.erase(canonical);
        pending_[canonical] = *thunkValue;
        updateLen(canonical, true);
        return;
    }
    // A null thunk pointer ends up here as a null value and removes the key.
    nlohmann::json plain = std::holds_alternative<nlohmann::json>(value) ? std::get<nlohmann::json>(value) : nullptr;
    pending_.erase(canonical);
    const bool hasValue = !plain.is_null();
    if (hasValue) {
        evaluated_[canonical] = std::move(plain);
    } else {
        evaluated_.erase(canonical);
    }
    updateLen(canonical, hasValue);
}

nlohmann::json VLLazyTable::get(const Key& key) {
    if (isReservedName(key)) return nullptr;
    std::size_t index = 0;
    const Key canonical = isWholeIndex(key, index) ? Key(index) : key;
    if (auto it = pending_.find(canonical); it != pending_.end()) {
        // The entry stays pending while its thunk runs. If the thunk throws, nothing has been
        // stored and the next read tries again.
        VLLazyValue result = it->second->forceEvaluation();
        while (auto* chained = std::get_if<VLThunkPtr>(&result)) {
            if (!*chained) {
                result = nlohmann::json();
                break;
            }
            result = (*chained)->forceEvaluation();
        }
        // Moves the key from pending to evaluated, so the thunk does not run again. A null result
        // removes the key and can lower the length.
        nlohmann::json value = std::get<nlohmann::json>(result);
        set(canonical, value);
        return value;
    }
    auto it = evaluated_.find(canonical);
    return it == evaluated_.end() ? nlohmann::json() : it->second;
}

std::optional<VLLazyTable::Entry> VLLazyTable::next(const std::optional<Key>& key) {
    auto firstPending = [this]() -> std::optional<Entry> {
        if (pending_.empty()) return std::nullopt;
        // The key is copied because get() erases the pending entry that holds it.
        Key pendingKey = pending_.begin()->first;
        return Entry{pendingKey, get(pendingKey)};
    };
    if (!key) {
        if (!evaluated_.empty()) return Entry{evaluated_.begin()->first, evaluated_.begin()->second};
        return firstPending();
    }
    if (auto it = pending_.find(*key); it != pending_.end()) {
        if (++it == pending_.end()) return std::nullopt;
        Key pendingKey = it->first;
        return Entry{pendingKey, get(pendingKey)};
    }
    // Looks for the first greater key, not the key itself, so the step still works if that key has
    // been removed meanwhile.
    auto it = evaluated_.upper_bound(*key);
    if (it != evaluated_.end()) return Entry{it->first, it->second};
    return firstPending();
}

// Copies the keys but no values. Reading moves entries between the maps, and the copied list keeps
// the walk steady while that happens. The table must outlive the walk.
VLLazyTable::Pairs VLLazyTable::pairs() {
    std::vector<Key> keys;
    keys.reserve(evaluated_.size() + pending_.size());
    for (const auto& [key, value] : evaluated_) keys.push_back(key);
    for (const auto& [key, value] : pending_) keys.push_back(key);
    return Pairs(*this, std::move(keys));
}

std::optional<VLLazyTable::Entry> VLLazyTable::Pairs::step() {
    if (index_ >= keys_.size()) return std::nullopt;
    // The position advances before the read, so if a thunk throws, the following step goes on with
    // the next key.
    const Key& key = keys_[index_++];
    return Entry{key, table_->get(key)};
}

std::vector<VLLazyTable::Entry> VLLazyTable::ipairs() {
    std::vector<Entry> entries;
    // The length is fixed up front, since evaluating a thunk can change it. With values at 1, 2
    // and 4 the length is 4, but the walk returns two entries and does not read index 4.
    const std::size_t length = len_;
    for (std::size_t index = 1; index <= length; ++index) {
        nlohmann::json value = get(Key(index));
        if (value.is_null()) break;
        entries.emplace_back(Key(index), std::move(value));
    }
    return entries;
}

}  // namespace vl
