// Fuzzes the style sheet reader and the display factories that build from
// it: a sheet of any bytes (decoded as the module loader decodes a sheet's
// JSON) becomes the default sheet or is refused with a vl::Error; every
// section, style id and image record of it is looked up and read without
// throwing anything else; and every factory is run on the styles of its
// section over a headless display. A style a factory cannot build ends in
// an exception, which the screens and the run's display contain (the
// element is left out); anything worse (a crash, a sanitizer's finding) is
// a fault.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "fuzz/FuzzContext.h"
#include "platform/Json.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/VLLibraryModules.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace {

// One display factory and the section of the sheet its styles live in.
struct Factory {
    const char* section;
    void (*make)(vl::VLStyle& style, nlohmann::json& params);
};

const Factory kFactories[] = {
    {"text", [](vl::VLStyle& s, nlohmann::json& p) {
         vl::StyledTextParams text;
         text.style = vl::StyleRef(p["style"]);
         text.label = "fuzz";
         s.newText(text);
     }},
    {"background", [](vl::VLStyle& s, nlohmann::json& p) { s.newBackground(p); }},
    {"gradient", [](vl::VLStyle& s, nlohmann::json& p) { s.newGradient(p); }},
    {"border", [](vl::VLStyle& s, nlohmann::json& p) { s.newBorder(p); }},
    {"buttons", [](vl::VLStyle& s, nlohmann::json& p) { s.newButton(p); }},
    {"box", [](vl::VLStyle& s, nlohmann::json& p) { s.newBox(p); }},
    {"header", [](vl::VLStyle& s, nlohmann::json& p) { s.newHeader(p); }},
    {"holder", [](vl::VLStyle& s, nlohmann::json& p) { s.newHolder(p); }},
    {"pageMarker", [](vl::VLStyle& s, nlohmann::json& p) { s.newPageMarker(p); }},
    {"levelBar", [](vl::VLStyle& s, nlohmann::json& p) { s.newLevelBar(p); }},
};

vl::VLStyle& fuzzStyle() {
    auto& run = fuzzsupport::fuzzContext();
    static vl::VLStyle& style = [&run]() -> vl::VLStyle& {
        // The factories draw on a headless display over the empty resources.
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        run.context.set(std::make_shared<platform::Display>(run.runtime, run.root / "resource"));
        run.context.get<vl::VLModuleRegistry>().addDefaults(
            [](vl::VLModuleRegistry& registry) { vl::registerLibraryModules(registry); });
        auto& made = run.context.get<vl::VLStyle>();
        made.printer = [](const std::string&) {};
        return made;
    }();
    return style;
}

// Runs every factory on the styles of its section (a few of each).
void buildEveryStyle(vl::VLStyle& style, const nlohmann::json& sheet) {
    for (const Factory& factory : kFactories) {
        auto section = sheet.find(factory.section);
        if (section == sheet.end() || !section->is_object()) continue;
        size_t built = 0;
        for (const auto& [id, record] : section->items()) {
            if (++built > 8) break;
            nlohmann::json params{{"style", id}};
            try {
                factory.make(style, params);
            } catch (const std::exception&) {
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vl::VLStyle& style = fuzzStyle();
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
    buildEveryStyle(style, sheet);
    return 0;
}
