// Sprite: sequence stepping on the runtime clock, sprite events and the
// animator that drives every playing sprite.
#include "platform/display/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"

namespace platform {

// Plays frame sequences against a clock. Playing sprites are registered with the animator, whose
// update() passes one time to each of them; Sprite::update turns elapsed time into a count of
// steps, and each step into a frame index and an event. step_ and elapsedMs_ describe the same
// position, so setFrame sets both together. Listeners run in the middle of an update and may
// pause, switch sequence or release the sprite, so state is checked again after each event. The
// animator and its sprites hold raw pointers to each other, and both destructors break that link.
const char* spritePhaseName(SpritePhase phase) {
    switch (phase) {
        case SpritePhase::Began: return "began";
        case SpritePhase::Next: return "next";
        case SpritePhase::Bounce: return "bounce";
        case SpritePhase::Loop: return "loop";
        case SpritePhase::Ended: return "ended";
    }
    return "";
}

Sprite::Sprite(SpriteAnimator& animator, std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : animator_(&animator), sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
    // current() indexes sequences_ without a check, so there must be at least one entry.
    if (sequences_.empty()) {
        SpriteSequence all;
        all.name = "default";
        all.count = sheet_ ? sheet_->frameCount() : 1;
        sequences_.push_back(std::move(all));
    }
    // Turns start and count into an explicit list: start 5 and count 3 give 5, 6, 7. A count of 0
    // still gives one frame, so numFrames() is at least 1, which the clamp in setFrame and the
    // division in frameDuration rely on.
    for (auto& sequence : sequences_) {
        if (sequence.frames.empty()) {
            for (int i = 0; i < std::max(1, sequence.count); ++i) sequence.frames.push_back(sequence.start + i);
        }
    }
}

Sprite::~Sprite() {
    // An animator destroyed earlier has cleared playing_, so its dangling pointer is not followed
    // here.
    if (playing_) animator_->remove(*this);
}

int Sprite::numFrames() const { return static_cast<int>(current().frames.size()); }

const ImageSheet& Sprite::currentSheet() const { return current().sheet ? *current().sheet : *sheet_; }

const SheetFrame* Sprite::currentFrame() const {
    return currentSheet().info().frame(current().frames[static_cast<size_t>(frameIndex_)]);
}

double Sprite::frameDuration() const {
    const double time = current().time;
    return time > 0 ? time / numFrames() : Runtime::kFrameMs;
}

double Sprite::baseWidth() const {
    const SheetFrame* frame = currentFrame();
    if (frame == nullptr) return 0;
    // The untrimmed size is preferred, so a sprite keeps its size while frames trimmed by
    // different amounts go by.
    return frame->sourceWidth.value_or(frame->width);
}

double Sprite::baseHeight() const {
    const SheetFrame* frame = currentFrame();
    if (frame == nullptr) return 0;
    return frame->sourceHeight.value_or(frame->height);
}

double Sprite::width() const { return baseWidth(); }
double Sprite::height() const { return baseHeight(); }

void Sprite::play() {
    if (playing_) return;
    playing_ = true;
    // Only the reference time is renewed, so time spent paused is not counted and elapsedMs_ goes
    // on from where it stopped.
    lastUpdateMs_ = animator_->nowMs();
    animator_->add(*this);
    emit(SpritePhase::Began);
}

void Sprite::pause() {
    if (!playing_) return;
    playing_ = false;
    animator_->remove(*this);
}

bool Sprite::setSequence(std::string_view name) {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == name) {
            pause();
            // The index must change before setFrame, which clamps and times against the current
            // sequence.
            sequenceIndex_ = i;
            setFrame(1);
            return true;
        }
    }
    return false;
}

void Sprite::setFrame(int index) {
    frameIndex_ = std::clamp(index, 1, numFrames()) - 1;
    // Step and time move with the frame: frame 3 at 100 ms a frame gives step 2 and 200 ms. The
    // passes counted so far are forgotten.
    step_ = frameIndex_;
    elapsedMs_ = step_ * frameDuration();
}

ListenerId Sprite::addSpriteListener(SpriteListener listener) {
    // One counter serves all sprites, so an id is not reused by another sprite.
    static ListenerId next = 1;
    listeners_.push_back(Listener{next, std::move(listener), false});
    return next++;
}

bool Sprite::removeSpriteListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end() || it->removed) return false;
    if (emitting_ > 0) {
        it->removed = true;  // erased once delivery ends (it may be running now)
    } else {
        listeners_.erase(it);
    }
    return true;
}

void Sprite::emit(SpritePhase phase) {
    if (listeners_.empty()) return;
    auto keepAlive = weak_from_this().lock();
    const SpriteEvent event{phase, this};
    // Called in place (no copies per frame); listeners added now wait for the next event.
    ++emitting_;
    // The count is taken once so that late additions are left out. Entries are only marked as
    // removed while emitting_ is above 0, and a nested emit leaves the erasing to the outermost
    // one, so indexes stay valid.
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        if (!listeners_[i].removed) listeners_[i].listener(event);
    }
    if (--emitting_ == 0) {
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
    }
}

void Sprite::update(double nowMs) {
    if (!playing_) return;
    // The scale applies only to the time since the last update, so changing it does not make the
    // animation jump.
    elapsedMs_ += (nowMs - lastUpdateMs_) * timeScale;
    lastUpdateMs_ = nowMs;
    const long frames = numFrames();
    // A bounce shows its two end frames once per pass: 4 frames give a period of 6, with indexes 0
    // 1 2 3 2 1. A single frame keeps period 1, as the formula would give 0 and the division below
    // would fail.
    const long period = current().bounce && frames > 1 ? 2 * frames - 2 : frames;
    // The small addend keeps a quotient that rounding left just under a whole number from showing
    // its frame one update late.
    const long target = static_cast<long>(std::floor(elapsedMs_ / frameDuration() + 1e-9));
    const int loopCount = current().loopCount;
    // A long pause of the frames skips whole passes of an endless sequence.
    if (loopCount == 0 && target - step_ > 2 * period) step_ = target - period;
    if (step_ >= target) return;  // no new frame: nothing to tell listeners
    // A listener may drop the last hold on this sprite.
    auto keepAlive = weak_from_this().lock();
    const size_t sequence = sequenceIndex_;
    // frames and period belong to the sequence the update began with, so the loop stops if a
    // listener switches it.
    while (playing_ && step_ < target && sequence == sequenceIndex_) {
        ++step_;
        const long pass = step_ / period, position = step_ % period;
        // Two loops of period 4 end at step 8. The sprite is paused before the event, so a
        // listener's play() is not ignored as already playing.
        if (loopCount > 0 && pass >= loopCount) {
            frameIndex_ = current().bounce ? 0 : static_cast<int>(frames - 1);
            pause();
            emit(SpritePhase::Ended);
            return;
        }
        // The way back is mirrored: with 4 frames and period 6, position 4 shows index 2 and
        // position 5 index 1.
        frameIndex_ = static_cast<int>(position < frames ? position : period - position);
        if (position == 0) {
            emit(SpritePhase::Loop);
        } else if (current().bounce && position == frames - 1) {
            emit(SpritePhase::Bounce);
        } else {
            emit(SpritePhase::Next);
        }
    }
}

void Sprite::collectBitmaps(BitmapList& into) const {
    if (sheet_ && sheet_->bitmap()) into.push_back(sheet_->bitmap());
    for (const SpriteSequence& sequence : sequences_) {
        if (sequence.sheet && sequence.sheet->bitmap()) into.push_back(sequence.sheet->bitmap());
    }
}

void Sprite::draw(DrawContext& context, const Matrix& world, float parentAlpha) const {
    const SheetFrame* frame = currentFrame();
    if (frame == nullptr) return;
    const draw::Rgba8 color = draw::toRgba8(tint_, parentAlpha * static_cast<float>(alpha()));
    if (color.a == 0) return;
    const ImageSheet& sheet = currentSheet();
    float u0, v0, u1, v1;
    sheet.frameTexture(*frame, u0, v0, u1, v1);
    const Bounds box = localBounds();
    // A trimmed frame sits at its offset inside the untrimmed box.
    const double left = box.xMin + frame->sourceX.value_or(0);
    const double top = box.yMin + frame->sourceY.value_or(0);
    const draw::Rgba8 corners[4] = {color, color, color, color};
    draw::quad(context, world, Bounds::of(left, top, left + frame->width, top + frame->height), sheet.bitmap().get(),
               blendMode(), u0, v0, u1, v1, corners);
}

SpriteAnimator::~SpriteAnimator() {
    for (Sprite* sprite : playing_) sprite->playing_ = false;
}

void SpriteAnimator::add(Sprite& sprite) {
    sprite.animatorSlot_ = playing_.size();
    playing_.push_back(&sprite);
}

void SpriteAnimator::remove(Sprite& sprite) {
    const size_t slot = sprite.animatorSlot_;
    if (slot < playing_.size() && playing_[slot] == &sprite) {
        // The last entry fills the gap, which avoids a search but does not keep the order; its
        // stored slot must follow it.
        playing_[slot] = playing_.back();
        playing_[slot]->animatorSlot_ = slot;
        playing_.pop_back();
    }
    // A sprite removed while the others are being updated is skipped.
    std::replace(updating_.begin(), updating_.end(), &sprite, static_cast<Sprite*>(nullptr));
}

void SpriteAnimator::update(double nowMs) {
    nowMs_ = nowMs;
    // Listeners may start or stop sprites during the pass, so it runs over a copy. Sprites started
    // now wait for the next update, and remove() nulls the entries of those stopped or destroyed.
    updating_.assign(playing_.begin(), playing_.end());
    for (size_t i = 0; i < updating_.size(); ++i) {
        if (updating_[i] != nullptr) updating_[i]->update(nowMs);
    }
    updating_.clear();
}

}  // namespace platform
