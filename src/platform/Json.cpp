/*
 * Wraps nlohmann::json so that malformed text comes back as a result with an error instead of an
 * exception. The decoders share one path: a linear scan refuses deep nesting before the library
 * builds anything, then the library parses and its exceptions become messages. Prefix decoding
 * first finds where the first value ends and passes only that part on. Encoding goes straight to
 * the library's dump, set to replace invalid UTF-8 instead of throwing.
 */
#include "platform/Json.h"

#include <string>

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
    // One counter serves both bracket kinds, so "[}" ends at 2 and is left for the parser to
    // refuse. In {"a":"}"} the brace at offset 6 is inside a string and skipped; the one at 8
    // closes the value, giving 9.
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
        // Not i, which an escape at the very end moves past the text.
        return text.size();
    }
    while (i < text.size() && !isSpace(text[i]) && text[i] != '{' && text[i] != '[' && text[i] != '"') ++i;
    return i;
}

// The byte where nesting first goes deeper than kMaxJsonDepth, or npos.
size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With 513 opening brackets in a row, the last one, at offset 512, is returned;
            // parseStrict() reports it as byte 513.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// nlohmann's message without the raw token it quotes ("; last read: '...'"),
// which may be long and hold any bytes; an escaped excerpt stands in for it.
std::string describeParseError(std::string_view text, const nlohmann::json::parse_error& error) {
    std::string message = error.what();
    if (size_t quoted = message.find("; last read: "); quoted != std::string::npos) message.resize(quoted);
    // The library counts bytes from 1. A position past the last byte, as in text cut short, gets
    // no excerpt.
    size_t at = error.byte > 0 ? error.byte - 1 : 0;
    if (at < text.size()) message += " near '" + escapedExcerpt(text.substr(at, 16), 16) + "'";
    return message;
}

JsonDecodeResult parseStrict(std::string_view text) {
    JsonDecodeResult result;
    if (size_t deep = tooDeepAt(text); deep != std::string_view::npos) {
        result.error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at byte " +
                       std::to_string(deep + 1);
        result.end = deep;
        return result;
    }
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
        result.end = text.size();
    } catch (const nlohmann::json::parse_error& error) {
        result.error = describeParseError(text, error);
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

nlohmann::json decodeJsonOrDiscarded(std::string_view text) {
    JsonDecodeResult decoded = parseStrict(text);
    return decoded.value ? std::move(*decoded.value) : nlohmann::json(nlohmann::json::value_t::discarded);
}

JsonDecodeResult decodeJsonPrefix(std::string_view text) {
    // The end counts leading spaces too: for a space, {"n":1} and a newline it is 8, the offset of
    // the newline.
    const size_t end = endOfFirstValue(text);
    JsonDecodeResult result = parseStrict(text.substr(0, end));
    if (result.value) {
        result.end = end;
    }
    return result;
}

std::string escapedExcerpt(std::string_view bytes, size_t maxBytes) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < maxBytes; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A newline, 0x0a, becomes \x0a: the high four bits pick '0', the low four 'a'. maxBytes
        // counts input bytes, so the result can be over four times as long.
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (bytes.size() > maxBytes) out += "...";
    return out;
}

std::string encodeJson(const nlohmann::json& value) {
    // An indent of -1 keeps everything on one line; false leaves non-ASCII text as UTF-8.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string encodeJsonPretty(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
