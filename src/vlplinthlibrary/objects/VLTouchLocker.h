// VLTouchLocker: makes a display group, or the whole screen, deaf to touches
// for a while by laying over it an invisible, hit-testable rectangle that
// swallows every touch and tap landing on it. A group holds at most one lock
// laid by this module (its `touchLock`); locking again replaces it.
//
// Geometry: for a base area w x h with top-left corner (left, top) and a
// margin m, the rectangle spans from (R(left) - m, R(top) - m) to m units
// beyond the base area's right and bottom edges, where R(v) = floor(v + 0.50001).
// The whole-screen lock uses the visible screen (in content units) as
// coordinates of the group, so it covers the screen exactly for a group at
// the origin without scale, as contents and content stacks are.
//
// A context service: `context.get<VLTouchLocker>()`.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"

namespace vl {

class Context;

// The visible screen in content units (the display's letterboxed area; 480
// by 320 from the origin when the context has no display).
platform::Bounds visibleScreen(const Context& context);

class VLTouchLocker {
public:
    explicit VLTouchLocker(Context& context) : context_(context) {}

    // Corner rule R.
    static double roundCorner(double value);

    // The locking rectangle for a base area; inserted nowhere.
    static std::shared_ptr<platform::Rect> newLocker(double margin, double baseWidth, double baseHeight,
                                                     double left = 0, double top = 0);
    // Over the visible screen / over the group's own content; inserted nowhere,
    // the group's touchLock left alone.
    std::shared_ptr<platform::Rect> newGlobalLocker(double margin = 0) const;
    static std::shared_ptr<platform::Rect> newLocalLocker(platform::Group& group, double margin = 0);

    // Removes the group's lock, then lays a new one as its topmost child.
    void lockGlobalTouch(platform::Group& group, double margin = 0);
    void lockLocalTouch(platform::Group& group, double margin = 0);
    // Removes the group's lock; nothing when it has none.
    void unlockTouch(platform::Group& group);
    // The group's current lock, or null.
    std::shared_ptr<platform::Rect> touchLock(const platform::Group& group) const;

private:
    void lay(platform::Group& group, std::shared_ptr<platform::Rect> rect);
    void prune();

    Context& context_;
    // Weak on both sides: a lock never keeps its group alive.
    std::vector<std::pair<std::weak_ptr<platform::DisplayObject>, std::weak_ptr<platform::Rect>>> locks_;
};

}  // namespace vl
