// VLStyleConfig: the game's style sheet as globals (see the header).
#include "pondvault/config/VLStyleConfig.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace pv {

namespace {

// Section name -> the global that holds it, in the sheet's order.
const std::vector<std::pair<std::string, std::string>>& sectionGlobals() {
    // A section of the sheet that is not listed here gets no global of its own and can be reached
    // only through configVLStyle.
    static const std::vector<std::pair<std::string, std::string>> kSections{
        {"text", "configVLTextStyle"},       {"background", "configVLBackgroundStyle"},
        {"border", "configVLBorderStyle"},   {"header", "configVLHeaderStyle"},
        {"scrollView", "configVLScrollViewStyle"}, {"buttons", "configVLButtonsStyle"},
        {"box", "configVLBoxStyle"},         {"tableView", "configVLTableView"},
        {"cell", "configVLCellStyle"},       {"pageMarker", "configVLPageMarker"},
        {"holder", "configVLHolderStyle"},   {"levelBar", "configVLLevelBar"},
        {"gameTitle", "configVLGameTitle"},  {"logo", "configVLLogo"},
        {"tutorial", "configVLTutorial"},    {"achievements", "configVLAchievements"},
        {"achievementsDisplay", "configVLAchievementsDisplay"}, {"newHighScore", "configVLNewHighScore"},
        {"gradient", "configVLGradientStyle"},
    };
    return kSections;
}

// The two sheets every button, holder and border record names.
struct StyleSheets {
    // Shared ownership: the sheets stay open at least as long as the module that holds this
    // record.
    std::vector<std::shared_ptr<platform::ImageSheet>> sheets;
};

// Appends the sheets that open to `kept`. The try block sits inside the loop, so a failure on the
// first sheet is logged and the second is still attempted.
void openSheets(vl::Context& context, StyleSheets& kept) {
    if (context.find<platform::Display>() == nullptr) return;  // nothing is drawn without a display
    auto& style = context.get<vl::VLStyle>();
    for (const auto& [image, info] : {std::pair{"General/General-sheet.png", "General.General-sheet"},
                                      std::pair{"General/Tiles-sheet.png", "General.Tiles-sheet"}}) {
        try {
            kept.sheets.push_back(style.openImageSheet(image, info));
        } catch (const std::exception& error) {
            context.get<vl::VLLogger>().printLine(std::string("WARNING : VLStyleConfig : ") + error.what());
        }
    }
}

// Publishes the globals even when the configuration can't be read: the sheet then becomes an empty
// object and the sections come out empty, so code that looks them up finds an object either way.
vl::Module loadStyleConfig(vl::ModuleLoad& load) {
    std::string problem;
    nlohmann::json sheet = vl::configurationModule(load.context, std::string(kStyleConfigModule), &problem);
    if (!sheet.is_object()) {
        if (!problem.empty()) load.context.get<vl::VLLogger>().printLine("WARNING : VLStyleConfig : " + problem);
        sheet = nlohmann::json::object();
    }
    auto& globals = load.context.get<vl::VLGlobals>();
    for (const auto& [section, global] : sectionGlobals()) {
        // The empty section is written into the sheet itself. A sheet holding only "text" gives
        // configVLTextStyle its contents and configVLBoxStyle an empty object, and "box" then
        // exists in the whole sheet too.
        if (!sheet.contains(section)) sheet[section] = nlohmann::json::object();
        globals.set(global, vl::Module::ofJson(sheet[section]));
    }
    // Set after the loop so that the whole sheet includes the sections filled in above.
    globals.set("configVLStyle", vl::Module::ofJson(sheet));
    auto kept = std::make_shared<StyleSheets>();
    openSheets(load.context, *kept);
    // The module's value is the sheet holder. Without a display, or when the sheets fail to open,
    // it is an empty holder and the load still completes.
    return vl::Module::of(kept);
}

}  // namespace

// Only hands over the loader; the sheet is read when the registry runs it.
void registerStyleConfig(vl::VLModuleRegistry& registry) {
    registry.add(std::string(kStyleConfigModule), loadStyleConfig);
}

}  // namespace pv
