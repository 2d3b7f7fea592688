// SheetGutters: fills the empty gutter round each frame of a saved sheet
// with copies of the frame's own edge pixels. A frame drawn at a fractional
// position or scale is filtered with the texels just outside it; left
// transparent, those show as faint seams between neighbouring tiles.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/ImageSheet.h"

namespace artgen {

// `scale` is the sheet's pixels per content unit; the gutter is filled that
// many pixels deep, and only where it is transparent and outside every frame.
bool extendFrameEdges(const std::filesystem::path& png, const std::vector<platform::SheetFrame>& frames, int scale,
                      std::string* error);

}  // namespace artgen
