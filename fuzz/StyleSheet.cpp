// Fuzzes the style sheet reader: a sheet of any bytes (decoded as the
// module loader decodes a sheet's JSON) becomes the default sheet or is
// refused with a vl::Error, and every section, style id and image record of
// it is looked up and read without throwing anything else.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& run = fuzzsupport::fuzzContext();
    static vl::VLStyle& style = [&run]() -> vl::VLStyle& {
        auto& made = run.context.get<vl::VLStyle>();
        made.printer = [](const std::string&) {};
        return made;
    }();
    platform::JsonDecodeResult decoded = platform::decodeJson(fuzzsupport::bytesOf(data, size));
    if (!decoded.value) return 0;
    const nlohmann::json& sheet = *decoded.value;
    try {
        style.configureDefaultStyleSheet(sheet);
    } catch (const vl::Error&) {
        return 0;
    }
    if (!sheet.is_object()) std::abort();  // only a record (or a module path) is a sheet
    size_t looked = 0;
    for (const auto& [sectionName, section] : sheet.items()) {
        if (++looked > 64) break;
        std::optional<nlohmann::json> found;
        try {
            found = style.getStyleSheet(vl::SheetRef(sheet), sectionName);
        } catch (const vl::Error&) {
            continue;
        }
        if (!found || !found->is_object()) std::abort();
        for (const auto& [id, record] : found->items()) {
            try {
                style.getStyle(vl::StyleRef(nlohmann::json(id)), found, "fuzz", true);
            } catch (const vl::Error&) {
            }
            vl::ImageParams::fromJson(record);
            if (record.is_object()) {
                for (const auto& [field, value] : record.items()) vl::ImageParams::fromJson(value);
            }
        }
    }
    return 0;
}
