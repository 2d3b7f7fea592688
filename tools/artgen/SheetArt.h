// SheetArt: the sheets that have a drawing of their own, one source file per
// sheet family under sheets/. A painter draws one named frame into a box
// whose centre is (0, 0) and answers false for a frame it does not know,
// which then gets the generic art of FrameArt.
#pragma once

#include <string>

#include "Paint.h"

namespace artgen {

// `number` is the sheet's number in its family (Character7-sheet: 7), 0 for none.
using SheetPainter = bool (*)(const paint::Pen& pen, const std::string& frame, double w, double h, int number);

// The painter of a sheet by its description's file name ("Character7-sheet.json"), or null.
SheetPainter painterFor(const std::string& descriptionFileName, int* number);

// The painters (sheets/*.cpp).
bool paintCharacterFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintChainFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintCollectiblesFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintObstaclesFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintGameFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintGameTileFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintPiranhaFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintSceneryFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintGeneralFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintTilesFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintAchievementsFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintBuffsFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintGameOverFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintHomeFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintShopFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintContentsFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);
bool paintTutorialFrame(const paint::Pen& pen, const std::string& frame, double w, double h, int number);

}  // namespace artgen
