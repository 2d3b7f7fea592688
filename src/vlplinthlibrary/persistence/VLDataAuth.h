// VLDataAuth: wraps data handed from one of the maker's apps to another in a
// SecureDataRecord {contents: {data, options}, __hash} whose SHA-1 digest
// (lower-case hex, the exchange format peers read) covers the shared
// authentication key, the contents' JSON text and, when the contents carry
// `types` asking for it, the device identifier. secureData keeps the caller's
// kinds under `options`, so the records it makes authenticate on any device. The key is a setting of the game's
// configuration (VLDataAuthConfig), never sent or logged;
// without it nothing authenticates and nothing can be signed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace vl {

class Context;

struct VLDataAuthParams {
    // The shared key; when absent, `authenticationKey` of the configuration.
    std::optional<std::string> authenticationKey;
    // The device identifier for the "deviceID" kind.
    std::function<std::string()> deviceId;
};

class VLDataAuth {
public:
    explicit VLDataAuth(Context& context) : VLDataAuth(context, VLDataAuthParams{}) {}
    VLDataAuth(Context& context, VLDataAuthParams params);

    // `types` is a record of flags naming extra digest material ({"deviceID": true}).
    nlohmann::json secureData(const nlohmann::json& data, const nlohmann::json& types = nullptr) const;
    // Whether the digest matches, and the contents' data (null without contents).
    std::pair<bool, nlohmann::json> authenticateData(const nlohmann::json& record) const;

private:
    std::string digestOf(const nlohmann::json& contents) const;

    VLDataAuthParams params_;
};

}  // namespace vl
