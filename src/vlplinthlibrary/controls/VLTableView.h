// VLTableView: an older vertical list of rows (module "VLTableView") with
// touch scrolling, momentum, bounce at the ends, pressed highlights and row
// recycling: only enough rows to fill the visible height plus two exist, and
// rows leaving one end are re-rendered with the entries coming in at the
// other. Every list keeps its own touch and momentum state, so several lists
// on screen never steer each other. Rows may be grouped under category
// headers (`cat` names the data key holding a row's category): each header
// is a band of its own above the rows that stays at its place until the
// list scrolls past it, then sticks to the list's top edge until the next
// header pushes it up. Positions are content units, times milliseconds,
// speeds content units per millisecond.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "platform/display/Group.h"
#include "platform/tween/Tweens.h"

namespace vl {

class Context;
class VLTableRow;

using VLTableRowContent = std::function<std::shared_ptr<platform::DisplayObject>(const nlohmann::json& data)>;
// Called on a tap on a row; its answer is the touch handler's answer.
using VLTableRowRelease = std::function<bool(const platform::TouchEvent& event, VLTableRow& row)>;

struct VLTableViewParams {
    std::vector<nlohmann::json> data;  // the rows' data, in order
    VLTableRowContent callback;        // default: the data as white bold text
    double rowSize = 60;
    double top = 20, bottom = 48;      // margins above and below the visible rows
    std::string defaultImage, overImage;  // image files of a row's normal and pressed background
    double bgWidth = 0, bgHeight = 0;
    double offsetX = 0;                // left edge of the background images
    std::optional<platform::Color> backgroundColor;
    VLTableRowRelease onRelease;
    // Category grouping: the data key of a row's category (empty: no grouping),
    // the categories shown first, and the colour of the header bands.
    std::string cat;
    std::vector<nlohmann::json> order;
    std::optional<platform::Color> categoryBackground;
};

// One entry of the list: a data row or a category header, at its rest place.
struct VLTableEntry {
    nlohmann::json objectData;  // the row's data, or the header's category
    std::string typeData;       // "data" or "header"
    double xInit = 0, yInit = 0, height = 0;
    bool isHeader() const { return typeData == "header"; }
};

// A category header band: stays at `yInit` (in the rows' coordinates) until
// the list scrolls past it.
class VLTableHeader : public platform::Group {
public:
    nlohmann::json category;
    double yInit = 0;
    double height = 0;
};

class VLTableRow : public platform::Group {
public:
    int id = 0;  // the entry shown, from 1
    std::shared_ptr<platform::DisplayObject> normalImage, pressedImage, content;
    bool isFocus = false;
    void showPressed(bool pressed);
};

class VLTableView : public platform::Group {
public:
    static std::shared_ptr<VLTableView> newList(Context& context, VLTableViewParams params);
    ~VLTableView() override;

    // Returns the list to its first row: a fast glide up and the bounce.
    void scrollTo();
    // Taps leave the tapped row highlighted until another row is tapped.
    void enableSelected() { selectTaps_ = true; }
    // Ends the per-frame work and the bounce and removes the rows.
    void cleanUp();

    static constexpr double kHeaderHeight = 24;

    // True when `value` equals one of the values of `list`.
    static bool in_table(const nlohmann::json& value, const std::vector<nlohmann::json>& list);

    const std::shared_ptr<platform::Group>& listItems() const { return listItems_; }
    const std::vector<VLTableEntry>& itemData() const { return entries_; }
    // The category headers, one per category in display order.
    const std::vector<std::shared_ptr<VLTableHeader>>& headers() const { return headers_; }
    const std::vector<std::shared_ptr<VLTableRow>>& rows() const { return rows_; }
    int numRender() const { return numRender_; }
    double viewSize() const { return viewSize_; }
    double speed() const { return speed_; }

    struct Private {};
    VLTableView(Private, Context& context, VLTableViewParams params);

private:
    void build();
    void buildEntries();
    void buildHeaders();
    void placeHeaders();
    void headerStep(double) { placeHeaders(); }
    // The data entries next to `entry` (numbers from 1), or 0 when there is none.
    int nextDataEntry(int entry) const;
    int previousDataEntry(int entry) const;
    const VLTableEntry& entry(int number) const { return entries_[static_cast<size_t>(number - 1)]; }
    std::shared_ptr<VLTableRow> newListItem(int entry);
    void render(VLTableRow& row, int entry);
    bool onRowTouch(VLTableRow& row, const platform::TouchEvent& event);
    void dragBy(double step);
    void recycle();
    void momentumFrame(double nowMs);
    void sampleSpeed(double nowMs);
    void highlightFrame(double nowMs);
    void bounceTo(double y);
    void startMomentum(double nowMs);
    void stopFrame(platform::ListenerId& id);
    void startFrame(platform::ListenerId& id, void (VLTableView::*step)(double));
    double contentHeight() const override { return entries_.empty() ? 0 : entries_.back().yInit + entries_.back().height; }
    void focus(VLTableRow& row, bool on);

    Context& context_;
    VLTableViewParams p_;
    std::shared_ptr<platform::Group> listItems_;
    std::vector<std::shared_ptr<VLTableRow>> rows_;  // top to bottom
    std::vector<VLTableEntry> entries_;
    int firstData_ = 0, lastData_ = 0;  // entry numbers of the first and last data entries, 0: none
    std::vector<std::shared_ptr<VLTableHeader>> headers_;
    platform::ListenerId headerFrame_ = 0;
    double viewSize_ = 0;
    int numRender_ = 0;
    // Touch and momentum state of this list.
    double speed_ = 0, lastMomentumTime_ = 0, startY_ = 0, previousY_ = 0;
    double lastSampleTime_ = 0;
    std::optional<double> sampleY_;
    std::weak_ptr<VLTableRow> candidate_, lastHighlighted_;
    double pressTime_ = 0;
    bool selectTaps_ = false;
    platform::ListenerId momentumFrame_ = 0, samplingFrame_ = 0, highlightFrame_ = 0;
    platform::TweenHandle bounce_;
};

}  // namespace vl
