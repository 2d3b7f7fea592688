// Json: decoding with clear errors and deterministic encoding of records.
// Records are nlohmann::json.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

struct JsonDecodeResult {
    std::optional<nlohmann::json> value;  // empty when the text is malformed
    std::string error;                    // message with the byte position
    size_t end = 0;                       // bytes consumed by the value
};

// Decodes a whole text; trailing non-space bytes are an error.
JsonDecodeResult decodeJson(std::string_view text);
// Decodes the first value of `text` and reports where it ended, for readers of
// a JSON header followed by other bytes.
JsonDecodeResult decodeJsonPrefix(std::string_view text);
// Compact text with keys sorted (nlohmann keeps objects sorted).
std::string encodeJson(const nlohmann::json& value);
std::string encodeJsonPretty(const nlohmann::json& value);

}  // namespace platform
