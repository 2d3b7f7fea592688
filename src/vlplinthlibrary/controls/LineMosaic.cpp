// LineMosaic: packing builders into lines, the window test, loading and unloading.
#include "vlplinthlibrary/controls/LineMosaic.h"

#include <algorithm>

#include "vlplinthlibrary/controls/ScrollPages.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/objects/VLGameObject.h"

namespace vl {

double axisValue(const platform::DisplayObject& object, ScrollAxis axis) {
    return axis == ScrollAxis::X ? object.x() : object.y();
}

void setAxisValue(platform::DisplayObject& object, ScrollAxis axis, double value) {
    if (axis == ScrollAxis::X) {
        object.setX(value);
    } else {
        object.setY(value);
    }
}

LineMosaic::LineMosaic(ScrollPages& scrollPages, LineMosaicConfig config)
    : scrollPages_(scrollPages), config_(std::move(config)) {}

double LineMosaic::contentOffset() const {
    return axisValue(const_cast<ScrollPages&>(scrollPages_).content(), config_.scrollableCoord);
}

// Rebuilds every line from builders_ in order. With room 100 and builders of 40x20, 50x30 and
// 30x10 (along x across), the first two share a line: their centres are 20 and 65, and the line is
// 30 deep with its centre at 15. The third would reach 120, so it opens a line centred at 30 + 5 =
// 35, and the total is 40.
void LineMosaic::recalculateLinesAndSize() {
    lines_.clear();
    double filled = 0, total = 0;
    for (size_t i = 0; i < builders_.size(); ++i) {
        LineMosaicBuilder& builder = *builders_[i];
        const double along = builder.sizeAlong(config_.limitedCoord);
        const double across = builder.sizeAlong(config_.scrollableCoord);
        // The test for an empty list lets the first builder open a line even when it is larger
        // than the room; an oversized builder is accepted, not dropped.
        if (lines_.empty() || filled + along > config_.maxLimitedSize) {
            filled = along;
            lines_.push_back(MosaicLine{total + across / 2, across, {}});
            total += across;
        } else {
            filled += along;
            MosaicLine& line = lines_.back();
            if (across > line.scrollSize) {
                // The line grows and keeps its start.
                const double growth = across - line.scrollSize;
                line.scrollSize = across;
                // Moving the centre by half the growth leaves the start in place. Only the last
                // line can grow, so no later line has to shift.
                line.scrollCoord += growth / 2;
                total += growth;
            }
        }
        // Lines hold raw pointers owned by builders_, so each change of that list must be followed
        // by a new layout before lines_ is read.
        lines_.back().builders.push_back(&builder);
        builder.mosaicPageIndex = static_cast<int>(i) + 1;
        builder.mosaicLineIndex = static_cast<int>(lines_.size());
        builder.limitedCoord = filled - along / 2;
    }
    totalScrollableSize_ = total;
}

// Expects builders_ to be sorted by the comparator, which gets the existing builder first and the
// new one second. For keys 10, 20, 30 and a new 25, the probes are 2, 2 and 3, and the answer is
// 3, between 20 and 30. Without a comparator the answer is the size plus one.
int LineMosaic::insertionIndex(const LineMosaicBuilder& builder) const {
    // The range loses one index per probe (not half): equal elements are met
    // in the probe order, and the new builder goes before the one it meets.
    int from = 1, to = static_cast<int>(builders_.size());
    while (from <= to) {
        const int probe = (from + to) / 2;
        const MosaicOrder order =
            config_.comparator ? config_.comparator(*builders_[probe - 1], builder) : MosaicOrder::Before;
        if (order == MosaicOrder::Equal) return probe;
        if (order == MosaicOrder::Before) {
            ++from;
        } else {
            --to;
        }
    }
    return from;
}

// Changes order and layout only; the page is built when loadVisiblePages next finds the builder in
// the window.
void LineMosaic::insertBuilder(LineMosaicBuilderPtr builder) {
    if (!builder) return;
    const int index = insertionIndex(*builder);
    builders_.insert(builders_.begin() + (index - 1), std::move(builder));
    recalculateLinesAndSize();
}

void LineMosaic::removeBuilder(int index) {
    if (index < 1 || index > static_cast<int>(builders_.size())) return;
    LineMosaicBuilderPtr builder = builders_[index - 1];
    // Must come before the erase: pages_ is keyed by the builder's address, and an entry left
    // behind would outlive its builder.
    if (pages_.count(builder.get()) != 0) unload(*builder);
    builders_.erase(builders_.begin() + (index - 1));
    recalculateLinesAndSize();
}

void LineMosaic::reloadBuilder(const LineMosaicBuilderPtr& builder) {
    // Membership is tested first because the line index stored in a builder means something only
    // while this model holds it. Outside the window nothing is rebuilt.
    if (!builder || !getBuilderIndex(builder) || !isInWindow(*builder)) return;
    if (pages_.count(builder.get()) != 0) unload(*builder);
    load(*builder);
}

void LineMosaic::reorderBuilders() {
    if (!config_.comparator) return;
    // Builders that compare Equal keep their present order because the sort is stable.
    std::stable_sort(builders_.begin(), builders_.end(), [this](const auto& a, const auto& b) {
        return config_.comparator(*a, *b) == MosaicOrder::Before;
    });
    recalculateLinesAndSize();
}

// A builder that was never laid out has line index 0 and is answered false before lineOf could
// index with it. Edges count as inside: a line centred at 150 with size 100 at offset -200 spans
// -100 to 0, and is still visible when the near edge is 0.
bool LineMosaic::isInWindow(const LineMosaicBuilder& builder) const {
    if (builder.mosaicLineIndex < 1 || builder.mosaicLineIndex > static_cast<int>(lines_.size())) return false;
    const MosaicLine& line = lineOf(builder);
    const double centre = line.scrollCoord + contentOffset();
    const double low = centre - line.scrollSize / 2, high = centre + line.scrollSize / 2;
    return high >= config_.minScrollableSize && low <= config_.maxScrollableSize;
}

void LineMosaic::load(LineMosaicBuilder& builder) {
    if (!builder.build) return;
    ScrollPage page = builder.build(builder);
    // A build without a view leaves no entry in pages_, so the next loadVisiblePages tries that
    // builder again.
    if (!page.view) return;
    pages_[&builder] = page;
    scrollPages_.content().insert(page.view);
    setAxisValue(*page.view, config_.limitedCoord, builder.limitedCoord);
    setAxisValue(*page.view, config_.scrollableCoord, lineOf(builder).scrollCoord);
    if (page.gameObject) scrollPages_.gameObject().insert(page.gameObject);
}

void LineMosaic::unload(LineMosaicBuilder& builder) {
    auto found = pages_.find(&builder);
    if (found == pages_.end()) return;
    // The copy keeps the view and game object alive after the entry is erased, so the builder
    // already counts as unloaded while they are taken down.
    ScrollPage page = found->second;
    pages_.erase(found);
    if (page.gameObject) {
        if (page.gameObject->parent()) page.gameObject->removeSelf();
        page.gameObject->stop();
    }
    page.view->removeSelf();
}

// Answers only the builders whose page was made by this call, not those already loaded.
std::vector<LineMosaicBuilderPtr> LineMosaic::loadVisiblePages() {
    // By index, without a copy: this runs on every frame the content moves.
    std::vector<LineMosaicBuilderPtr> loaded;
    for (size_t i = 0; i < builders_.size(); ++i) {
        LineMosaicBuilderPtr builder = builders_[i];
        if (pages_.count(builder.get()) == 0 && isInWindow(*builder)) {
            load(*builder);
            if (pages_.count(builder.get()) != 0) loaded.push_back(std::move(builder));
        }
    }
    return loaded;
}

void LineMosaic::unloadInvisiblePages() {
    for (size_t i = 0; i < builders_.size(); ++i) {
        LineMosaicBuilder& builder = *builders_[i];
        if (pages_.count(&builder) != 0 && !isInWindow(builder)) unload(builder);
    }
}

const ScrollPage* LineMosaic::page(const LineMosaicBuilder& builder) const {
    auto found = pages_.find(&builder);
    return found == pages_.end() ? nullptr : &found->second;
}

// The builder must have been laid out, because lineOf does not check the index.
MosaicTarget LineMosaic::getTargetPositionForBuilder(const LineMosaicBuilder& builder) const {
    return MosaicTarget{builder.limitedCoord, lineOf(builder).scrollCoord};
}

// Each line owns its start but not its end, so a shared border belongs to the later line: with
// lines spanning 0 to 30 and 30 to 40, offset -30 finds the second. The answer is the first
// builder of that line.
std::optional<int> LineMosaic::getBuilderIndexForPosition(double offset) const {
    const double p = -offset;
    for (const MosaicLine& line : lines_) {
        if (p >= line.scrollCoord - line.scrollSize / 2 && p < line.scrollCoord + line.scrollSize / 2) {
            return line.builders.front()->mosaicPageIndex;
        }
    }
    return std::nullopt;
}

// A positive offset, before the start, answers 1; one past the end answers the first builder of
// the last line. Only a missing offset or an empty layout gives no index.
std::optional<int> LineMosaic::getBuilderIndexForPositionClamped(std::optional<double> offset) const {
    if (!offset || lines_.empty()) return std::nullopt;
    if (-*offset < 0) return 1;
    if (auto index = getBuilderIndexForPosition(*offset)) return index;
    return lines_.back().builders.front()->mosaicPageIndex;
}

// The search is a shortcut confirmed by identity. It can meet another builder that compares Equal,
// and without a comparator it points past the end, so the linear scan then decides.
std::optional<int> LineMosaic::getBuilderIndex(const LineMosaicBuilderPtr& builder) const {
    if (!builder) return std::nullopt;
    const int index = insertionIndex(*builder);
    if (index >= 1 && index <= static_cast<int>(builders_.size()) && builders_[index - 1] == builder) return index;
    for (size_t i = 0; i < builders_.size(); ++i) {
        if (builders_[i] == builder) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// The position is not checked for identity, so it may be that of another builder or one past the
// end.
int LineMosaic::indexOfBuilder(const LineMosaicBuilderPtr& builder) const {
    scrollPages_.context().get<VLLogger>().printLine(
        "WARNING :: LineMosaic :: indexOfBuilder :: This function is deprecated. Use getBuilderIndex instead");
    return builder ? insertionIndex(*builder) : static_cast<int>(builders_.size()) + 1;
}

}  // namespace vl
