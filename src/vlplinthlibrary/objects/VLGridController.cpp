/*
 * Keeps a plane of equal cells populated by queueing candidate cells for the VLStage base and
 * building or releasing an image when the stage adds or removes an item. Each update lets the
 * stage work first, then measures the boundary of cells in use, and then refills the buffer with
 * the free cells inside it and one ring around it. The set of occupied cells links the two halves:
 * adding an item marks its cell, removing one frees it, and a queued cell must be free. Cell
 * indexes start at 1 and may be zero or negative, while image indexes stay within the pattern.
 */
#include "vlplinthlibrary/objects/VLGridController.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/display/Group.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Remainder that is never negative.
int floorMod(int value, int divisor) {
    // C++ division truncates towards zero, so -1 % 3 is -1; adding the divisor gives 2. The
    // divisor must be positive, which patternIndex ensures before calling.
    const int remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

// Maps a cell index to a 1-based pattern index. With count 3 and looping, index 4 gives 1 +
// floorMod(3, 3) = 1 and index 0 gives 1 + floorMod(-1, 3) = 3. Without looping, both give
// nothing.
std::optional<int> patternIndex(int index, int count, bool loops) {
    // Must come before the looping case, which would otherwise divide by zero for an empty
    // pattern.
    if (count <= 0) return std::nullopt;
    if (loops) return 1 + floorMod(index - 1, count);
    if (index >= 1 && index <= count) return index;
    return std::nullopt;
}

bool inPattern(int index, int count) { return index >= 1 && index <= count; }

}  // namespace

// Turns margins counted in cells into frame edges in group units. With a screen left of 0, a cell
// width of 320 and offsetLeft 1, the left edge becomes -320; right and bottom margins are added
// instead, so a positive margin widens the frame on every side.
VLStageConfiguration VLGridController::framesFor(Context& context, const VLGridParams& params) {
    const ScreenGeometry screen = currentScreenGeometry(context);
    VLStageConfiguration configuration;
    configuration.stageOffsetLeft = screen.screenLeft - params.offsetLeft * params.width;
    configuration.stageOffsetRight = screen.screenRight + params.offsetRight * params.width;
    configuration.stageOffsetTop = screen.screenTop - params.offsetTop * params.height;
    configuration.stageOffsetBottom = screen.screenBottom + params.offsetBottom * params.height;
    // An exit margin that is not given falls back to the entry margin of the same side; an
    // explicit 0 is kept as 0.
    configuration.stageExitOffsetLeft = screen.screenLeft - params.exitOffsetLeft.value_or(params.offsetLeft) * params.width;
    configuration.stageExitOffsetRight =
        screen.screenRight + params.exitOffsetRight.value_or(params.offsetRight) * params.width;
    configuration.stageExitOffsetTop = screen.screenTop - params.exitOffsetTop.value_or(params.offsetTop) * params.height;
    configuration.stageExitOffsetBottom =
        screen.screenBottom + params.exitOffsetBottom.value_or(params.offsetBottom) * params.height;
    return configuration;
}

std::unique_ptr<VLGridController> VLGridController::create(Context& context, VLGridParams params) {
    // The pattern size is taken from the images, with the first row setting the column count. The
    // getGridDimensions callback is asked only when there are no images; without either, both
    // counts stay 0 and no cell is ever queued.
    int rows = static_cast<int>(params.images.size());
    int columns = rows > 0 ? static_cast<int>(params.images.front().size()) : 0;
    if (params.images.empty() && params.getGridDimensions) {
        std::tie(columns, rows) = params.getGridDimensions();
    }
    // Reads the group and the margins out of params, so it has to run before params is moved into
    // the constructor below.
    Params stageParams{params.group, framesFor(context, params)};
    std::unique_ptr<VLGridController> grid(
        new VLGridController(context, std::move(params), std::move(stageParams), columns, rows));
    // Queues the starting area before the first update, so that the stage already has cells to
    // work on in that pass.
    grid->loadCoordinate(grid->params_.xInitial, grid->params_.yInitial);
    grid->update();
    return grid;
}

VLGridController::VLGridController(Context& context, VLGridParams params, Params stageParams, int columns, int rows)
    : VLStage(context, std::move(stageParams)), params_(std::move(params)), columns_(columns), rows_(rows) {}

// Rounds down rather than towards zero, so cells left of or above the origin get their own index.
// With width 320, x = 0 is column 1, x = 320 is column 2 and x = -1 is column 0; a plain cast
// would put -1 in column 1.
VLGridCell VLGridController::indexForPosition(double x, double y) const {
    return VLGridCell{1 + static_cast<int>(std::floor(x / params_.width)),
                      1 + static_cast<int>(std::floor(y / params_.height))};
}

// Gives the centre of the cell, so passing the result to indexForPosition leads back to the same
// cell. With width 320, column 1 is centred at 160 and column 0 at -160.
platform::Point VLGridController::positionForIndex(int column, int row) const {
    return platform::Point{(column - 1) * params_.width + params_.width / 2,
                           (row - 1) * params_.height + params_.height / 2};
}

std::pair<std::optional<int>, std::optional<int>> VLGridController::imageIndexForIndex(int column, int row) const {
    return {patternIndex(column, columns_, params_.loopsX), patternIndex(row, rows_, params_.loopsY)};
}

// Replaces the whole buffer with the cells of a screen-sized area whose top left corner is (x, y).
// Cells that are already occupied are passed over.
void VLGridController::loadCoordinate(double x, double y) {
    clearBuffer();
    // Forgets what the buffer was filled from, so the next updateBoundaryBuffer fills it anew
    // instead of taking this content for its own.
    bufferSource_.reset();
    const VLGridCell first = indexForPosition(x, y);
    // The part of the first cell that lies before x. It lengthens the stretch to cover, because
    // the first cell contributes only what remains of it.
    const double wastedWidth = x - (first.column - 1) * params_.width;
    const double wastedHeight = y - (first.row - 1) * params_.height;
    const ScreenGeometry screen = currentScreenGeometry(context());
    // One cell for the first column plus as many as the rest needs. With x = 100, width 320 and a
    // screen 640 wide, this is 1 + ceil((640 - 320 + 100) / 320) = 3 columns, spanning 0 to 960
    // and so covering 100 to 740.
    const int columnCount = 1 + static_cast<int>(std::ceil((screen.screenWidth - params_.width + wastedWidth) / params_.width));
    const int rowCount = 1 + static_cast<int>(std::ceil((screen.screenHeight - params_.height + wastedHeight) / params_.height));
    for (int column = first.column; column < first.column + columnCount; ++column) {
        for (int row = first.row; row < first.row + rowCount; ++row) addBufferParamsForColumnRow(column, row);
    }
}

// Queues one cell unless it already has an item or lies outside a pattern that does not loop. The
// occupied test knows placed cells, not queued ones, so the callers that fill the buffer clear it
// first.
void VLGridController::addBufferParamsForColumnRow(int column, int row) {
    if (getOccupiedForColumnRow(column, row)) return;
    const auto [imageColumn, imageRow] = imageIndexForIndex(column, row);
    if (!imageColumn || !imageRow) return;
    const platform::Point centre = positionForIndex(column, row);
    auto params = std::make_shared<VLStageItemParams>();
    params->triggerX = centre.x;
    params->triggerY = centre.y;
    params->triggerWidth = params_.width;
    params->triggerHeight = params_.height;
    // These keys are the contract with addItem, which reads the same names back; change both
    // together.
    params->extra = {{"x", centre.x},           {"y", centre.y},       {"column", column},
                     {"imageColumn", *imageColumn}, {"row", row}, {"imageRow", *imageRow}};
    addParamsToBuffer(std::move(params));
}

void VLGridController::setOccupiedForColumnRow(bool occupied, int column, int row) {
    // The pairs are stored as (row, column), the reverse of the parameter order. Only a real
    // change raises the counter, so marking a cell twice does not make the buffer count as stale.
    const bool changed = occupied ? occupied_.insert({row, column}).second : occupied_.erase({row, column}) > 0;
    if (changed) ++occupiedChanges_;
}

bool VLGridController::getOccupiedForColumnRow(int column, int row) const { return occupied_.count({row, column}) > 0; }

void VLGridController::addIndexToBoundary(int column, int row) {
    if (!boundary_) {
        boundary_ = Boundary{column, column, row, row};
        return;
    }
    boundary_->minCol = std::min(boundary_->minCol, column);
    boundary_->maxCol = std::max(boundary_->maxCol, column);
    boundary_->minRow = std::min(boundary_->minRow, row);
    boundary_->maxRow = std::max(boundary_->maxRow, row);
}

void VLGridController::updateBoundary() {
    const VLStageFrame frame = getInsertFrame();
    const VLGridCell topLeft = indexForPosition(frame.left, frame.top);
    const VLGridCell bottomRight = indexForPosition(frame.right, frame.bottom);
    // Starts afresh from the insert frame, which lets the boundary shrink again after addItem has
    // widened it. The loop then stretches it to take in items that still stand outside the frame.
    boundary_ = Boundary{topLeft.column, bottomRight.column, topLeft.row, bottomRight.row};
    for (const VLStageItemHandle& item : items()) {
        const platform::Point position = itemPosition(*item);
        const VLGridCell cell = indexForPosition(position.x, position.y);
        addIndexToBoundary(cell.column, cell.row);
    }
}

// Queues one column beside the boundary, over the boundary's own rows and without the corners. It
// reads boundary_ unchecked, so a boundary must exist.
void VLGridController::queueRingColumn(int column) {
    if (!params_.loopsX && !inPattern(column, columns_)) return;
    for (int row = boundary_->minRow; row <= boundary_->maxRow; ++row) addBufferParamsForColumnRow(column, row);
}

void VLGridController::queueRingRow(int row) {
    if (!params_.loopsY && !inPattern(row, rows_)) return;
    for (int column = boundary_->minCol; column <= boundary_->maxCol; ++column) addBufferParamsForColumnRow(column, row);
}

// Besides the boundary and the occupied counter, the buffer's size and front entry are compared,
// which reveals entries added or taken since the last fill. For an empty buffer a null pointer
// stands in on both sides.
bool VLGridController::bufferIsCurrent() const {
    if (!bufferSource_ || !boundary_) return false;
    const BufferSource& source = *bufferSource_;
    const Boundary& b = *boundary_;
    const auto& buffer = itemParamsBuffer();
    return source.boundary.minCol == b.minCol && source.boundary.maxCol == b.maxCol &&
           source.boundary.minRow == b.minRow && source.boundary.maxRow == b.maxRow &&
           source.occupiedChanges == occupiedChanges_ && source.bufferSize == buffer.size() &&
           source.newest == (buffer.empty() ? nullptr : buffer.front());
}

// The cells in and around the boundary that have no image yet. Filling is
// a pure function of the boundary and the occupied cells, so it is skipped
// while both, and the buffer it made, stay the same.
void VLGridController::updateBoundaryBuffer() {
    if (!boundary_) return;
    if (bufferIsCurrent()) return;
    clearBuffer();
    const Boundary b = *boundary_;
    // The inside comes first, then the sides of the ring, then its corners. For columns 1 to 3 and
    // rows 1 to 2, all free and in the pattern, that is 6 + 10 + 4 = 20 cells, a block of 5 by 4
    // with no cell queued twice.
    for (int row = b.minRow; row <= b.maxRow; ++row) {
        for (int column = b.minCol; column <= b.maxCol; ++column) addBufferParamsForColumnRow(column, row);
    }
    queueRingColumn(b.minCol - 1);
    queueRingColumn(b.maxCol + 1);
    queueRingRow(b.maxRow + 1);
    queueRingRow(b.minRow - 1);
    const std::pair<int, int> corners[] = {
        {b.minCol - 1, b.maxRow + 1}, {b.minCol - 1, b.minRow - 1}, {b.maxCol + 1, b.maxRow + 1}, {b.maxCol + 1, b.minRow - 1}};
    for (auto [column, row] : corners) {
        const bool shown = (params_.loopsX && params_.loopsY) || (inPattern(column, columns_) && inPattern(row, rows_));
        if (shown) addBufferParamsForColumnRow(column, row);
    }
    const auto& buffer = itemParamsBuffer();
    // Recorded after the fill, since the size and the front entry describe the finished buffer.
    bufferSource_ = BufferSource{b, occupiedChanges_, buffer.size(), buffer.empty() ? nullptr : buffer.front()};
}

void VLGridController::update(std::optional<long>) {
    const bool holds = holdGroupTransform();
    // The stage pass adds and removes items and thereby changes the occupied cells, so the
    // boundary and the buffer are worked out after it.
    VLStage::update();
    updateBoundary();
    updateBoundaryBuffer();
    // Ends the hold only if this call began it, leaving a hold taken elsewhere in force.
    if (holds) endGroupTransformHold();
}

// Builds the item for one queued cell. The cell is marked occupied even when there is no image, so
// an empty cell is not queued again on each update.
VLStageItemHandle VLGridController::addItem(VLStageItemParams& params) {
    const int column = params.extra["column"], row = params.extra["row"];
    const int imageColumn = params.extra["imageColumn"], imageRow = params.extra["imageRow"];
    const double x = params.extra["x"], y = params.extra["y"];
    addIndexToBoundary(column, row);
    setOccupiedForColumnRow(true, column, row);
    // The callback serves only when there is no image table. Pattern indexes start at 1, hence the
    // - 1; at() throws when a row is shorter than the first instead of reading past its end.
    const VLGridCellInfo info = params_.images.empty() && params_.getImageForCoordinates
                                    ? params_.getImageForCoordinates(*this, imageColumn, imageRow)
                                    : params_.images.at(imageRow - 1).at(imageColumn - 1);
    platform::Random& random = context().random();
    // Both draws happen even when the variation is 0, so each item takes two numbers from the
    // context's generator.
    const double shiftX = info.offsetX + random.next() * info.offsetXVariation;
    const double shiftY = info.offsetY + random.next() * info.offsetYVariation;

    auto item = std::make_shared<VLStageItem>();
    // A missing builder and a builder that returns null end the same way, in the placeholder
    // branch.
    if (info.image) item->object = info.image(info);
    if (item->object) {
        item->object->setPosition(x + shiftX, y + shiftY);
        std::optional<int> zIndex;
        // Asked after the object is positioned and before it joins the group, so the callback can
        // read its place.
        if (params_.getZIndexForItem) zIndex = params_.getZIndexForItem(*this, *item->object, column, row);
        if (group()) {
            if (zIndex) {
                group()->insert(*zIndex, item->object);
            } else {
                group()->insert(item->object);
            }
        }
    } else {
        // Nothing to show: the cell's own rectangle stands in for the item.
        item->placeholder = platform::Bounds::of(x - params_.width / 2, y - params_.height / 2, x + params_.width / 2,
                                                 y + params_.height / 2);
    }
    return item;
}

// The placeholder's midpoint equals the cell centre it was built around, so items with and without
// an image can both be traced back to a cell.
platform::Point VLGridController::itemPosition(const VLStageItem& item) const {
    if (item.object) return platform::Point{item.object->x(), item.object->y()};
    if (item.placeholder) {
        return platform::Point{(item.placeholder->xMin + item.placeholder->xMax) / 2,
                               (item.placeholder->yMin + item.placeholder->yMax) / 2};
    }
    return platform::Point{};
}

void VLGridController::removeItem(const VLStageItemHandle& item) {
    const platform::Point position = itemPosition(*item);  // before the image is handed on
    // The releaseImage callback takes precedence, and the object is then not removed here. A
    // placeholder needs neither branch, but its cell is still freed below.
    if (item->object && params_.releaseImage) {
        params_.releaseImage(item->object);
    } else if (item->object) {
        item->object->removeSelf();
    }
    const VLGridCell cell = indexForPosition(position.x, position.y);
    setOccupiedForColumnRow(false, cell.column, cell.row);
}

}  // namespace vl
