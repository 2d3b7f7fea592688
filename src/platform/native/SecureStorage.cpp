// SecureStorage: records in owner-only files (see the header).
#include "platform/native/SecureStorage.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/Json.h"

namespace platform {

namespace fs = std::filesystem;

bool SecureStorage::validName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

fs::path SecureStorage::folder() const { return files_.pathFor(".secure"); }

std::optional<nlohmann::json> SecureStorage::read(std::string_view name) const {
    if (!validName(name)) return std::nullopt;
    std::ifstream in(folder() / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json record = nlohmann::json::parse(text.str(), nullptr, false);
    if (record.is_discarded()) return std::nullopt;
    return record;
}

bool SecureStorage::write(std::string_view name, const nlohmann::json& record) {
    if (!validName(name)) return false;
    std::error_code error;
    fs::create_directories(folder(), error);
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::replace, error);
    const fs::path path = folder() / std::string(name);
    if (!writeFileAtomically(path, encodeJson(record))) return false;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    return !error;
}

}  // namespace platform
