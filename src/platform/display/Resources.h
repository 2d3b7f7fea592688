// Resources: bitmaps and masks loaded from files once per file and shared
// while in use. Relative paths are taken from the resource directory. When a
// variant of the file for the current content scale exists ("name-ipad.png",
// "name-ipadhd.png"), it is loaded instead. A missing or unreadable file
// answers null and prints a warning. A recording lists every bitmap handed
// out while it lives (what a scene being built will draw).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

    // While it lives, every bitmap that bitmap() and mask() hand out, from
    // the cache or newly opened, is added to `into` (duplicates included).
    class Recording {
    public:
        Recording(Resources& resources, BitmapList& into);
        ~Recording();
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;

    private:
        Resources& resources_;
        BitmapList* into_;
    };

private:
    void record(const std::shared_ptr<const Bitmap>& bitmap);

    std::vector<BitmapList*> recordings_;
    std::filesystem::path resourceDir_;
    std::map<std::string, std::weak_ptr<const Bitmap>> bitmaps_;
    std::map<std::string, std::weak_ptr<const Mask>> masks_;
};

}  // namespace platform
