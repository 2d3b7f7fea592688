// Url: percent-escaping and a small parser for absolute URLs
// (scheme://host[:port][/path][?query][#fragment]).
#include "platform/Url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace platform {

namespace {

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool isValidScheme(std::string_view scheme) {
    if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
    });
}

// Splits off the part of `rest` from the first `separator` on; answers it
// without the separator and leaves `rest` before it.
std::string splitTail(std::string_view& rest, char separator) {
    size_t at = rest.find(separator);
    if (at == std::string_view::npos) return {};
    std::string tail(rest.substr(at + 1));
    rest = rest.substr(0, at);
    return tail;
}

// "host", "host:port", "[v6]" or "[v6]:port"; user information is dropped.
bool parseAuthority(std::string_view authority, Url& url) {
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        url.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            portText = after.substr(1);
        }
    } else {
        size_t colon = authority.find(':');
        url.host = lowerCase(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (url.host.empty()) return false;
    if (!portText.empty()) {
        int port = 0;
        auto [end, code] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (code != std::errc{} || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            return false;
        }
        url.port = port;
    }
    return true;
}

}  // namespace

std::string urlEscape(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            escaped.push_back(static_cast<char>(c));
        } else {
            escaped.push_back('%');
            escaped.push_back(kDigits[c >> 4]);
            escaped.push_back(kDigits[c & 0x0f]);
        }
    }
    return escaped;
}

std::string urlUnescape(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            plain.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            plain.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            plain.push_back(c);
        }
    }
    return plain;
}

std::map<std::string, std::string> Url::queryValues() const {
    std::map<std::string, std::string> values;
    std::string_view rest = query;
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (pair.empty()) continue;
        size_t equals = pair.find('=');
        std::string key = urlUnescape(pair.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : urlUnescape(pair.substr(equals + 1));
        values[std::move(key)] = std::move(value);
    }
    return values;
}

// CR and LF would split a request line or header, and NUL cuts the URL short
// where it reaches C: no URL may hold them, nor any other control byte.
bool holdsControlBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

std::optional<Url> parseUrl(std::string_view text) {
    if (holdsControlBytes(text)) return std::nullopt;
    size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || !isValidScheme(text.substr(0, schemeEnd))) return std::nullopt;
    Url url;
    url.scheme = lowerCase(text.substr(0, schemeEnd));
    std::string_view rest = text.substr(schemeEnd + 3);
    url.fragment = splitTail(rest, '#');
    url.query = splitTail(rest, '?');
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) url.path = std::string(rest.substr(slash));
    // "file:///path" has no host; every other scheme needs one.
    if (authority.empty() && url.scheme == "file") return url;
    if (!parseAuthority(authority, url)) return std::nullopt;
    return url;
}

std::string buildQuery(const std::map<std::string, std::string>& values) {
    std::string query;
    for (const auto& [key, value] : values) {
        if (!query.empty()) query.push_back('&');
        query += urlEscape(key);
        query.push_back('=');
        query += urlEscape(value);
    }
    return query;
}

}  // namespace platform
