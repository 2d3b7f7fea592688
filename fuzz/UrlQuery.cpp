// Fuzzes URL parsing, query decoding and escaping: no control byte survives
// into a parsed URL, and escaping then unescaping gives the text back.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzsupport::bytesOf(data, size);
    if (auto url = platform::parseUrl(text)) {
        if (platform::holdsControlBytes(url->path) || platform::holdsControlBytes(url->host)) std::abort();
        auto values = url->queryValues();
        platform::buildQuery(values);
    }
    if (platform::urlUnescape(platform::urlEscape(text)) != text) std::abort();
    platform::Url query;
    query.query = std::string(text);
    for (const auto& [key, value] : query.queryValues()) {
        if (platform::urlUnescape(platform::urlEscape(key)) != key) std::abort();
        (void)value;
    }
    return 0;
}
