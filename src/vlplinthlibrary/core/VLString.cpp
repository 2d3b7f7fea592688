// VLString: splitting, prefix and suffix tests, and shortening by the ends.
#include "vlplinthlibrary/core/VLString.h"

#include "vlplinthlibrary/core/VLError.h"

namespace vl {

std::vector<std::string> VLString::split(std::string_view text, std::string_view separator) {
    if (separator.empty()) throw Error("VLString : split - the separator must not be empty");
    std::vector<std::string> pieces;
    std::size_t position = 0;
    bool firstSearch = true;
    for (auto match = text.find(separator); match != std::string_view::npos;
         match = text.find(separator, position)) {
        std::string_view piece = text.substr(position, match - position);
        if (!(firstSearch && piece.empty())) pieces.emplace_back(piece);
        firstSearch = false;
        position = match + separator.size();
    }
    if (position < text.size()) pieces.emplace_back(text.substr(position));
    return pieces;
}

bool VLString::startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool VLString::endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string VLString::extremes(std::string_view text, std::size_t targetLength) {
    if (text.size() <= targetLength) return std::string(text);
    std::size_t left = (targetLength + 1) / 2;
    std::size_t right = targetLength / 2;
    return std::string(text.substr(0, left)) + std::string(text.substr(text.size() - right));
}

}  // namespace vl
