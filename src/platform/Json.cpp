#include "platform/Json.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the first JSON value of `text` ends: brackets are matched outside
// strings; a top-level scalar ends at the first space or delimiter. The
// parser then checks the value itself.
size_t endOfFirstValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i == text.size()) return i;
    const char first = text[i];
    if (first == '{' || first == '[') {
        int depth = 0;
        bool inString = false;
        for (; i < text.size(); ++i) {
            const char c = text[i];
            if (inString) {
                if (c == '\\') ++i;
                else if (c == '"') inString = false;
                continue;
            }
            if (c == '"') inString = true;
            else if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return i + 1;
        }
        return text.size();
    }
    if (first == '"') {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\') ++i;
            else if (text[i] == '"') return i + 1;
        }
        return text.size();
    }
    while (i < text.size() && !isSpace(text[i]) && text[i] != '{' && text[i] != '[' && text[i] != '"') ++i;
    return i;
}

JsonDecodeResult parseStrict(std::string_view text) {
    JsonDecodeResult result;
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
        result.end = text.size();
    } catch (const nlohmann::json::parse_error& error) {
        result.error = error.what();
        result.end = error.byte;
    } catch (const nlohmann::json::exception& error) {
        // Well-formed text the library cannot hold, such as a number past double range.
        result.error = error.what();
        result.end = 0;
    }
    return result;
}

}  // namespace

JsonDecodeResult decodeJson(std::string_view text) { return parseStrict(text); }

JsonDecodeResult decodeJsonPrefix(std::string_view text) {
    const size_t end = endOfFirstValue(text);
    JsonDecodeResult result = parseStrict(text.substr(0, end));
    if (result.value) {
        result.end = end;
    }
    return result;
}

std::string encodeJson(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string encodeJsonPretty(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
