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

// Arrays and objects nested deeper than this are refused by the decoder: the
// encoder and copies of a value recurse once per level, so a hostile document
// could otherwise exhaust the stack.
constexpr int kMaxJsonDepth = 512;

// Decodes a whole text; trailing non-space bytes are an error. The error
// never holds more than a short, escaped excerpt of the text.
JsonDecodeResult decodeJson(std::string_view text);
// The decoded value, or a discarded value (is_discarded()) when the text is
// malformed or nested too deeply; for readers that only test for that.
nlohmann::json decodeJsonOrDiscarded(std::string_view text);
// Decodes the first value of `text` and reports where it ended, for readers of
// a JSON header followed by other bytes.
JsonDecodeResult decodeJsonPrefix(std::string_view text);
// At most `maxBytes` of `bytes` as printable ASCII: quotes, backslashes and
// control or non-ASCII bytes as \\xNN escapes, "..." when cut short. For
// messages that quote outside data.
std::string escapedExcerpt(std::string_view bytes, size_t maxBytes = 40);
// Compact text with keys sorted (nlohmann keeps objects sorted).
std::string encodeJson(const nlohmann::json& value);
std::string encodeJsonPretty(const nlohmann::json& value);

}  // namespace platform
