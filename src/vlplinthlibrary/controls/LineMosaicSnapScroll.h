// LineMosaicSnapScroll: scrolling with a focus. The content is dragged and
// glides as in LineMosaicScroll, but its ends give elastically (a drag d past
// an end shows 2 * sqrt(d)), and once the content is at rest the line at the
// container's origin is brought exactly there (a snap, eased in and out over
// 0.5 ms per unit, 200 to 800 ms), which makes its first builder the focused
// item. The leading and trailing focus offsets keep that many builders at
// each end from ever taking the focus; they must be equal.
#pragma once

#include <memory>

#include "vlplinthlibrary/controls/LineMosaicScroll.h"

namespace vl {

class LineMosaicSnapScroll : public LineMosaicScroll {
public:
    static std::shared_ptr<LineMosaicSnapScroll> create(ScrollPages& container, ScrollControllerConfig config);

    int getFocusedIndex() const { return focusedIndex_; }
    // Clamped into the list; ignored while a snap runs.
    void focusOnItem(int index);
    bool isSnapping() const { return snappingContent_; }

    LineMosaicSnapScroll(Private, ScrollPages& container, ScrollControllerConfig config);

protected:
    double focusPosition(const LineMosaicBuilder& builder) const override;
    bool snapRunning() const override { return snappingContent_; }
    double bound(double target) override;
    void atRest() override { snap(std::nullopt); }
    void objectTouchBegan() override {}

private:
    void snap(std::optional<int> index);
    double sizeOfBuilders(int first, int count) const;

    bool snappingContent_ = false;
};

}  // namespace vl
