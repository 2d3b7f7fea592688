// SecureStorage: the desktop's stand-in for a phone's secure credential
// storage: small records kept under names, each in a file of its own that
// only the user can read (a folder of mode 0700, files of mode 0600, under
// the documents directory), written atomically. Names are plain file names
// chosen by code; anything else is refused.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace platform {

class SecureStorage {
public:
    explicit SecureStorage(const Files& files) : files_(files) {}

    // The record under `name`, or nothing when none is stored or it cannot be read.
    std::optional<nlohmann::json> read(std::string_view name) const;
    bool write(std::string_view name, const nlohmann::json& record);

    static bool validName(std::string_view name);

private:
    std::filesystem::path folder() const;
    const Files& files_;
};

}  // namespace platform
