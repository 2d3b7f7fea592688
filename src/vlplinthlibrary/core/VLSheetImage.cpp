// VLSheetImage: images of sheet frames that hide their trimming.
#include "vlplinthlibrary/core/VLSheetImage.h"

namespace vl {

// Looks the frame up by number and copies what it needs from it, so the frame pointer is used only
// during this call. A null sheet gives null just as an unknown number does, and callers test one
// result for both.
std::shared_ptr<VLSheetImage> VLSheetImage::create(const std::shared_ptr<const platform::ImageSheet>& sheet,
                                                   int number, bool plain, Printer printer) {
    if (!sheet) return nullptr;
    const SheetFrame* frame = sheet->info().frame(number);
    if (frame == nullptr) return nullptr;
    return std::make_shared<VLSheetImage>(sheet, *frame, plain, std::move(printer));
}

// The base image receives the frame's own width and height, the size of the kept part, while size_
// takes the whole frame record and answers the untrimmed size from it.
VLSheetImage::VLSheetImage(const std::shared_ptr<const platform::ImageSheet>& sheet, const SheetFrame& frame,
                           bool plain, Printer printer)
    : platform::Image(sheet->bitmap(), frame.width, frame.height), size_(frame, plain, std::move(printer)) {
    sheet->frameTexture(frame, u0_, v0_, u1_, v1_);
    keepAlive = sheet;
}

platform::Bounds VLSheetImage::contentBounds() const {
    if (!trimmed()) return platform::Image::contentBounds();
    // Maps the image's local origin into content coordinates. The width() and height() passed
    // below are this class's overrides, so the box is built from the untrimmed size.
    platform::Point origin = localToContent(0, 0);
    ContentBounds bounds = trimmedContentBounds(
        {origin.x, origin.y, width(), height(), xScale(), yScale(), anchorX(), anchorY(), rotation()});
    return platform::Bounds::of(bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax);
}

// A source property that is unset answers none here and is not passed on to the base class; only
// names outside this list reach it.
std::optional<double> VLSheetImage::getProperty(std::string_view name) const {
    if (name == "trimWidth") return trimWidth();
    if (name == "trimHeight") return trimHeight();
    if (name == "sourceX") return sourceX();
    if (name == "sourceY") return sourceY();
    if (name == "sourceWidth") return sourceWidth();
    if (name == "sourceHeight") return sourceHeight();
    return platform::Image::getProperty(name);
}

}  // namespace vl
