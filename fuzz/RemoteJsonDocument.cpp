// Fuzzes what a remote JSON download does with the network's answer: a good
// document is cached and answered, anything else falls back to the cache.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Http.h"
#include "vlplinthlibrary/persistence/VLRemoteJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& run = fuzzsupport::fuzzContext();
    int answers = 0;
    vl::VLRemoteJsonParams params;
    params.url = "https://remote.invalid/document.json";
    params.callbacks.success = [&answers](const nlohmann::json&) { ++answers; };
    params.callbacks.error = [&answers] { ++answers; };
    platform::HttpResponse response;
    response.status = 200;
    response.body = std::string(fuzzsupport::bytesOf(data, size));
    vl::VLRemoteJson::answerResponse(run.context, params, response);
    if (answers != 1) std::abort();
    return 0;
}
