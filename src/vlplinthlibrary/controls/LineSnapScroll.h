// LineSnapScroll: one item per swipe. The content follows the finger; on
// release it moves to the focused item, which a swipe longer than 50 units
// moves by one (toward larger coordinates: the previous item). No momentum.
// With elastic ends a drag past either end gives as 2 * sqrt(d). While a snap
// runs, a touch lock over the scroll area swallows touches.
#pragma once

#include <memory>
#include <optional>

#include "vlplinthlibrary/controls/ScrollControllerBase.h"

namespace vl {

class LineSnapScroll : public ScrollControllerBase {
public:
    static std::shared_ptr<LineSnapScroll> create(ScrollPages& container, ScrollControllerConfig config);

    // Clamped into the list; the snap runs at the first frame without a drag or a move.
    void focusOnItem(int index);
    int focusedIndex() const { return focusedIndex_; }
    void snap();
    void setScrollEnabled(bool enabled) { isScrollEnabled_ = enabled; }
    bool needsSnap() const { return needsSnap_; }
    platform::Group& touchGroup() const { return *touchGroup_; }

    struct Private {};
    LineSnapScroll(Private, ScrollPages& container, ScrollControllerConfig config);

protected:
    void onStart() override;
    void onStop() override;
    void step() override;
    bool onAreaTouch(const platform::TouchEvent& event) override;
    void moveEnded(bool completed, double target) override;

private:
    void endDrag(int id);
    double bound(double target);
    void endSnap();

    std::shared_ptr<platform::Group> touchGroup_;
    bool isScrollEnabled_ = true;
    bool needsSnap_ = false;
    bool listening_ = false;  // the touch area takes touches (not during a snap)
    std::optional<bool> outOfBorders_;
};

}  // namespace vl
