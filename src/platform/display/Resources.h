// Resources: bitmaps and masks loaded from files once per file and shared
// while in use. Relative paths are taken from the resource directory. When a
// variant of the file for the current content scale exists ("name-ipad.png",
// "name-ipadhd.png"), it is loaded instead. A missing or unreadable file
// answers null and prints a warning.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/display/Group.h"

namespace platform {

class Resources {
public:
    explicit Resources(std::filesystem::path resourceDir);
    ~Resources();

    std::filesystem::path resolve(const std::string& path) const;
    // `suffix` is the variant suffix to prefer ("" for none).
    std::shared_ptr<const Bitmap> bitmap(const std::string& path, const std::string& suffix = "");
    std::shared_ptr<const Mask> mask(const std::string& path);
    const std::filesystem::path& resourceDir() const { return resourceDir_; }
    // Bitmaps alive now (tests).
    size_t liveBitmapCount() const;

private:
    std::filesystem::path resourceDir_;
    std::map<std::string, std::weak_ptr<const Bitmap>> bitmaps_;
    std::map<std::string, std::weak_ptr<const Mask>> masks_;
};

}  // namespace platform
