// VLNonStandardTableUtil: walking and copying records and proxies alike.
#include "vlplinthlibrary/core/VLNonStandardTableUtil.h"

namespace vl {

using json = nlohmann::json;

// Steps through a json record or array one entry at a time, each call finding its place from the
// previous key alone, and deep-copies table proxies into plain json. Null entries count as absent,
// so [5, null, 7] yields index 1, then index 3.
std::optional<std::pair<json, json>> VLNonStandardTableUtil::generalNext(const json& table,
                                                                        const std::optional<json>& key) {
    if (table.is_object()) {
        const auto& entries = table.get_ref<const json::object_t&>();
        auto it = entries.begin();
        // Finds the first key greater than the given one, so a walk continues even if that key has
        // since been erased. A key that is not text ends the walk.
        if (key) it = key->is_string() ? entries.upper_bound(key->get<std::string>()) : entries.end();
        for (; it != entries.end(); ++it) {
            if (!it->second.is_null()) return std::make_pair(json(it->first), it->second);
        }
    } else if (table.is_array()) {
        std::size_t index = key && key->is_number() ? key->get<std::size_t>() + 1 : 1;
        if (key && !key->is_number()) return std::nullopt;
        for (; index <= table.size(); ++index) {
            if (!table[index - 1].is_null()) return std::make_pair(json(index), table[index - 1]);
        }
    }
    return std::nullopt;
}

json VLNonStandardTableUtil::generalTableCopy(const VLTableProxy& proxy) {
    // The source decides the kind, so an empty array copies as an array.
    json copy = proxy.source().is_array() ? json::array() : json::object();
    proxy.pairs([&](const json& key, const VLTableProxy::Value& value) {
        if (value.absent()) return;
        json item = value.table ? generalTableCopy(*value.table) : *value.plain;
        if (copy.is_array()) {
            // Indexes arrive in order; a gap in a changed source stays out.
            copy.push_back(std::move(item));
        } else {
            copy[key.get<std::string>()] = std::move(item);
        }
    });
    return copy;
}

}  // namespace vl
