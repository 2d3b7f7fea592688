// VLTableView: rows, recycling, touch, highlight, momentum and bounce.
#include "vlplinthlibrary/controls/VLTableView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Fonts.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

// Scrolls a long list with few row widgets. entries_ gives each data row and category header a
// fixed y once, and rows_ holds just enough widgets to cover the view, in entry order; recycle()
// moves them from one end to the other as listItems_ shifts. A finger moves listItems_ through
// dragBy while sampleSpeed measures it; on release momentumFrame carries the speed on, slows it
// and calls bounceTo past an end. Header bands lie outside listItems_ and are placed from its y.
// Entry numbers count from 1, and 0 means none.
constexpr double kTapTravel = 10;         // a release nearer its start than this is a tap
constexpr double kHighlightDelayMs = 100;  // a press shows its highlight after this
// Applied once per frame whatever the frame's length. Speeds are units per millisecond: from 1, it
// takes 44 frames to fall below kStopSpeed, as 0.9 to the 44th is about 0.0097.
constexpr double kFriction = 0.9;          // per frame
constexpr double kStopSpeed = 0.01;
constexpr double kBounceMs = 400;
constexpr double kScrollToSpeed = 100;

std::shared_ptr<platform::DisplayObject> defaultContent(Context& context, const nlohmann::json& data) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) return nullptr;
    platform::TextParams text;
    // A string is taken as it is, because dump() would put quotes round it; other values show as
    // JSON text.
    text.text = data.is_string() ? data.get<std::string>() : data.dump();
    text.font = platform::Fonts::kSystemFontBold;
    text.fontSize = 16;
    auto label = display->newText(nullptr, text);
    label->setPosition(std::floor(label->width() / 2) + 20, 24);
    return label;
}

}  // namespace

void VLTableRow::showPressed(bool pressed) {
    if (normalImage) normalImage->setVisible(!pressed);
    if (pressedImage) pressedImage->setVisible(pressed);
}

std::shared_ptr<VLTableView> VLTableView::newList(Context& context, VLTableViewParams params) {
    auto list = std::make_shared<VLTableView>(Private{}, context, std::move(params));
    // build() makes rows, and those call shared_from_this(), so the list must already be owned by
    // a shared_ptr.
    list->build();
    return list;
}

VLTableView::VLTableView(Private, Context& context, VLTableViewParams params)
    : context_(context), p_(std::move(params)) {
    // From here on a callback is set, which is why render() calls it without a test.
    if (!p_.callback) p_.callback = [&context](const nlohmann::json& data) { return defaultContent(context, data); };
}

bool VLTableView::in_table(const nlohmann::json& value, const std::vector<nlohmann::json>& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

VLTableView::~VLTableView() {
    stopFrame(headerFrame_);
    stopFrame(momentumFrame_);
    stopFrame(samplingFrame_);
    stopFrame(highlightFrame_);
    // The bounce runs in Tweens, outside this object, so it has to be cancelled through its
    // handle.
    if (bounce_) {
        if (auto* tweens = context_.find<platform::Tweens>()) tweens->cancel(bounce_);
    }
}

void VLTableView::build() {
    const double visibleHeight = context_.get<VLScreenDimensions>().contentHeight();
    setY(p_.top);
    listItems_ = platform::Group::create();
    insert(listItems_);
    viewSize_ = visibleHeight - p_.top - p_.bottom;
    buildEntries();
    const int dataCount = static_cast<int>(p_.data.size());
    // Two rows more than fill the view, so that one can be partly scrolled off while another waits
    // past the edge. A view of 400 with rows of 60 gives 7 + 2 = 9, or fewer if there is less
    // data.
    numRender_ = std::min(static_cast<int>(std::ceil(viewSize_ / p_.rowSize)) + 2, dataCount);
    for (int number = firstData_, made = 0; number != 0 && made < numRender_; number = nextDataEntry(number), ++made) {
        auto row = newListItem(number);
        row->setPosition(entry(number).xInit, entry(number).yInit);
        listItems_->insert(row);
        rows_.push_back(row);
    }
    buildHeaders();
}

void VLTableView::buildEntries() {
    auto append = [&](nlohmann::json data, const char* type, double height) {
        // Each entry starts where the one before it ends: plain rows of 40 lie at 0, 40 and 80.
        // These positions are relative to listItems_ and do not change while scrolling.
        const double y = entries_.empty() ? 0 : entries_.back().yInit + entries_.back().height;
        entries_.push_back({std::move(data), type, 0, y, height});
    };
    if (p_.cat.empty()) {
        for (const auto& row : p_.data) append(row, "data", p_.rowSize);
    } else {
        auto categoryOf = [&](const nlohmann::json& row) {
            // Rows without the category key share a null category, whose band gets an empty label.
            return row.is_object() && row.contains(p_.cat) ? row[p_.cat] : nlohmann::json();
        };
        // The given order comes first and unlisted categories follow as they appear: order B with
        // rows in A, B and C gives B, A, C. A listed category gets its header even when no row
        // belongs to it.
        std::vector<nlohmann::json> categories = p_.order;
        for (const auto& row : p_.data) {
            const nlohmann::json category = categoryOf(row);
            if (std::find(categories.begin(), categories.end(), category) == categories.end()) categories.push_back(category);
        }
        for (const auto& category : categories) {
            append(category, "header", kHeaderHeight);
            // One pass over the data per category keeps the rows of a category in their original
            // order.
            for (const auto& row : p_.data) {
                if (categoryOf(row) == category) append(row, "data", p_.rowSize);
            }
        }
    }
    // These are entry numbers, not data positions: when a header comes first, firstData_ is at
    // least 2. Both stay 0 when there is no data.
    for (int number = 1; number <= static_cast<int>(entries_.size()); ++number) {
        if (entry(number).isHeader()) continue;
        if (firstData_ == 0) firstData_ = number;
        lastData_ = number;
    }
}

int VLTableView::nextDataEntry(int number) const {
    for (int next = number + 1; next <= static_cast<int>(entries_.size()); ++next) {
        if (!entry(next).isHeader()) return next;
    }
    return 0;
}

int VLTableView::previousDataEntry(int number) const {
    for (int previous = number - 1; previous >= 1; --previous) {
        if (!entry(previous).isHeader()) return previous;
    }
    return 0;
}

// --- category headers ------------------------------------------------------------------

void VLTableView::buildHeaders() {
    auto* display = context_.find<platform::Display>();
    // The bands are as wide as the rows (the screen's width when there are none).
    platform::Bounds rowBounds{0, 0, context_.get<VLScreenDimensions>().geometry().screenWidth, 0};
    if (!rows_.empty()) rowBounds = rows_.front()->localBounds();
    // At least one unit, so that a band gets a positive width even when the rows have no content.
    const double width = std::max(rowBounds.width(), 1.0);
    for (const auto& item : entries_) {
        if (!item.isHeader()) continue;
        auto header = std::make_shared<VLTableHeader>();
        header->category = item.objectData, header->yInit = item.yInit, header->height = item.height;
        // Without a colour of its own a band is dark, so the rows passing under it stay hidden.
        auto band = platform::Rect::create(width, item.height);
        band->setAnchor(0, 0);
        band->setX(rowBounds.xMin);
        band->setFillColor(p_.categoryBackground.value_or(platform::Color{0.15f, 0.15f, 0.2f, 1}));
        header->insert(band);
        if (display != nullptr) {
            platform::TextParams text;
            text.text = item.objectData.is_string() ? item.objectData.get<std::string>()
                                                    : (item.objectData.is_null() ? std::string() : item.objectData.dump());
            text.font = platform::Fonts::kSystemFontBold;
            text.fontSize = 14;
            auto label = display->newText(header.get(), text);
            label->setAnchor(0, 0.5);
            label->setPosition(rowBounds.xMin + 10, item.height / 2);
        }
        insert(header);  // above the rows
        headers_.push_back(header);
    }
    if (headers_.empty()) return;
    placeHeaders();
    startFrame(headerFrame_, &VLTableView::headerStep);
}

void VLTableView::placeHeaders() {
    const double offset = listItems_->y();
    // From the last header up: each sticks to the top edge once scrolled past,
    // but never below the top of the header after it.
    double limit = std::numeric_limits<double>::infinity();
    for (auto header = headers_.rbegin(); header != headers_.rend(); ++header) {
        // Take bands 30 high at 0 and 200 with the list at -190. The second lies at 10; the first
        // would stick at 0 but is held to 10 - 30 = -20, so the second pushes it out.
        const double y = std::min(std::max((*header)->yInit + offset, 0.0), limit - (*header)->height);
        (*header)->setY(y);
        limit = y;
    }
}

std::shared_ptr<VLTableRow> VLTableView::newListItem(int entry) {
    auto row = std::make_shared<VLTableRow>();
    row->setAnchorChildren(false);
    auto* display = context_.find<platform::Display>();
    auto background = [&](const std::string& file) -> std::shared_ptr<platform::DisplayObject> {
        if (file.empty() || display == nullptr) return nullptr;
        auto image = display->newImageRect(row.get(), file, p_.bgWidth, p_.bgHeight);
        image->setAnchor(0, 0.5);
        image->setPosition(p_.offsetX, 0);
        return image;
    };
    row->normalImage = background(p_.defaultImage);
    row->pressedImage = background(p_.overImage);
    row->showPressed(false);
    // Rendered after the images, so the content lies over them, and before the bounds are measured
    // for the background below.
    render(*row, entry);
    std::weak_ptr<VLTableView> weakList = std::static_pointer_cast<VLTableView>(shared_from_this());
    std::weak_ptr<VLTableRow> weakRow = row;
    // The pointers are weak so that the listener owns neither the list nor the row that carries
    // it. Once locked, both stay alive until onRowTouch returns, even if a callback drops the
    // rows.
    row->addTouchListener([weakList, weakRow](const platform::TouchEvent& event) {
        auto list = weakList.lock();
        auto touched = weakRow.lock();
        return list && touched ? list->onRowTouch(*touched, event) : false;
    });
    if (p_.backgroundColor) {
        // Measured once from the images and the first content; later renders leave the
        // background's width as it is.
        const platform::Bounds bounds = row->localBounds();
        auto rect = platform::Rect::create(std::max(bounds.width(), 1.0), p_.rowSize);
        rect->setFillColor(*p_.backgroundColor);
        rect->setAnchor(0.5, 0);
        rect->setPosition((bounds.xMin + bounds.xMax) / 2, 0);
        row->insert(1, rect);  // behind everything
    }
    return row;
}

// Gives the widget another entry's content, while its images and touch listener stay. The caller
// must set y as well, because the row is not moved here. A null from the callback leaves the row
// blank.
void VLTableView::render(VLTableRow& row, int number) {
    if (row.content) row.remove(row.content.get());
    row.content = p_.callback(entry(number).objectData);
    if (row.content) row.insert(row.content);
    row.id = number;
}

void VLTableView::recycle() {
    if (rows_.size() < 2) return;  // nothing to take from one end for the other
    // The view's lower edge in listItems_ coordinates: with a view of 400 and the list at -100, it
    // is 500.
    const double bottomEdge = viewSize_ - listItems_->y();
    auto bottomOf = [&](const VLTableRow& row) { return row.y() + entry(row.id).height; };
    auto secondToLast = [&]() -> const VLTableRow& { return *rows_[rows_.size() - 2]; };
    // Testing the second-to-last row refills while the last one still reaches below the edge,
    // before a gap can show.
    if (bottomOf(secondToLast()) < bottomEdge) {
        // Loops because one fast frame can pass several rows. Stopping at lastData_ also ensures
        // that nextDataEntry finds an entry and does not return 0.
        while (bottomOf(secondToLast()) < bottomEdge && rows_.back()->id != lastData_) {
            std::shared_ptr<VLTableRow> row = rows_.front();
            const int next = nextDataEntry(rows_.back()->id);
            render(*row, next);
            // The local shared_ptr keeps the row alive while it changes ends. rows_ must stay in
            // entry order, since its front and back are read as the top and bottom rows.
            rows_.erase(rows_.begin());
            rows_.push_back(row);
            row->setY(entry(next).yInit);
        }
    } else if (rows_.front()->y() > -listItems_->y()) {
        // The mirror case: the top row has moved below the view's upper edge, so the bottom row is
        // reused for the entry before it.
        while (rows_.front()->y() > -listItems_->y() && rows_.front()->id != firstData_) {
            std::shared_ptr<VLTableRow> row = rows_.back();
            const int previous = previousDataEntry(rows_.front()->id);
            render(*row, previous);
            rows_.pop_back();
            rows_.insert(rows_.begin(), row);
            row->setY(entry(previous).yInit);
        }
    }
}

void VLTableView::focus(VLTableRow& row, bool on) {
    // onRowTouch ignores moves and releases on a row without this flag, such as a touch that began
    // elsewhere.
    row.isFocus = on;
    if (auto* display = context_.find<platform::Display>()) {
        display->touch().setFocus(on ? row.shared_from_this() : nullptr);
    }
}

void VLTableView::startFrame(platform::ListenerId& id, void (VLTableView::*step)(double)) {
    // A nonzero id means the step is already running, so starting it again does not add a second
    // listener.
    if (id != 0) return;
    // Held weakly, so that a running frame step does not keep the list alive.
    std::weak_ptr<VLTableView> weak = std::static_pointer_cast<VLTableView>(shared_from_this());
    id = context_.runtime().addEnterFrameListener([weak, step](const platform::FrameInfo& frame) {
        if (auto self = weak.lock()) ((*self).*step)(frame.timeMs);
    });
}

void VLTableView::stopFrame(platform::ListenerId& id) {
    if (id != 0) context_.runtime().removeEnterFrameListener(id);
    // The id is passed by reference and cleared, so stopping twice does nothing and a later start
    // works again.
    id = 0;
}

bool VLTableView::onRowTouch(VLTableRow& row, const platform::TouchEvent& event) {
    auto* tweens = context_.find<platform::Tweens>();
    switch (event.phase) {
        case platform::TouchPhase::Began:
            focus(row, true);
            startY_ = previousY_ = event.y;
            speed_ = 0;
            // A finger on the list takes over from a running bounce or momentum, which would
            // otherwise go on moving the list under it.
            if (bounce_ && tweens) tweens->cancel(bounce_);
            bounce_ = nullptr;
            stopFrame(momentumFrame_);
            lastSampleTime_ = event.time;
            // Forgets the position from the previous touch; the first sample then just records
            // where the list is and gives no speed.
            sampleY_.reset();
            startFrame(samplingFrame_, &VLTableView::sampleSpeed);
            if (row.pressedImage) {
                candidate_ = std::static_pointer_cast<VLTableRow>(row.shared_from_this());
                pressTime_ = event.time;
                startFrame(highlightFrame_, &VLTableView::highlightFrame);
            }
            return true;
        case platform::TouchPhase::Moved:
            if (!row.isFocus) return true;
            // A move before the delay is over drops the waiting highlight, so scrolling does not
            // flash the row.
            stopFrame(highlightFrame_);
            if (row.pressedImage && !selectTaps_) row.showPressed(false);
            dragBy(event.y - previousY_);
            previousY_ = event.y;
            return true;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled: {
            if (!row.isFocus) return true;
            // Sampling and momentum both write speed_, so the sampler must stop before momentum
            // takes it over.
            stopFrame(samplingFrame_);
            // Started even at speed 0, because the momentum step is also what finds a list pulled
            // past its end and bounces it back.
            startMomentum(event.time);
            bool result = true;
            // Travel is the net vertical distance from the start: pressed at 200, a release at 207
            // is a tap and one at 212 is not.
            if (row.contentBounds().contains(event.x, event.y) && std::abs(event.y - startY_) < kTapTravel) {
                auto last = lastHighlighted_.lock();
                // A quick tap ends before the delay has moved the highlight, so it moves here. It
                // is taken off again below unless selectTaps_ is set.
                if (last && last.get() != &row) {
                    row.showPressed(true);
                    last->showPressed(false);
                    lastHighlighted_ = std::static_pointer_cast<VLTableRow>(row.shared_from_this());
                }
                // The callback's result becomes the answer to the touch event. It runs while the
                // row still has the focus.
                if (p_.onRelease) result = p_.onRelease(event, row);
            }
            if (row.pressedImage && !selectTaps_) row.showPressed(false);
            stopFrame(highlightFrame_);
            focus(row, false);
            return result;
        }
    }
    return true;
}

void VLTableView::dragBy(double step) {
    const double y = listItems_->y();
    const bool pastTop = !rows_.empty() && rows_.front()->id == firstData_ && y > p_.top;
    const bool pastEnd = !rows_.empty() && rows_.back()->id == lastData_ && y < p_.bottom;
    // With either flag set the list follows at half pace, so a finger step of 20 moves it 10.
    // recycle() must come after, as it reads the new y.
    listItems_->setY(y + ((pastTop || pastEnd) ? step / 2 : step));
    recycle();
    if (!headers_.empty()) placeHeaders();
}

void VLTableView::sampleSpeed(double nowMs) {
    const double elapsed = nowMs - lastSampleTime_;
    lastSampleTime_ = nowMs;
    // Measures the list's own movement, not the finger's: 24 units in 16 ms is 1.5. Sampling by
    // frame lets the speed fall to 0 when the finger rests before lifting, so the list does not
    // fly off.
    if (sampleY_ && elapsed > 0) speed_ = (listItems_->y() - *sampleY_) / elapsed;
    sampleY_ = listItems_->y();
}

void VLTableView::highlightFrame(double nowMs) {
    // Polled each frame until the press has lasted longer than the delay; the step then runs once
    // and stops itself.
    if (nowMs - pressTime_ <= kHighlightDelayMs) return;
    if (auto last = lastHighlighted_.lock()) last->showPressed(false);
    if (auto pressed = candidate_.lock()) {
        pressed->showPressed(true);
        lastHighlighted_ = pressed;
    }
    stopFrame(highlightFrame_);
}

void VLTableView::startMomentum(double nowMs) {
    // nowMs must be on the same clock as the frame times, because the first momentum frame
    // subtracts it from its own.
    lastMomentumTime_ = nowMs;
    startFrame(momentumFrame_, &VLTableView::momentumFrame);
}

void VLTableView::bounceTo(double y) {
    // Momentum and the tween both set y, so the momentum step must end before the tween starts.
    stopFrame(momentumFrame_);
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) {
        // Without Tweens the list jumps straight to its resting place.
        listItems_->setY(y);
        return;
    }
    platform::TweenParams tween;
    tween.values = {{"y", y}};
    tween.time = kBounceMs;
    tween.transition = "outQuad";
    // The handle is kept so that the next touch, cleanUp() or the destructor can cancel the
    // bounce.
    bounce_ = tweens->to(listItems_, std::move(tween));
}

void VLTableView::momentumFrame(double nowMs) {
    // Decided before the speed is cleared, so one more frame runs at speed 0, with the rounding
    // and the end checks below.
    const bool last = std::abs(speed_) < kStopSpeed;
    if (last) speed_ = 0;
    const double elapsed = nowMs - lastMomentumTime_;
    lastMomentumTime_ = nowMs;
    speed_ *= kFriction;
    // Speed 1 slows to 0.9, which over 16 ms is 14.4 units: from -100 the list reaches -85.6 and
    // is floored to -86.
    listItems_->setY(std::floor(listItems_->y() + speed_ * elapsed));
    recycle();
    if (!headers_.empty()) placeHeaders();
    if (last) stopFrame(momentumFrame_);
    if (rows_.empty()) return;
    const double y = listItems_->y();
    const double rowsHeight = contentHeight();
    if (rows_.front()->id == firstData_ && y > 0) {
        speed_ = 0;
        bounceTo(0);
    } else if (rows_.back()->id == lastData_ && y < 0) {
        if (rowsHeight > viewSize_) {
            // Half a row of slack is allowed past the end. With rows of 1000 in all, a view of 400
            // and rows of 60, the list rests at -600 but bounces only from below -630.
            if (y < -rowsHeight + viewSize_ - p_.rowSize / 2) bounceTo(std::ceil(viewSize_ - rowsHeight));
        } else {
            // Rows that fit in the view have no lower end to rest at, so the list goes back to the
            // top.
            bounceTo(0);
        }
    }
}

void VLTableView::scrollTo() {
    // A positive speed moves the list down, towards its first row, and the check in momentumFrame
    // brings it to 0 there. At 16 ms a frame the first step is 100 * 0.9 * 16 = 1440 units.
    speed_ = kScrollToSpeed;
    startMomentum(context_.runtime().nowMs());
}

void VLTableView::cleanUp() {
    stopFrame(headerFrame_);
    stopFrame(momentumFrame_);
    stopFrame(samplingFrame_);
    stopFrame(highlightFrame_);
    if (bounce_) {
        if (auto* tweens = context_.find<platform::Tweens>()) tweens->cancel(bounce_);
        // Cleared because the list object lives on, and its destructor would otherwise cancel the
        // same tween again.
        bounce_ = nullptr;
    }
    // rows_ and headers_ share ownership of the widgets with the groups, so emptying the groups
    // alone would not free them. Empty rows_ is a state that recycle(), dragBy() and
    // momentumFrame() all allow for.
    rows_.clear();
    headers_.clear();
    while (numChildren() > 0) removeAt(numChildren());  // last to first
}

}  // namespace vl
