// RunSheets: the run's image sheets by name ("Character1-sheet",
// "Collectibles-sheet", ...), each description lying beside its image in the
// game's resource folder. One sheet per name is shared while anything holds
// it, so every sprite of a frog draws from the same bitmap; a description,
// read-only, is read once and kept, so a sheet made again (each run makes
// its streamed sheets anew) reads no file. A library context service
// (context.get<RunSheets>()), needing the context's display.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"

namespace vl {
class Context;
}

namespace pv {

class RunSheets {
public:
    explicit RunSheets(vl::Context& context);

    // The sheet of that name; throws vl::Error when its description or image is missing.
    std::shared_ptr<platform::ImageSheet> sheet(std::string_view name);
    // The description of the sheet of that name, read on the first call;
    // null, with a warning, when it cannot be read.
    const platform::SheetInfo* description(std::string_view name);
    // A sprite of `sheet` with those sequences (the first shown), on the stage until its owner inserts it.
    std::shared_ptr<platform::Sprite> newSprite(const std::shared_ptr<platform::ImageSheet>& sheet,
                                                std::vector<platform::SpriteSequence> sequences);
    // The frame numbers of named frames, in the order of the names; throws for a missing name.
    // An image of the named frame of the named sheet, at the frame's size, centred;
    // throws vl::Error for a missing sheet or frame.
    std::shared_ptr<platform::Image> newFrameImage(std::string_view sheetName, const std::string& frameName);
    static std::vector<int> frameIndexes(const platform::ImageSheet& sheet, const std::vector<std::string>& names);
    platform::Display& display() { return display_; }

private:
    platform::Display& display_;
    std::map<std::string, std::weak_ptr<platform::ImageSheet>, std::less<>> sheets_;
    std::map<std::string, platform::SheetInfo, std::less<>> descriptions_;
};

// The sheets the run's stages stream in: the run scene holds them while it
// lasts, so they are got ready with it.
const std::vector<std::string_view>& runStreamedSheets();

// A sequence of named frames; `loopCount` 0 loops without end.
platform::SpriteSequence namedSequence(const platform::ImageSheet& sheet, std::string name,
                                       const std::vector<std::string>& frames, double time, int loopCount,
                                       bool bounce = false);

}  // namespace pv
