// VLRemoteJson: downloads a JSON document by URL and keeps the last good copy
// through table storage ("VLRemoteJson-" + the URL in URL-safe Base64 +
// ".json", in the temporary directory unless told otherwise). A failed or
// undecodable download answers the cached copy; `error` means neither the
// network nor the cache had a document.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace platform {
struct HttpResponse;
}

namespace vl {

class Context;

struct VLRemoteJsonCallbacks {
    std::function<void(const nlohmann::json& document)> success;
    std::function<void()> error;
};

struct VLRemoteJsonParams {
    std::optional<std::string> url;  // required
    VLRemoteJsonCallbacks callbacks;
    platform::Directory baseDirectory = platform::Directory::Temporary;
};

class VLRemoteJson {
public:
    explicit VLRemoteJson(Context& context) : context_(context) {}

    void download(VLRemoteJsonParams params);
    static std::string cacheNameFor(const std::string& url);
    // What a download does with the network's answer: a good document is
    // cached and answered, anything else answers the cached copy.
    static void answerResponse(Context& context, const VLRemoteJsonParams& params,
                               const platform::HttpResponse& response);

private:
    static void answerFromCache(Context& context, const VLRemoteJsonParams& params);

    Context& context_;
};

}  // namespace vl
