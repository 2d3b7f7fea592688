// LineMosaic: the layout model of the scroll pages. It keeps the owner's
// page descriptions ("builders") in order, packs them into lines along the
// limited axis (side by side until a line's room is full), lays the lines end
// to end along the scroll axis, builds a builder's page when its line
// overlaps the visible window and destroys it when the line has left it.
// Positions are content units; the content offset is the content group's
// coordinate on the scroll axis (0 at the start, negative when scrolled on).
// Indices count from 1. Recomputing the layout moves no loaded page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/DisplayObject.h"

namespace vl {

class ScrollPages;
class VLGameObject;

enum class ScrollAxis { X, Y };
double axisValue(const platform::DisplayObject& object, ScrollAxis axis);
void setAxisValue(platform::DisplayObject& object, ScrollAxis axis, double value);

// A loaded page: its display object and, when it has a life cycle, its game object.
struct ScrollPage {
    std::shared_ptr<platform::DisplayObject> view;
    std::shared_ptr<VLGameObject> gameObject;
};

struct LineMosaicBuilder {
    double scrollSizeX = 0, scrollSizeY = 0;  // the page's size along each axis
    // Makes a new page centred on its origin; called at every load.
    std::function<ScrollPage(LineMosaicBuilder& builder)> build;
    nlohmann::json extra;  // the owner's own fields, untouched by the model
    // Written by the model.
    int mosaicPageIndex = 0;
    int mosaicLineIndex = 0;
    double limitedCoord = 0;  // centre along the limited axis, from the start of its line

    double sizeAlong(ScrollAxis axis) const { return axis == ScrollAxis::X ? scrollSizeX : scrollSizeY; }
};
using LineMosaicBuilderPtr = std::shared_ptr<LineMosaicBuilder>;

enum class MosaicOrder { Before, Equal, After };

struct LineMosaicConfig {
    ScrollAxis scrollableCoord = ScrollAxis::Y;
    ScrollAxis limitedCoord = ScrollAxis::X;
    double maxLimitedSize = 0;     // the room of one line
    double maxScrollableSize = 0;  // far edge of the visible window (container coordinates)
    double minScrollableSize = 0;  // near edge
    // Without one every new builder sorts after the others.
    std::function<MosaicOrder(const LineMosaicBuilder& a, const LineMosaicBuilder& b)> comparator;
};

struct MosaicLine {
    double scrollCoord = 0;  // centre along the scroll axis, content coordinates
    double scrollSize = 0;   // extent: the largest of its builders
    std::vector<LineMosaicBuilder*> builders;
};

struct MosaicTarget {
    double limitedCoord = 0, scrollCoord = 0;
};

class LineMosaic {
public:
    LineMosaic(ScrollPages& scrollPages, LineMosaicConfig config);

    void insertBuilder(LineMosaicBuilderPtr builder);
    void removeBuilder(int index);
    void reloadBuilder(const LineMosaicBuilderPtr& builder);
    void reorderBuilders();
    void recalculateLinesAndSize();
    std::vector<LineMosaicBuilderPtr> loadVisiblePages();
    void unloadInvisiblePages();
    MosaicTarget getTargetPositionForBuilder(const LineMosaicBuilder& builder) const;
    std::optional<int> getBuilderIndexForPosition(double offset) const;
    std::optional<int> getBuilderIndexForPositionClamped(std::optional<double> offset) const;
    std::optional<int> getBuilderIndex(const LineMosaicBuilderPtr& builder) const;
    // Deprecated: warns on every call and answers the insertion search's position.
    int indexOfBuilder(const LineMosaicBuilderPtr& builder) const;

    const LineMosaicConfig& config() const { return config_; }
    const std::vector<LineMosaicBuilderPtr>& builders() const { return builders_; }
    const std::vector<MosaicLine>& lines() const { return lines_; }
    double totalScrollableSize() const { return totalScrollableSize_; }
    // The loaded page of a builder, or null.
    const ScrollPage* page(const LineMosaicBuilder& builder) const;
    const MosaicLine& lineOf(const LineMosaicBuilder& builder) const { return lines_[builder.mosaicLineIndex - 1]; }
    bool isInWindow(const LineMosaicBuilder& builder) const;

private:
    int insertionIndex(const LineMosaicBuilder& builder) const;
    void load(LineMosaicBuilder& builder);
    void unload(LineMosaicBuilder& builder);
    double contentOffset() const;

    ScrollPages& scrollPages_;
    LineMosaicConfig config_;
    std::vector<LineMosaicBuilderPtr> builders_;
    std::map<const LineMosaicBuilder*, ScrollPage> pages_;
    std::vector<MosaicLine> lines_;
    double totalScrollableSize_ = 0;
};

}  // namespace vl
