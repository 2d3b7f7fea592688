// VLProgressionRecords: small readers of the json records the progression
// services keep, where absent fields read as false, 0 or nothing.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vl {

// The field `key` of `record`, or a shared null when absent (no copy is made).
inline const nlohmann::json& fieldOf(const nlohmann::json& record, std::string_view key) {
    static const nlohmann::json absent;
    if (!record.is_object()) return absent;
    auto found = record.find(key);
    return found == record.end() ? absent : *found;
}

// The field `key` of the object (or null) `record`, made when absent. A field
// that exists is found without copying the key, so steady updates allocate nothing.
inline nlohmann::json& slotOf(nlohmann::json& record, std::string_view key) {
    auto found = record.find(key);
    return found != record.end() ? *found : record[std::string(key)];
}

inline double numberOr(const nlohmann::json& record, std::string_view key, double fallback) {
    const nlohmann::json& value = fieldOf(record, key);
    return value.is_number() ? value.get<double>() : fallback;
}

inline bool flagOf(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json& value = fieldOf(record, key);
    return value.is_boolean() && value.get<bool>();
}

}  // namespace vl
