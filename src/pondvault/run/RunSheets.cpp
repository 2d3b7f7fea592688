// RunSheets: loading and sharing the run's sheets.
#include "pondvault/run/RunSheets.h"

#include <string>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"

namespace pv {

namespace {

// Where the run's sheet `name` is described, in the resources.
std::string descriptionPath(std::string_view name) { return "ScreenGame/" + std::string(name) + ".json"; }

// Runs in the constructor's initializer list, because the display_ reference must be bound there;
// without a display the throw means no RunSheets comes into being.
platform::Display& displayOf(vl::Context& context) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) throw vl::Error("ERROR : RunSheets : new - a display is required");
    return *display;
}

}  // namespace

RunSheets::RunSheets(vl::Context& context) : display_(displayOf(context)) {}

// The cache holds weak pointers, so a sheet lives only as long as someone uses it. A later call
// finds the expired entry, makes the sheet again and replaces the entry.
std::shared_ptr<platform::ImageSheet> RunSheets::sheet(std::string_view name) {
    auto it = sheets_.find(name);
    if (it != sheets_.end()) {
        if (auto held = it->second.lock()) return held;
    }
    const platform::SheetInfo* info = description(name);
    auto made = info ? display_.newImageSheet(info->imagePathFor(descriptionPath(name)).string(), *info) : nullptr;
    // An unreadable description and a failed sheet both end here, before anything is stored, so a
    // later call tries again.
    if (!made) throw vl::Error("ERROR : VLUtil : newImageSheet - imageSheet could not be created: " + std::string(name));
    sheets_.insert_or_assign(std::string(name), made);
    return made;
}

// Unlike the sheets, descriptions are kept by value, so remaking a sheet doesn't read its file
// again. The returned pointer refers to the kept entry; a failed read gives null and is not
// remembered.
const platform::SheetInfo* RunSheets::description(std::string_view name) {
    if (auto kept = descriptions_.find(name); kept != descriptions_.end()) return &kept->second;
    auto read = display_.readSheetDescription(descriptionPath(name));
    if (!read) return nullptr;
    return &descriptions_.emplace(std::string(name), std::move(*read)).first->second;
}

const std::vector<std::string_view>& runStreamedSheets() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string_view> kSheets{"Collectibles-sheet", "Obstacles1-sheet", "Obstacles2-sheet",
                                                       "Piranha-sheet",      "Game-sheet",       "GameTile-sheet"};
    return kSheets;
}

std::shared_ptr<platform::Sprite> RunSheets::newSprite(const std::shared_ptr<platform::ImageSheet>& sheet,
                                                       std::vector<platform::SpriteSequence> sequences) {
    return display_.newSprite(nullptr, sheet, std::move(sequences));
}

std::shared_ptr<platform::Image> RunSheets::newFrameImage(std::string_view sheetName, const std::string& frameName) {
    // Holding the sheet in a local keeps it alive while the image is made, as the cache alone
    // would not.
    auto held = sheet(sheetName);
    // front() is valid because one name goes in, and frameIndexes either returns one index for it
    // or throws.
    auto image = display_.newFrameImage(nullptr, *held, frameIndexes(*held, {frameName}).front());
    if (!image) throw vl::Error("ERROR : RunSheets : newFrameImage - no image for \"" + frameName + "\"");
    return image;
}

// The result matches `names` in order and length, repeats included, so an animation may show a
// frame twice. The first unknown name throws.
std::vector<int> RunSheets::frameIndexes(const platform::ImageSheet& sheet, const std::vector<std::string>& names) {
    std::vector<int> indexes;
    indexes.reserve(names.size());
    for (const std::string& name : names) {
        auto index = sheet.info().indexOf(name);
        if (!index) throw vl::Error("ERROR : RunSheets : frameIndexes - no frame \"" + name + "\"");
        indexes.push_back(*index);
    }
    return indexes;
}

platform::SpriteSequence namedSequence(const platform::ImageSheet& sheet, std::string name,
                                       const std::vector<std::string>& frames, double time, int loopCount,
                                       bool bounce) {
    platform::SpriteSequence sequence;
    sequence.name = std::move(name);
    // The indexes belong to this sheet, so the sequence should only be played on a sprite made
    // from it.
    sequence.frames = RunSheets::frameIndexes(sheet, frames);
    sequence.time = time;
    sequence.loopCount = loopCount;
    sequence.bounce = bounce;
    return sequence;
}

}  // namespace pv
