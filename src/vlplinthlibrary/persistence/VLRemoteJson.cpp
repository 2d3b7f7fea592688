// VLRemoteJson: remote JSON documents with a disk cache (see the header).
#include "vlplinthlibrary/persistence/VLRemoteJson.h"

#include <algorithm>
#include <memory>

#include "platform/Crypto.h"
#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

using nlohmann::json;

// Fetches a JSON document over HTTP and falls back to the copy kept by table storage. download
// sends the request, answerResponse judges the reply, and answerFromCache serves every failure on
// the way, including a missing HTTP client. The cache name depends on the URL alone, so a later
// download of the same URL finds the copy, provided it uses the same base directory.
std::string VLRemoteJson::cacheNameFor(const std::string& url) {
    // URL-safe alphabet: a standard "/" would turn the name into a path.
    std::string encoded = platform::base64Encode(url);
    // For example the text "ab?" encodes to "YWI/", which becomes "YWI_".
    std::replace(encoded.begin(), encoded.end(), '+', '-');
    std::replace(encoded.begin(), encoded.end(), '/', '_');
    std::string name = "VLRemoteJson-" + encoded + ".json";
    // A long URL would make a name no file system accepts: a digest stands in.
    if (!platform::isSafeFileName(name)) name = "VLRemoteJson-" + platform::sha1Hex(url) + ".json";
    return name;
}

void VLRemoteJson::answerFromCache(Context& context, const VLRemoteJsonParams& params) {
    auto cached = context.get<VLTableToDisk>().read(cacheNameFor(*params.url), params.baseDirectory);
    if (cached) {
        if (params.callbacks.success) params.callbacks.success(*cached);
    } else if (params.callbacks.error) {
        params.callbacks.error();
    }
}

void VLRemoteJson::download(VLRemoteJsonParams params) {
    // Checked before anything else, since the later steps dereference the URL without a test.
    if (!params.url) throw Error("VLRemoteJson :: Error :: URL is not a string.");
    platform::HttpClient* http = context_.http();
    if (http == nullptr) {
        answerFromCache(context_, params);
        return;
    }
    platform::HttpRequest request;
    request.maxBodyBytes = platform::kMaxDocumentBodyBytes;
    request.url = *params.url;
    // The parameters move to shared storage only after the request has taken its URL. The callback
    // does not use `this`, so this object may be gone when the answer arrives, but the context
    // must still exist.
    auto shared = std::make_shared<VLRemoteJsonParams>(std::move(params));
    Context* context = &context_;
    http->request(std::move(request), [context, shared](const platform::HttpResponse& response) {
        answerResponse(*context, *shared, response);
    });
}

void VLRemoteJson::answerResponse(Context& context, const VLRemoteJsonParams& params,
                                  const platform::HttpResponse& response) {
    if (response.isError || response.body.empty()) {
        answerFromCache(context, params);
        return;
    }
    auto decoded = platform::decodeJson(response.body);
    if (!decoded.value) {
        answerFromCache(context, params);
        return;
    }
    // Stored only after decoding succeeded, so a bad reply does not replace the last good copy.
    context.get<VLTableToDisk>().write(*decoded.value, cacheNameFor(*params.url), params.baseDirectory);
    if (params.callbacks.success) params.callbacks.success(*decoded.value);
}

}  // namespace vl
