// VLLazyTable: a key-value container whose entries may be stored as thunks,
// deferred computations that run the first time their key is read; their
// result then takes their place. It keeps its own length for whole-number
// keys (raised by a write above it, lowered only when its highest index is
// removed) and carries its own iterations: `next`, a stable all-entries walk
// and an array-part walk. Keys are numbers or texts; a null value is "no
// value" (writing it removes the key).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vl {

struct VLThunk;
using VLThunkPtr = std::shared_ptr<VLThunk>;
// What a thunk yields, and what can be stored: a value or another thunk.
using VLLazyValue = std::variant<nlohmann::json, VLThunkPtr>;

struct VLThunk {
    std::function<VLLazyValue()> forceEvaluation;
    bool isThunk = true;
};

class VLLazyTable {
public:
    using Key = nlohmann::json;
    using Entry = std::pair<Key, nlohmann::json>;

    // A thunk around `valueEvaluator`; a plain value is passed through.
    static VLLazyValue thunk(std::function<VLLazyValue()> valueEvaluator);
    static VLLazyValue thunk(nlohmann::json value) { return value; }

    // The names of the iteration protocol: reading one never yields a stored
    // value (the operations are the methods below), writing one stores it.
    static bool isReservedName(const Key& key);

    // The read rule: a pending thunk is evaluated (through chained thunks),
    // stored in its place and returned.
    nlohmann::json get(const Key& key);
    // The write rule (keeps `len`); a null json removes the key.
    void set(const Key& key, VLLazyValue value);

    std::size_t len() const { return len_; }
    // The key after `key` (none: the first) with its value; nothing after the
    // last. Evaluated keys come first, then pending ones.
    std::optional<Entry> next(const std::optional<Key>& key = std::nullopt);

    // Every key present when the walk began, once, with its value at the time
    // it is reached (null for a key removed meanwhile).
    class Pairs {
    public:
        std::optional<Entry> step();

    private:
        friend class VLLazyTable;
        Pairs(VLLazyTable& table, std::vector<Key> keys) : table_(&table), keys_(std::move(keys)) {}
        VLLazyTable* table_;
        std::vector<Key> keys_;
        std::size_t index_ = 0;
    };
    Pairs pairs();
    // Indexes 1 .. len (as it is now) with their values, ending before the
    // first index without one.
    std::vector<Entry> ipairs();

    bool isPending(const Key& key) const { return pending_.count(key) != 0; }

private:
    static bool isWholeIndex(const Key& key, std::size_t& index);
    void updateLen(const Key& key, bool hasValue);

    std::map<Key, nlohmann::json> evaluated_;
    std::map<Key, VLThunkPtr> pending_;
    std::size_t len_ = 0;
};

}  // namespace vl
