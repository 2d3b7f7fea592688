// VLScrollList: the one-axis list container (module "VLScrollList"). A row
// or a column of display objects that the caller makes on demand and the
// player drags along the list's axis.
//
// The list (the scroll group) holds the items group, which holds the items
// in list order, then the header group (section headers) and last an
// invisible touch overlay over the items' extent. Scrolling moves the items
// group. In focus mode a release glides an item onto the centre point and
// items get "focus" events ({"phase": "got"|"lost"}) on their own event
// lists; in free mode a release keeps the drag's speed, which decays by
// friction between the borders. By default items are made lazily: what
// covers the screen plus 100 units, then one at a time as the list moves.
//
// Positions and sizes are content units, times milliseconds, momentum speeds
// content units per frame. Indexes count from 1.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace vl {

class Context;

using VLScrollListItemCallback = std::function<std::shared_ptr<platform::DisplayObject>(int index, int section)>;
using VLScrollListHeaderCallback = std::function<std::shared_ptr<platform::DisplayObject>(int section)>;
// (item, onComplete): an insertion or removal animation, which must call onComplete.
using VLScrollListAnimation = std::function<void(platform::DisplayObject& item, std::function<void()> onComplete)>;

struct VLScrollListParams {
    std::optional<int> numItems;  // in a sectioned list, the number of sections
    VLScrollListItemCallback itemCallback;
    std::optional<double> centerX, centerY;
    std::string scrollMaskFile;
    bool disableFocus = false;
    int initialFocus = 1;
    std::optional<double> leftBorder, rightBorder, topBorder, bottomBorder;  // content coordinates
    double xOffset = 0, yOffset = 0;  // the gap before each item
    bool disableLazy = false;
    VLScrollListHeaderCallback sectionHeaderCallback;
    std::function<int(int section)> sectionSizeCallback;
    double headerPreviousOffSet = 0, headerNextOffSet = 0;
};

struct VLScrollListOrientation {
    double x = 1, y = 0;
};

class VLScrollList : public platform::Group {
public:
    static constexpr double kMoveSensitivity = 10;   // content units before a touch drags
    static constexpr double kTimeSensitivity = 500;  // ms: a quicker release is a flick
    static constexpr double kFriction = 0.9;         // momentum factor per frame
    static constexpr double kMinMoveSpeed = 0.2;     // units per frame where momentum stops
    static constexpr double kFocusGlideMs = 100;
    static constexpr double kSlideMs = 250;

    // Throws vl::Error "Error: missing input arguments!" without a count, an
    // item callback or a centre point.
    static std::shared_ptr<VLScrollList> newHorizontalScrollList(Context& context, VLScrollListParams params);
    static std::shared_ptr<VLScrollList> newVerticalScrollList(Context& context, VLScrollListParams params);

    struct Private {};
    VLScrollList(Private, Context& context, VLScrollListParams params, VLScrollListOrientation orientation);
    ~VLScrollList() override;

    // `item` is a list index (in a sectioned list, the place among all items);
    // throws " Index out of bounds" outside the list. animated: absent or 0
    // jumps, otherwise the glide's length in ms.
    void focusOnItem(int index, std::optional<double> animatedMs = std::nullopt);
    void focusOnItem(const platform::DisplayObject& item, std::optional<double> animatedMs = std::nullopt);
    std::vector<std::shared_ptr<platform::DisplayObject>> getItems() const;
    std::shared_ptr<platform::DisplayObject> getFocusedItem() const { return focused_.lock(); }
    void alignWithMinBorder();
    void alignWithMaxBorder();

    // `index` is the place (within its section) the new item takes.
    void addItemToList(int index, int section, std::shared_ptr<platform::DisplayObject> item, bool animated = false,
                       VLScrollListAnimation animation = nullptr);
    void removeItemFromList(int index, int section = 1, bool animated = false, VLScrollListAnimation animation = nullptr);
    // Free mode: one step clamped to the borders.
    void moveGroup(double dx, double dy);

    // Made items' index and section; 0 for an object that is no item.
    int indexOf(const platform::DisplayObject& item) const;
    int sectionOf(const platform::DisplayObject& item) const;

    platform::Group& itemsGroup() const { return *itemsGroup_; }
    platform::Group& headerGroup() const { return *headerGroup_; }
    platform::Rect& touchOverlay() const { return *overlay_; }
    const std::vector<double>& itemsXPositions() const { return xPositions_; }
    const std::vector<double>& itemsYPositions() const { return yPositions_; }
    int lowestItemLoaded() const { return lowestItemLoaded_; }
    int numItemsLoaded() const { return numItemsLoaded_; }
    bool isLazy() const { return lazy_; }
    bool isMomentumRunning() const { return frameListener_ != 0; }
    std::shared_ptr<platform::DisplayObject> lastFocus() const { return lastFocus_.lock(); }

    // One lazy-load attempt for a step about to be applied; answers whether it made an item.
    bool lazyLoad(double dx, double dy);

private:
    struct Item {
        std::shared_ptr<platform::DisplayObject> view;
        int index = 1, section = 1;
    };
    struct Step {
        double x = 0, y = 0;
    };
    enum class Placement { Caller, LazyBack, LazyFront };

    void build();
    void buildSectioned();
    void makeCursorItem(int index, int section, Step& cursor);
    void buildOverlay();
    void initialFill();
    void loadWhile(double dx, double dy);
    void makeNextItem();
    void makePreviousItem();
    Step stepOf(const platform::DisplayObject& item) const;
    size_t insertionPoint(int index, int section, Placement placement) const;
    void insertItem(int index, int section, std::shared_ptr<platform::DisplayObject> view, Placement placement,
                    bool animated);
    void finishInsertion(size_t at, Step d, Placement placement, bool renumber);
    void slide(platform::DisplayObject& object, double dx, double dy, bool animated, std::function<void()> done = nullptr);
    void growOverlay(Step d, bool atFront);
    void rebuildPositions();
    void completeRemoval(std::shared_ptr<platform::DisplayObject> view, bool animated);

    int totalItems() const;
    int positionOf(const platform::DisplayObject& item) const;  // 1-based child order, 0 when absent
    std::shared_ptr<platform::DisplayObject> lookUp(int number, bool isPosition);
    void focusOn(const std::shared_ptr<platform::DisplayObject>& item, std::optional<double> animatedMs);
    void loseFocus();
    platform::Point finalPosition(const platform::DisplayObject& item) const;
    int getClosestItem() const;
    int lockOnClosestItem();
    void lockOnNextItem(int position, bool forward);

    bool onOverlayTouch(const platform::TouchEvent& event);
    void moved(const platform::TouchEvent& event);
    void deliverTap(const platform::TouchEvent& event);
    void releaseInFocusMode(const platform::TouchEvent& event);
    void launchMomentum(const platform::TouchEvent& event);
    void momentumFrame();
    void stopMomentum();
    void momentumStep(double dx, double dy, std::optional<double> minimum, std::optional<double> maximum);
    std::optional<double> minBorder() const { return p_.leftBorder ? p_.leftBorder : p_.topBorder; }
    std::optional<double> maxBorder() const { return p_.rightBorder ? p_.rightBorder : p_.bottomBorder; }
    void setCapture(int id, bool on);

    Context& context_;
    VLScrollListParams p_;
    VLScrollListOrientation o_;
    std::shared_ptr<platform::Group> itemsGroup_, headerGroup_;
    std::shared_ptr<platform::Rect> overlay_;
    std::vector<Item> items_;  // in child order
    std::vector<double> xPositions_, yPositions_;
    bool lazy_ = true;
    bool sectioned_ = false;
    int lowestItemLoaded_ = 1, numItemsLoaded_ = 0, targetNumItems_ = 0;
    std::weak_ptr<platform::DisplayObject> focused_, lastFocus_;
    double screenLeft_ = 0, screenTop_ = 0, screenRight_ = 0, screenBottom_ = 0;

    // One touch state per list.
    std::optional<platform::Point> lastPoint_;
    bool dragging_ = false;
    double touchDownMs_ = 0;
    // Free-mode momentum.
    platform::ListenerId frameListener_ = 0;
    double speedX_ = 0, speedY_ = 0;
};

}  // namespace vl
