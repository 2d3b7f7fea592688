// Url: escaping and parsing of URLs (scheme, host, port, path, query).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Percent-encodes everything but unreserved characters (A-Z a-z 0-9 - _ . ~).
std::string urlEscape(std::string_view text);
// Percent-encodes every byte but an ASCII letter, digit or '_', in lower-case
// hex ("a b" -> "a%20b", "-" -> "%2d"): the stricter form inter-app links and
// the short-message share carry.
std::string urlEscapeWordCharacters(std::string_view text);
// Decodes %XX and '+' (as a space); malformed escapes are kept as they are.
std::string urlUnescape(std::string_view text);

struct Url {
    std::string scheme;  // lower case, without "://"
    std::string host;    // lower case; an IPv6 literal without its brackets
    int port = 0;        // 0 when absent
    std::string path;    // begins with "/" when present
    std::string query;   // without "?"
    std::string fragment;
    // The query as decoded key/value pairs (later duplicates win).
    std::map<std::string, std::string> queryValues() const;
};

// Nothing for text that is not an absolute URL or holds a control byte (CR,
// LF, NUL and the like, which would split or cut a request).
std::optional<Url> parseUrl(std::string_view text);
bool holdsControlBytes(std::string_view text);
// "a=1&b=x%20y" from pairs, escaping keys and values.
std::string buildQuery(const std::map<std::string, std::string>& values);

}  // namespace platform
