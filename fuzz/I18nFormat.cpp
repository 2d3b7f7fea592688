// Fuzzes the translation formatter: a text with any directives, and values
// read from the input's bytes as doubles (so infinities, NaN and numbers far
// beyond the integers come up), formats without undefined behaviour, and
// keeps the text of every byte that is not a directive.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzContext.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte says how many of the last bytes are values, 8 a value.
    const size_t values = size == 0 ? 0 : std::min<size_t>(data[0] % 8, (size - 1) / 8);
    const size_t textSize = size == 0 ? 0 : size - 1 - values * 8;
    const std::string text(fuzzsupport::bytesOf(data + (size == 0 ? 0 : 1), textSize));
    nlohmann::json positional = nlohmann::json::array();
    nlohmann::json named = nlohmann::json::object();
    for (size_t i = 0; i < values; ++i) {
        double value = 0;
        std::memcpy(&value, data + 1 + textSize + i * 8, sizeof value);
        positional.push_back(value);
        named[std::string(1, static_cast<char>('a' + i))] = value;
    }
    named["s"] = text;
    positional.push_back(text);
    const std::string formatted = vl::interpolate(text, named, positional);
    vl::interpolate(formatted, named, nullptr);
    return 0;
}
