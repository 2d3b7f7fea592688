// Url: percent-escaping and parsing of absolute URLs
// (scheme://[user@]host[:port][/path][?query][#fragment]) through libcurl's
// URL API, the parser the HTTP client itself goes by: a check made on a
// parsed address sees the host a request to it would reach.
#include "platform/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

struct CurlUrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextFree>;

std::string lowerCaseText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A letter, then letters, digits, '+', '-' or '.'; libcurl would also take a
// leading digit.
bool isValidUrlScheme(std::string_view scheme) {
    if (scheme.empty() || std::isalpha(static_cast<unsigned char>(scheme[0])) == 0) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
    });
}

// One part of a parsed URL as libcurl holds it; empty when absent.
std::string curlUrlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return {};
    CurlText owned(value);
    return std::string(value);
}

bool fitsCurlLength(std::string_view text) { return text.size() <= static_cast<size_t>(std::numeric_limits<int>::max()); }

// Web views read a backslash as a path separator, so in the user part it
// would hide the host they go to ("https://evil.test\@good.test/").
bool holdsBackslash(const std::string& text) { return text.find('\\') != std::string::npos; }

// "[::1]" as libcurl answers an IPv6 literal; "::1" as callers compare it.
std::string hostWithoutBrackets(std::string host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return lowerCaseText(host);
}

bool readPort(const std::string& text, int& port) {
    if (text.empty()) return true;
    auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), port);
    return code == std::errc{} && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

// libcurl answers "/" for a URL without a path; callers tell the two apart.
bool writesPath(std::string_view text, size_t authorityStart) {
    const size_t end = text.find_first_of("/?#", authorityStart);
    return end != std::string_view::npos && text[end] == '/';
}

}  // namespace

std::string urlEscape(std::string_view text) {
    if (text.empty()) return {};  // a length of 0 would make libcurl measure the text itself
    if (!fitsCurlLength(text)) throw std::length_error("ERROR : Url : text too long to escape");
    CurlText escaped(curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())));
    if (!escaped) throw std::bad_alloc();
    return std::string(escaped.get());
}

std::string urlEscapeWordCharacters(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const unsigned char byte : text) {
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            escaped += static_cast<char>(byte);
        } else if (byte == '_') {
            escaped += '_';
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

std::string urlUnescape(std::string_view text) {
    if (text.empty()) return {};
    if (!fitsCurlLength(text)) throw std::length_error("ERROR : Url : text too long to unescape");
    // '+' is a space in form data; an escaped "%2B" stays a plus.
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    int length = 0;
    CurlText plain(curl_easy_unescape(nullptr, spaced.data(), static_cast<int>(spaced.size()), &length));
    if (!plain) throw std::bad_alloc();
    return std::string(plain.get(), static_cast<size_t>(length));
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
    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || !isValidUrlScheme(text.substr(0, schemeEnd))) return std::nullopt;
    Url url;
    url.scheme = lowerCaseText(text.substr(0, schemeEnd));
    // "file:///path" has no host; every other scheme needs one right after
    // "://" (libcurl would skip a third slash and take the path for the host).
    const size_t authorityStart = schemeEnd + 3;
    if (url.scheme != "file" && text.substr(authorityStart).starts_with('/')) return std::nullopt;

    std::unique_ptr<CURLU, CurlUrlFree> parsed(curl_url());
    const std::string whole(text);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, whole.c_str(),
                                CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK) {
        return std::nullopt;
    }
    if (holdsBackslash(curlUrlPart(parsed.get(), CURLUPART_USER)) ||
        holdsBackslash(curlUrlPart(parsed.get(), CURLUPART_PASSWORD))) {
        return std::nullopt;
    }
    url.host = hostWithoutBrackets(curlUrlPart(parsed.get(), CURLUPART_HOST));
    if (url.host.empty() && url.scheme != "file") return std::nullopt;
    if (holdsControlBytes(url.host)) return std::nullopt;  // libcurl decodes "%7F" in a host name
    if (!readPort(curlUrlPart(parsed.get(), CURLUPART_PORT), url.port)) return std::nullopt;
    url.path = curlUrlPart(parsed.get(), CURLUPART_PATH);
    if (url.path == "/" && !writesPath(text, authorityStart)) url.path.clear();
    url.query = curlUrlPart(parsed.get(), CURLUPART_QUERY);
    url.fragment = curlUrlPart(parsed.get(), CURLUPART_FRAGMENT);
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
