// VLGridController: streams a tiled image plane. A grid of equal cells, each
// showing the image of a cell info, is laid out in a display group that the
// owner moves; cells near the visible area get their image and cells that
// leave it lose theirs. The pattern of cells can repeat in either direction
// or stop at its borders. It is a streaming stage whose items are the cells'
// images.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "vlplinthlibrary/objects/VLStage.h"

namespace vl {

class VLGridController;

struct VLGridCellInfo {
    // Builds the image to show; empty: the cell gets a placeholder (nothing shown).
    std::function<std::shared_ptr<platform::DisplayObject>(const VLGridCellInfo&)> image;
    double offsetX = 0, offsetY = 0;                    // fixed shift from the cell's centre
    double offsetXVariation = 0, offsetYVariation = 0;  // plus a uniform random share of these
};

struct VLGridParams {
    std::shared_ptr<platform::Group> group;
    // The pattern: rows of cell infos, row 1 at the top; every row as long as the first.
    std::vector<std::vector<VLGridCellInfo>> images;
    double width = 320, height = 480;  // cell size in the group's units
    // Margins around the screen, in cells.
    double offsetLeft = 0, offsetRight = 0, offsetTop = 0, offsetBottom = 0;
    std::optional<double> exitOffsetLeft, exitOffsetRight, exitOffsetTop, exitOffsetBottom;
    double xInitial = 0, yInitial = 0;
    bool loopsX = true, loopsY = true;
    // Used instead of `images`.
    std::function<VLGridCellInfo(VLGridController&, int imageColumn, int imageRow)> getImageForCoordinates;
    std::function<std::pair<int, int>()> getGridDimensions;  // columns, rows
    // Position (1 = back) at which a new image joins the group; nothing: on top.
    std::function<std::optional<int>(VLGridController&, platform::DisplayObject&, int column, int row)>
        getZIndexForItem;
    // Takes over the image of a cell that leaves (to keep it for reuse); without it the image is
    // removed. Either way the cell is marked free.
    std::function<void(const std::shared_ptr<platform::DisplayObject>&)> releaseImage;
};

struct VLGridCell {
    int column = 0, row = 0;
};

class VLGridController : public VLStage {
public:
    // Loads the screen-sized area at (xInitial, yInitial) and updates once.
    static std::unique_ptr<VLGridController> create(Context& context, VLGridParams params);

    std::pair<bool, bool> getLoops() const { return {params_.loopsX, params_.loopsY}; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    double cellWidth() const { return params_.width; }
    double cellHeight() const { return params_.height; }

    VLGridCell indexForPosition(double x, double y) const;
    platform::Point positionForIndex(int column, int row) const;
    // The image column and row; nothing for a direction the pattern does not cover.
    std::pair<std::optional<int>, std::optional<int>> imageIndexForIndex(int column, int row) const;
    void loadCoordinate(double x, double y);
    void addBufferParamsForColumnRow(int column, int row);
    void setOccupiedForColumnRow(bool occupied, int column, int row);
    bool getOccupiedForColumnRow(int column, int row) const;
    void addIndexToBoundary(int column, int row);
    void updateBoundary();
    void updateBoundaryBuffer();

    // The tick argument is ignored: the counter grows by one.
    void update(std::optional<long> tick = std::nullopt) override;
    VLStageItemHandle addItem(VLStageItemParams& params) override;
    void removeItem(const VLStageItemHandle& item) override;

    struct Boundary {
        int minCol, maxCol, minRow, maxRow;
    };
    const std::optional<Boundary>& boundary() const { return boundary_; }

private:
    VLGridController(Context& context, VLGridParams params, Params stageParams, int columns, int rows);
    static VLStageConfiguration framesFor(Context& context, const VLGridParams& params);
    void queueRingColumn(int column);
    void queueRingRow(int row);
    platform::Point itemPosition(const VLStageItem& item) const;

    // What the buffer was last filled from, so a frame whose boundary,
    // occupied cells and buffer are as they were does not fill it again.
    struct BufferSource {
        Boundary boundary;
        unsigned long occupiedChanges;
        size_t bufferSize;
        VLStageParamsHandle newest;  // held, so its address cannot come back as another entry's
    };
    bool bufferIsCurrent() const;

    VLGridParams params_;
    int columns_ = 0, rows_ = 0;
    std::set<std::pair<int, int>> occupied_;  // (row, column)
    unsigned long occupiedChanges_ = 0;       // grows with every change of occupied_
    std::optional<Boundary> boundary_;
    std::optional<BufferSource> bufferSource_;
};

}  // namespace vl
