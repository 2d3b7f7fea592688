// Fuzzes the JSON decoder: any bytes decode to a value or a clear error, and a
// decoded value encodes, copies and decodes back to itself.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzsupport::bytesOf(data, size);
    platform::JsonDecodeResult whole = platform::decodeJson(text);
    platform::JsonDecodeResult prefix = platform::decodeJsonPrefix(text);
    if (prefix.value && prefix.end > text.size()) std::abort();
    if (!whole.value) return 0;
    const nlohmann::json copy = *whole.value;
    const std::string encoded = platform::encodeJson(copy);
    platform::encodeJsonPretty(copy);
    platform::JsonDecodeResult again = platform::decodeJson(encoded);
    // Invalid UTF-8 is replaced when encoding, so only valid texts must come back unchanged.
    if (!again.value) std::abort();
    if (encoded.find("\xEF\xBF\xBD") == std::string::npos && *again.value != copy) std::abort();
    return 0;
}
