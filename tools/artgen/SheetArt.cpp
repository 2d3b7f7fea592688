// SheetArt: which sheet is drawn by which painter.
#include "SheetArt.h"

#include <cctype>
#include <string_view>

namespace artgen {

namespace {

// Finds the painter for a sheet from its description's file name. painterFor strips the suffix,
// splits off a trailing number and looks up the rest in a constant table, where both the family
// and the presence of a number must match. The lookup keeps no state and draws nothing itself.
struct Entry {
    std::string_view family;  // the name before "-sheet", without the number
    bool numbered;            // the family's sheets carry a number (Character1 .. Character11)
    SheetPainter painter;
};

// Obstacles1 and Obstacles2 are one family of anchors and plants.
constexpr Entry kPainters[] = {
    {"Character", true, paintCharacterFrame},   {"Chain", true, paintChainFrame},
    {"Collectibles", false, paintCollectiblesFrame}, {"Obstacles", true, paintObstaclesFrame},
    {"Game", false, paintGameFrame},            {"GameTile", false, paintGameTileFrame},
    {"Piranha", false, paintPiranhaFrame},      {"Space", false, paintSceneryFrame},
    {"Swamp", true, paintSceneryFrame},
    {"General", false, paintGeneralFrame},      {"Tiles", false, paintTilesFrame},
    {"Achievements", false, paintAchievementsFrame}, {"Buffs", false, paintBuffsFrame},
    {"GameOver", false, paintGameOverFrame},    {"Home", false, paintHomeFrame},
    {"Shop", false, paintShopFrame},          {"Tutorial", false, paintTutorialFrame},
    {"StoreButton", false, paintGeneralFrame},  {"Checkbox", false, paintGeneralFrame},
    {"VLContentYearPicker", false, paintContentsFrame}, {"VLContentRatingTiles", false, paintContentsFrame},
    {"VLClose_button", false, paintContentsFrame},      {"wheel_mask", false, paintContentsFrame},};

}  // namespace

SheetPainter painterFor(const std::string& descriptionFileName, int* number) {
    constexpr std::string_view suffix = "-sheet.json";
    std::string_view name = descriptionFileName;
    // "<=" also refuses a bare "-sheet.json" and keeps the subtraction from wrapping around on
    // shorter names.
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return nullptr;
    name.remove_suffix(suffix.size());
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    // "Swamp2-sheet.json" gives family "Swamp" and value 2, which leads to paintSceneryFrame.
    const std::string_view family = name.substr(0, digits);
    // stoi throws on an empty string, so a name without digits gets 0 directly.
    const int value = digits < name.size() ? std::stoi(std::string(name.substr(digits))) : 0;
    for (const Entry& entry : kPainters) {
        // The comparison is case-sensitive. "Home2" and a plain "Character" both find nothing, as
        // their numbering disagrees with the table. The number is written only on a match;
        // otherwise the caller's variable keeps its old value.
        if (entry.family == family && entry.numbered == (value > 0)) {
            *number = value;
            return entry.painter;
        }
    }
    return nullptr;
}

}  // namespace artgen
