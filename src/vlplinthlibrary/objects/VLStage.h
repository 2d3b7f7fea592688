// VLStage: streams a world larger than the screen through a display group.
// It keeps a buffer of item parameters (items not built yet), builds an item
// when its trigger rectangle reaches a frame around the visible area, and
// removes items that have left a wider frame. Whoever moves the group calls
// update(). Every insertion and removal is announced as a "stage" event.
// The tiled grid and the game's obstacle stages derive from it and override
// update(), addItem() and removeItem().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Geometry.h"

namespace platform {
class DisplayObject;
class Group;
class Runtime;
}  // namespace platform

namespace vl {

class Context;
class VLStage;
struct ScreenGeometry;

// The screen geometry of this moment: the context's VLScreenDimensions when
// installed, else the default landscape content area.
ScreenGeometry currentScreenGeometry(Context& context);

// One buffer entry: the description of an item that does not exist yet.
struct VLStageItemParams {
    std::function<std::shared_ptr<platform::DisplayObject>(VLStageItemParams&)> newItem;
    // Centre and size of the trigger rectangle, in the stage group's coordinates.
    double triggerX = 0, triggerY = 0;
    double triggerWidth = 0, triggerHeight = 0;
    std::optional<long> triggerTick;   // ticks to wait once first found in the insert frame
    std::optional<long> startingTick;  // written by the stage
    bool isRemovable = false;
    nlohmann::json extra = nlohmann::json::object();  // the builder's own keys
};
using VLStageParamsHandle = std::shared_ptr<VLStageItemParams>;

// An item on the stage: a display object, or a placeholder rectangle (in the
// group's coordinates) for builders that show nothing.
struct VLStageItem {
    std::shared_ptr<platform::DisplayObject> object;
    std::optional<platform::Bounds> placeholder;
    VLStageParamsHandle params;
    bool leaving = false;  // set while it is being taken off the stage
};
using VLStageItemHandle = std::shared_ptr<VLStageItem>;

struct VLStageEvent {
    VLStage& target;
    std::string_view phase;  // "lowBuffer", "add", "remove", "didRemove"
    const VLStageItemHandle* item;  // null for "lowBuffer"
};
using VLStageListener = std::function<void(const VLStageEvent&)>;

// Frames in content coordinates (y down).
struct VLStageFrame {
    double left = 0, right = 0, top = 0, bottom = 0;
};

struct VLStageConfiguration {
    bool shouldAddItemOnUpdate = true;
    size_t minimumBufferSize = 0;
    size_t maximumBufferSize = 20;  // for subclasses
    // Insert frame; absent: the screen edges (when the module was first used) plus 30.
    std::optional<double> stageOffsetLeft, stageOffsetRight, stageOffsetTop, stageOffsetBottom;
    // Remove frame; absent: each side falls back to the insert frame's.
    std::optional<double> stageExitOffsetLeft, stageExitOffsetRight, stageExitOffsetTop, stageExitOffsetBottom;
    // Called when the buffer runs low (after the "lowBuffer" event).
    std::function<void(VLStage&)> addNewItemParamsToBuffer;
};

// Every stage's events also reach these listeners (the global "stage" event);
// one hub per library context.
class VLStageEvents {
public:
    explicit VLStageEvents(Context&) {}
    VLStageEvents() = default;
    size_t addListener(VLStageListener listener);
    void removeListener(size_t id);
    void dispatch(const VLStageEvent& event);

private:
    struct Entry {
        size_t id;
        std::shared_ptr<VLStageListener> listener;
        bool removed = false;
    };
    std::vector<Entry> listeners_;
    size_t nextId_ = 1;
    int depth_ = 0;  // deliveries in progress
};

class VLStage {
public:
    struct Params {
        std::shared_ptr<platform::Group> group;
        VLStageConfiguration configuration;
    };

    // The stage reads the screen geometry once per context for its default
    // frame, and sends its events through the context's VLStageEvents.
    VLStage(Context& context, Params params);
    virtual ~VLStage() = default;
    // Fixes the default frame from the screen geometry now (loading the
    // module does it); otherwise the first stage made fixes it.
    static void fixDefaultOffsets(Context& context);
    VLStage(const VLStage&) = delete;
    VLStage& operator=(const VLStage&) = delete;

    void init() { update(); }
    // The streaming step; without a tick the counter grows by one.
    virtual void update(std::optional<long> tick = std::nullopt);
    void finish();
    void setConfiguration(const VLStageConfiguration& configuration);
    VLStageConfiguration& configuration() { return configuration_; }

    // --- buffer (newest first; positions count from 1) ---
    void clearBuffer() { buffer_.clear(); }
    void updateBuffer();
    void addParamsToBuffer(VLStageParamsHandle params);
    void removeParamsFromBuffer(size_t position);
    void removeParamsFromBuffer(const VLStageParamsHandle& params);
    const std::vector<VLStageParamsHandle>& itemParamsBuffer() const { return buffer_; }
    size_t bufferSize() const { return buffer_.size(); }

    // --- items ---
    VLStageItemHandle firstItem() const;  // oldest
    VLStageItemHandle lastItem() const;   // newest
    const std::vector<VLStageItemHandle>& items() const { return items_; }  // newest first
    virtual VLStageItemHandle addItem(VLStageItemParams& params);
    VLStageItemHandle addItemToStage(const VLStageParamsHandle& params);
    VLStageItemHandle addItemFromBuffer(const VLStageParamsHandle& params);
    virtual void removeItem(const VLStageItemHandle& item);
    void removeItemFromStage(const VLStageItemHandle& item);
    void removeItemsFromStage(std::vector<VLStageItemHandle> list);
    void removeAllItemsFromStage();
    void removeItemOnUpdate(const VLStageItemHandle& item) { itemsToRemove_.push_back(item); }

    // --- frames and tests ---
    VLStageFrame getInsertFrameAbsolute() const;
    VLStageFrame getRemoveFrameAbsolute() const;
    VLStageFrame getInsertFrame() const;  // in the group's coordinates
    VLStageFrame getRemoveFrame() const;
    platform::Point getStageOffset() const;
    VLStageFrame getItemParamsRect(const VLStageItemParams& params) const;
    bool rectIsInFrame(const VLStageFrame& rect) const;
    bool rectIsOutOfFrame(const VLStageFrame& rect) const;
    virtual bool shouldInsertItemWithParams(VLStageItemParams& params);
    bool shouldRemoveItemParams(const VLStageItemParams& params) const;
    bool shouldRemoveItem(const VLStageItem& item) const;

    // --- events: this stage's own listeners, then the context's hub ---
    size_t addListener(VLStageListener listener);
    void removeListener(size_t id);

    std::function<void(VLStage&)> onFinish;
    const std::shared_ptr<platform::Group>& group() const { return group_; }
    long tick() const { return tick_; }
    Context& context() const { return context_; }

protected:
    void dispatchStageEvent(std::string_view phase, const VLStageItemHandle* item);
    VLStageFrame toGroupFrame(const VLStageFrame& frame) const;
    // The content bounds of an item's object for the removal test; a stage
    // that already measured its items in this update may answer from that.
    virtual platform::Bounds itemContentBounds(const VLStageItem& item) const;
    // While a streaming step only reads the display, the group's transform
    // to content coordinates is worked out once. The hold lasts until the
    // first event, build or removal (whose listeners and builders may move
    // anything); holdGroupTransform() answers whether this call began it,
    // and that caller ends it.
    bool holdGroupTransform();
    void endGroupTransformHold();

private:
    Context& context_;
    std::shared_ptr<platform::Group> group_;
    VLStageConfiguration configuration_;
    VLStageFrame defaultFrame_;
    // Newest first, as callers see them; lists are short (tens of entries).
    std::vector<VLStageItemHandle> items_;
    std::vector<VLStageItemHandle> itemsToRemove_;  // in queuing order
    std::vector<VLStageParamsHandle> buffer_;
    VLStageEvents ownListeners_;
    long tick_ = 0;
    struct UpdateScratch {
        std::vector<VLStageItemHandle> items;
        std::vector<VLStageParamsHandle> params;
    };
    UpdateScratch scratch_;
    bool updating_ = false;
    platform::Matrix groupToContent() const;
    bool holdingGroupTransform_ = false;
    mutable std::optional<platform::Matrix> heldGroupTransform_;
};

}  // namespace vl
