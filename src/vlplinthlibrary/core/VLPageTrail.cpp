// VLPageTrail: the pages a list request has read (see the header).
#include "vlplinthlibrary/core/VLPageTrail.h"

#include <cctype>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/Url.h"

namespace vl {

namespace {

// "v2.5/me/friends" -> "me/friends"; a path without a version is unchanged.
std::string_view withoutVersion(std::string_view path) {
    // The size test comes first so that path[1] can be read. The digit test leaves a path such as
    // "videos/1" whole.
    if (path.size() < 3 || path[0] != 'v' || !std::isdigit(static_cast<unsigned char>(path[1]))) return path;
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return path;
    for (std::size_t i = 1; i < slash; ++i)
        if (!std::isdigit(static_cast<unsigned char>(path[i])) && path[i] != '.') return path;
    return path.substr(slash + 1);
}

}  // namespace

std::string VLPageTrail::pageOf(std::string_view path, const nlohmann::json& params) {
    path = withoutVersion(path);
    const std::size_t mark = path.find('?');
    std::map<std::string, std::string> values;
    if (mark != std::string_view::npos) {
        std::string_view query = path.substr(mark + 1);
        while (!query.empty()) {
            const std::size_t end = query.find('&');
            const std::string_view pair = query.substr(0, end);
            // A pair without '=' or with an empty key is dropped, and a repeated key keeps its
            // last value.
            if (const std::size_t equals = pair.find('='); equals != std::string_view::npos && equals > 0)
                values[platform::urlUnescape(pair.substr(0, equals))] = platform::urlUnescape(pair.substr(equals + 1));
            if (end == std::string_view::npos) break;
            query.remove_prefix(end + 1);
        }
    }
    if (params.is_object()) {
        // Strings are taken raw because dump() would add quotes: "25" and 25 both become 25,
        // matching limit=25 in a link.
        for (const auto& [key, value] : params.items()) values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    std::string page(path.substr(0, mark));
    while (!page.empty() && page.back() == '&') page.pop_back();
    // The map iterates in key order, so "me/friends?b=2&a=1" and "me/friends?a=1&b=2" give the
    // same page.
    for (const auto& [key, value] : values) page += "\n" + key + "=" + value;
    return page;
}

VLPageTrail::Step VLPageTrail::follow(std::string_view readPath, std::string_view nextPath, const nlohmann::json& params) {
    // Recorded before the lookup, so a next link that leads back to the page just read counts as
    // Repeated.
    read_.insert(pageOf(readPath, params));
    if (read_.count(pageOf(nextPath, params)) != 0) return Step::Repeated;
    // The count starts at 1 for the first page, so Follow is answered at most 199 times. Refused
    // links leave the count unchanged.
    if (pages_ >= kMaxPages) return Step::TooMany;
    ++pages_;
    return Step::Follow;
}

}  // namespace vl
