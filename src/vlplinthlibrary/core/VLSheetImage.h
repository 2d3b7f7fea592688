// VLSheetImage: the image of one sheet frame. It carries the frame's source
// offset and untrimmed size and, when the frame was trimmed (and the image is
// not asked to be plain), answers as the untrimmed picture: width and height
// are the untrimmed sizes, trimWidth and trimHeight the image's own, and its
// on-screen bounds are those of the untrimmed picture. It still draws the
// kept part at its own size, so layout code never sees the trimming.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/display/Image.h"
#include "platform/display/ImageSheet.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLImageSheet.h"

namespace vl {

class VLSheetImage : public platform::Image {
public:
    // An image of frame `number` (1-based) of `sheet`, or null when the sheet
    // has no such frame. The image keeps the sheet alive.
    static std::shared_ptr<VLSheetImage> create(const std::shared_ptr<const platform::ImageSheet>& sheet, int number,
                                                bool plain = false, Printer printer = {});
    VLSheetImage(const std::shared_ptr<const platform::ImageSheet>& sheet, const SheetFrame& frame, bool plain,
                 Printer printer);

    bool trimmed() const { return size_.trimmed(); }
    double width() const override { return size_.width(); }
    double height() const override { return size_.height(); }
    // Prints the trimmed-image warning first when the size is a trimmed one.
    void setWidth(double value) override { size_.setWidth(value); }
    void setHeight(double value) override { size_.setHeight(value); }
    double trimWidth() const { return size_.trimWidth(); }
    double trimHeight() const { return size_.trimHeight(); }
    const std::optional<double>& sourceX() const { return size_.sourceX(); }
    const std::optional<double>& sourceY() const { return size_.sourceY(); }
    const std::optional<double>& sourceWidth() const { return size_.sourceWidth(); }
    const std::optional<double>& sourceHeight() const { return size_.sourceHeight(); }

    // Drawn and hit at the image's own size.
    platform::Bounds localBounds() const override { return anchoredBox(size_.trimWidth(), size_.trimHeight()); }
    // The untrimmed picture's bounds for a trimmed image.
    platform::Bounds contentBounds() const override;
    // Adds "trimWidth", "trimHeight" and the source properties.
    std::optional<double> getProperty(std::string_view name) const override;

private:
    TrimmedSize size_;
};

}  // namespace vl
