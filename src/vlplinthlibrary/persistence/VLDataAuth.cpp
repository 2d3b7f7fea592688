// VLDataAuth: integrity digest of data shared between apps (see the header).
#include "vlplinthlibrary/persistence/VLDataAuth.h"

#include "platform/Crypto.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"

namespace vl {

using nlohmann::json;

namespace {

// Kinds are visited in this array's order, not the record's, so digest material is appended in a
// fixed sequence.
const char* const kPrecedence[] = {"deviceID"};

}  // namespace

// A key passed in wins over the configured one. An empty key from either source is reset to
// absent, so the other methods need only one test.
VLDataAuth::VLDataAuth(Context& context, VLDataAuthParams params) : params_(std::move(params)) {
    if (!params_.authenticationKey) {
        const json config = configurationModule(context, "VLDataAuthConfig");
        // The type is checked first because value() throws on JSON that isn't an object. A
        // configured key that isn't a string is ignored.
        const json key = config.is_object() ? config.value("authenticationKey", json()) : json();
        if (key.is_string()) params_.authenticationKey = key.get<std::string>();
    }
    if (!params_.authenticationKey || params_.authenticationKey->empty()) {
        params_.authenticationKey.reset();
        storageReporter(context).error("VLDataAuth: no authentication key configured; no record will authenticate");
    }
    if (!params_.deviceId) {
        Context* owner = &context;
        // Called only when a digest asks for the device. Without a device description it reads a
        // file in Documents, and a failed read yields an empty identifier.
        params_.deviceId = [owner] {
            if (const auto* device = owner->find<platform::DeviceInfo>()) return device->deviceId;
            platform::ReadResult id = owner->files().read("device-id.txt", platform::Directory::Documents);
            return id.ok() ? id.contents : std::string();
        };
    }
}

// Dereferences the key unchecked, so both callers test for it first. The seed is key, then JSON
// text, then any extra material; changing that order changes every digest.
std::string VLDataAuth::digestOf(const json& contents) const {
    std::string seed = *params_.authenticationKey + platform::encodeJson(contents);
    // Extra material comes from a `types` field of the contents. secureData
    // stores the caller's kinds under `options`, so its records carry none and
    // authenticate on any device; peer apps compute the same digest this way.
    const json types = contents.is_object() ? contents.value("types", json()) : json();
    for (const char* kind : kPrecedence) {
        if (types.is_object() && types.value(kind, false) == true && std::string(kind) == "deviceID") {
            seed += params_.deviceId();
        }
    }
    return platform::sha1Hex(seed);
}

// The hash covers the whole contents object, so altering `options` later invalidates the record
// just as altering `data` does.
json VLDataAuth::secureData(const json& data, const json& types) const {
    if (!params_.authenticationKey) throw Error("VLDataAuth : secureData - no authentication key configured");
    json contents = {{"data", data}};
    if (types.is_object()) contents["options"] = types;
    return {{"contents", contents}, {"__hash", digestOf(contents)}};
}

// The data comes back even when the flag is false, so callers must look at the flag before using
// it.
std::pair<bool, json> VLDataAuth::authenticateData(const json& record) const {
    if (!record.is_object() || !record.contains("contents") || !record["contents"].is_object()) return {false, nullptr};
    const json& contents = record["contents"];
    if (!params_.authenticationKey) return {false, contents.value("data", json())};
    json hash = record.value("__hash", json());
    // The string test comes first, so a missing or non-string hash gives false instead of
    // throwing.
    bool valid = hash.is_string() && platform::constantTimeEquals(hash.get<std::string>(), digestOf(contents));
    return {valid, contents.value("data", json())};
}

}  // namespace vl
