// LineMosaicScroll: free scrolling of scroll pages. The finger drags the
// content; a release lets it glide on, its velocity (content units per
// frame) decaying by 0.92 each frame until it is 1.6 or less; the ends are
// hard: the content's far end stops at the far end of the scroll area, and
// content shorter than the area does not move. LineMosaicSnapScroll builds on
// it with elastic ends, a focus and snapping.
#pragma once

#include <memory>
#include <optional>

#include "vlplinthlibrary/controls/ScrollControllerBase.h"

namespace vl {

class LineMosaicScroll : public ScrollControllerBase {
public:
    static std::shared_ptr<LineMosaicScroll> create(ScrollPages& container, ScrollControllerConfig config);

    double getScrollPosition() const { return -contentOffset(); }
    // Stops all motion at a scroll position (applied at the start when not started).
    void setScrollPosition(double position);
    double velocity() const { return vel_; }

    struct Private {};
    LineMosaicScroll(Private, ScrollPages& container, ScrollControllerConfig config);

protected:
    void onStart() override;
    void onStop() override;
    void step() override;
    bool onAreaTouch(const platform::TouchEvent& event) override;
    void moveEnded(bool completed, double target) override;
    void objectTouchBegan() override { setScrollPosition(getScrollPosition()); }

    // What the snapping controller changes.
    virtual bool snapRunning() const { return false; }
    // Bounds the target; answers the offset to apply.
    virtual double bound(double target);
    virtual void atRest() {}

    double vel_ = 0;
    double oldPos_ = 0;
    bool firstUpdate_ = false;
};

}  // namespace vl
