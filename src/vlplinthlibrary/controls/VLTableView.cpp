// VLTableView: rows, recycling, touch, highlight, momentum and bounce.
#include "vlplinthlibrary/controls/VLTableView.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Fonts.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"

namespace vl {

namespace {

constexpr double kTapTravel = 10;         // a release nearer its start than this is a tap
constexpr double kHighlightDelayMs = 100;  // a press shows its highlight after this
constexpr double kFriction = 0.9;          // per frame
constexpr double kStopSpeed = 0.01;
constexpr double kBounceMs = 400;
constexpr double kScrollToSpeed = 100;

std::shared_ptr<platform::DisplayObject> defaultContent(Context& context, const nlohmann::json& data) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) return nullptr;
    platform::TextParams text;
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
    list->build();
    return list;
}

VLTableView::VLTableView(Private, Context& context, VLTableViewParams params)
    : context_(context), p_(std::move(params)) {
    if (!p_.callback) p_.callback = [&context](const nlohmann::json& data) { return defaultContent(context, data); };
}

VLTableView::~VLTableView() {
    stopFrame(momentumFrame_);
    stopFrame(samplingFrame_);
    stopFrame(highlightFrame_);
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
    numRender_ = std::min(static_cast<int>(std::ceil(viewSize_ / p_.rowSize)) + 2, entryCount());
    for (int entry = 1; entry <= numRender_; ++entry) {
        auto row = newListItem(entry);
        row->setPosition(0, entryY(entry));
        listItems_->insert(row);
        rows_.push_back(row);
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
    render(*row, entry);
    std::weak_ptr<VLTableView> weakList = std::static_pointer_cast<VLTableView>(shared_from_this());
    std::weak_ptr<VLTableRow> weakRow = row;
    row->addTouchListener([weakList, weakRow](const platform::TouchEvent& event) {
        auto list = weakList.lock();
        auto touched = weakRow.lock();
        return list && touched ? list->onRowTouch(*touched, event) : false;
    });
    if (p_.backgroundColor) {
        const platform::Bounds bounds = row->localBounds();
        auto rect = platform::Rect::create(std::max(bounds.width(), 1.0), p_.rowSize);
        rect->setFillColor(*p_.backgroundColor);
        rect->setAnchor(0.5, 0);
        rect->setPosition((bounds.xMin + bounds.xMax) / 2, 0);
        row->insert(1, rect);  // behind everything
    }
    return row;
}

void VLTableView::render(VLTableRow& row, int entry) {
    if (row.content) row.remove(row.content.get());
    row.content = p_.callback(p_.data[static_cast<size_t>(entry - 1)]);
    if (row.content) row.insert(row.content);
    row.id = entry;
}

void VLTableView::recycle() {
    if (rows_.size() < 2) return;  // nothing to take from one end for the other
    const double bottomEdge = viewSize_ - listItems_->y();
    auto secondToLast = [&] { return rows_[rows_.size() - 2]; };
    if (secondToLast()->y() + p_.rowSize < bottomEdge) {
        while (secondToLast()->y() + p_.rowSize < bottomEdge && rows_.back()->id < entryCount()) {
            std::shared_ptr<VLTableRow> row = rows_.front();
            const double y = rows_.back()->y() + p_.rowSize;
            render(*row, static_cast<int>(std::lround(y / p_.rowSize)) + 1);
            rows_.erase(rows_.begin());
            rows_.push_back(row);
            row->setY(y);
        }
    } else if (rows_.front()->y() > -listItems_->y()) {
        while (rows_.front()->y() > -listItems_->y() && rows_.front()->id > 1) {
            std::shared_ptr<VLTableRow> row = rows_.back();
            const double y = rows_.front()->y() - p_.rowSize;
            render(*row, static_cast<int>(std::lround(y / p_.rowSize)) + 1);
            rows_.pop_back();
            rows_.insert(rows_.begin(), row);
            row->setY(y);
        }
    }
}

void VLTableView::focus(VLTableRow& row, bool on) {
    row.isFocus = on;
    if (auto* display = context_.find<platform::Display>()) {
        display->touch().setFocus(on ? row.shared_from_this() : nullptr);
    }
}

void VLTableView::startFrame(platform::ListenerId& id, void (VLTableView::*step)(double)) {
    if (id != 0) return;
    std::weak_ptr<VLTableView> weak = std::static_pointer_cast<VLTableView>(shared_from_this());
    id = context_.runtime().addEnterFrameListener([weak, step](const platform::FrameInfo& frame) {
        if (auto self = weak.lock()) ((*self).*step)(frame.timeMs);
    });
}

void VLTableView::stopFrame(platform::ListenerId& id) {
    if (id != 0) context_.runtime().removeEnterFrameListener(id);
    id = 0;
}

bool VLTableView::onRowTouch(VLTableRow& row, const platform::TouchEvent& event) {
    auto* tweens = context_.find<platform::Tweens>();
    switch (event.phase) {
        case platform::TouchPhase::Began:
            focus(row, true);
            startY_ = previousY_ = event.y;
            speed_ = 0;
            if (bounce_ && tweens) tweens->cancel(bounce_);
            bounce_ = nullptr;
            stopFrame(momentumFrame_);
            lastSampleTime_ = event.time;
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
            stopFrame(highlightFrame_);
            if (row.pressedImage && !selectTaps_) row.showPressed(false);
            dragBy(event.y - previousY_);
            previousY_ = event.y;
            return true;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled: {
            if (!row.isFocus) return true;
            stopFrame(samplingFrame_);
            startMomentum(event.time);
            bool result = true;
            if (row.contentBounds().contains(event.x, event.y) && std::abs(event.y - startY_) < kTapTravel) {
                auto last = lastHighlighted_.lock();
                if (last && last.get() != &row) {
                    row.showPressed(true);
                    last->showPressed(false);
                    lastHighlighted_ = std::static_pointer_cast<VLTableRow>(row.shared_from_this());
                }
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
    const bool pastTop = !rows_.empty() && rows_.front()->id == 1 && y > p_.top;
    const bool pastEnd = !rows_.empty() && rows_.back()->id == entryCount() && y < p_.bottom;
    listItems_->setY(y + ((pastTop || pastEnd) ? step / 2 : step));
    recycle();
}

void VLTableView::sampleSpeed(double nowMs) {
    const double elapsed = nowMs - lastSampleTime_;
    lastSampleTime_ = nowMs;
    if (sampleY_ && elapsed > 0) speed_ = (listItems_->y() - *sampleY_) / elapsed;
    sampleY_ = listItems_->y();
}

void VLTableView::highlightFrame(double nowMs) {
    if (nowMs - pressTime_ <= kHighlightDelayMs) return;
    if (auto last = lastHighlighted_.lock()) last->showPressed(false);
    if (auto pressed = candidate_.lock()) {
        pressed->showPressed(true);
        lastHighlighted_ = pressed;
    }
    stopFrame(highlightFrame_);
}

void VLTableView::startMomentum(double nowMs) {
    lastMomentumTime_ = nowMs;
    startFrame(momentumFrame_, &VLTableView::momentumFrame);
}

void VLTableView::bounceTo(double y) {
    stopFrame(momentumFrame_);
    auto* tweens = context_.find<platform::Tweens>();
    if (tweens == nullptr) {
        listItems_->setY(y);
        return;
    }
    platform::TweenParams tween;
    tween.values = {{"y", y}};
    tween.time = kBounceMs;
    tween.transition = "outQuad";
    bounce_ = tweens->to(listItems_, std::move(tween));
}

void VLTableView::momentumFrame(double nowMs) {
    const bool last = std::abs(speed_) < kStopSpeed;
    if (last) speed_ = 0;
    const double elapsed = nowMs - lastMomentumTime_;
    lastMomentumTime_ = nowMs;
    speed_ *= kFriction;
    listItems_->setY(std::floor(listItems_->y() + speed_ * elapsed));
    recycle();
    if (last) stopFrame(momentumFrame_);
    if (rows_.empty()) return;
    const double y = listItems_->y();
    const double rowsHeight = p_.rowSize * entryCount();
    if (rows_.front()->id == 1 && y > 0) {
        speed_ = 0;
        bounceTo(0);
    } else if (rows_.back()->id == entryCount() && y < 0) {
        if (rowsHeight > viewSize_) {
            if (y < -rowsHeight + viewSize_ - p_.rowSize / 2) bounceTo(std::ceil(viewSize_ - rowsHeight));
        } else {
            bounceTo(0);
        }
    }
}

void VLTableView::scrollTo() {
    speed_ = kScrollToSpeed;
    startMomentum(context_.runtime().nowMs());
}

void VLTableView::cleanUp() {
    stopFrame(momentumFrame_);
    stopFrame(samplingFrame_);
    stopFrame(highlightFrame_);
    if (bounce_) {
        if (auto* tweens = context_.find<platform::Tweens>()) tweens->cancel(bounce_);
        bounce_ = nullptr;
    }
    rows_.clear();
    while (numChildren() > 0) removeAt(numChildren());  // last to first
}

}  // namespace vl
