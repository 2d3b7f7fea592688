// VLStyleRecords: small readers of the style factories' JSON records, shared
// by the factory sources of VLStyle.
#pragma once

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/presentation/VLStyle.h"

namespace vl::style_records {

// A number field, or `fallback` when absent or not a number.
inline double number(const nlohmann::json& record, const char* key, double fallback = 0) {
    auto found = record.find(key);
    return found != record.end() && found->is_number() ? found->get<double>() : fallback;
}

// A flag field, or `fallback` when absent or not a boolean.
inline bool flag(const nlohmann::json& record, const char* key, bool fallback = false) {
    auto found = record.find(key);
    return found != record.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

// A text field, or empty when absent or not a text.
inline std::string textOrEmpty(const nlohmann::json& record, const char* key) {
    auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Fills the fields `params` lacks from `defaults`, in place (a non-record becomes one).
inline void completeWith(nlohmann::json& params, const nlohmann::json& defaults) {
    if (!params.is_object()) params = nlohmann::json::object();
    for (const auto& [key, value] : defaults.items()) {
        if (!params.contains(key)) params[key] = value;
    }
}

// The record's `styleSheet`: nothing (the default sheet), a module path or a sheet.
inline SheetRef sheetRefOf(const nlohmann::json& params) {
    auto found = params.find("styleSheet");
    if (found == params.end() || found->is_null()) return {};
    if (found->is_string()) return SheetRef(found->get<std::string>());
    return SheetRef(*found);
}

}  // namespace vl::style_records
