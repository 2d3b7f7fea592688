// VLSwipe: swipe detection on any display object (module "VLSwipe"). A
// touch swipes when, while moving, it travels farther than a limit from
// where it began, or when it is released fast enough (its average speed over
// the whole touch); the object then gets the event "swipe" on its own event
// list with "direction" "left", "right", "up" or "down". After a swipe the
// rest of that touch is ignored until the next touch-down. The listener never
// consumes touches. Distances are content units, times milliseconds.
#pragma once

#include <limits>
#include <map>
#include <memory>

#include "platform/Events.h"
#include "platform/display/DisplayObject.h"

namespace vl {

class Context;

struct VLSwipeParams {
    double speedSensitivity = 100;  // least release speed along an axis, units per second
    double xLimit = std::numeric_limits<double>::infinity();
    double yLimit = std::numeric_limits<double>::infinity();
};

class VLSwipe {
public:
    explicit VLSwipe(Context& context) : context_(context) {}
    ~VLSwipe();

    // Does nothing when the object already has a swipe listener.
    void addSwipeEventListener(const std::shared_ptr<platform::DisplayObject>& object, VLSwipeParams params = {});
    void removeSwipeEventListener(platform::DisplayObject& object);
    bool hasSwipeEventListener(const platform::DisplayObject& object) const { return records_.count(&object) != 0; }

private:
    struct Record {
        std::weak_ptr<platform::DisplayObject> object;
        VLSwipeParams params;
        platform::ListenerId touchListener = 0, finalizeListener = 0;
        bool ended = false;  // a swipe happened: ignore until the next touch-down
        std::optional<double> startMs;
    };
    void onTouch(platform::DisplayObject& object, const platform::TouchEvent& event);
    void swipe(platform::DisplayObject& object, Record& record, const platform::TouchEvent& event, const char* direction);
    void capture(platform::DisplayObject& object, int id, bool on);

    Context& context_;
    std::map<const platform::DisplayObject*, Record> records_;
};

}  // namespace vl
