// Fuzzes the crash reporter's traceback parser and the encoding of what it
// answers: any text, invalid UTF-8 included, gives frames and never throws.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"
#include "vlplinthlibrary/analytics/VLCrashlytics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzzsupport::bytesOf(data, size));
    for (bool ios : {false, true}) {
        const nlohmann::json stack = vl::VLCrashlytics::parseTraceback(text, ios);
        if (!stack.is_array()) std::abort();
        platform::encodeJson(stack);
    }
    return 0;
}
