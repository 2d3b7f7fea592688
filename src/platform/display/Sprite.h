// Sprite: an animated image of sheet frames with named sequences. A sequence
// lists its frames (or a start and a count), a time for the whole sequence in
// ms, a loop count (0 loops for ever) and a direction (forward or bounce).
// Sprites are advanced by their SpriteAnimator on the runtime clock and send
// "sprite" events: began, next, bounce, loop and ended.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/ImageSheet.h"

namespace platform {

class Sprite;
class SpriteAnimator;

struct SpriteSequence {
    std::string name;
    std::vector<int> frames;  // frame numbers (1-based); empty: start .. start + count - 1
    int start = 1;
    int count = 1;
    double time = 0;  // ms for one pass; 0: one frame per runtime frame
    int loopCount = 0;
    bool bounce = false;  // forward then backward
    std::shared_ptr<ImageSheet> sheet;  // null: the sprite's own sheet
};

enum class SpritePhase { Began, Next, Bounce, Loop, Ended };
const char* spritePhaseName(SpritePhase phase);

struct SpriteEvent {
    SpritePhase phase;
    Sprite* target;
};
using SpriteListener = std::function<void(const SpriteEvent&)>;

class Sprite : public DisplayObject {
public:
    Sprite(SpriteAnimator& animator, std::shared_ptr<ImageSheet> sheet, std::vector<SpriteSequence> sequences);
    ~Sprite() override;

    void play();
    void pause();
    // Switches to the named sequence at its first frame, paused; unknown names are ignored.
    bool setSequence(std::string_view name);
    // Shows frame `index` (1-based) of the current sequence.
    void setFrame(int index);
    bool isPlaying() const { return playing_; }
    int frame() const { return frameIndex_ + 1; }
    int numFrames() const;
    const std::string& sequence() const { return current().name; }
    double timeScale = 1;

    ListenerId addSpriteListener(SpriteListener listener);
    bool removeSpriteListener(ListenerId id);

    double width() const override;
    double height() const override;
    void setWidth(double value) override { setXScale(value / baseWidth()); }
    void setHeight(double value) override { setYScale(value / baseHeight()); }
    void setFillColor(Color tint) override { tint_ = tint; }
    Bounds localBounds() const override { return anchoredBox(width(), height()); }
    void draw(DrawContext& context, const Matrix& world, float parentAlpha) const override;
    void collectBitmaps(BitmapList& into) const override;

    // Advances the animation to `nowMs` (the animator calls it every frame).
    void update(double nowMs);

private:
    friend class SpriteAnimator;
    const SpriteSequence& current() const { return sequences_[sequenceIndex_]; }
    const ImageSheet& currentSheet() const;
    const SheetFrame* currentFrame() const;
    double frameDuration() const;
    double baseWidth() const;
    double baseHeight() const;
    void emit(SpritePhase phase);

    SpriteAnimator* animator_;
    std::shared_ptr<ImageSheet> sheet_;
    std::vector<SpriteSequence> sequences_;
    size_t sequenceIndex_ = 0;
    int frameIndex_ = 0;      // index into the sequence's frames
    long step_ = 0;           // frames advanced since the sequence started
    double elapsedMs_ = 0;    // animation time since the sequence started
    double lastUpdateMs_ = 0;
    bool playing_ = false;
    Color tint_{1, 1, 1, 1};
    size_t animatorSlot_ = 0;
    struct Listener {
        ListenerId id;
        SpriteListener listener;
        bool removed;
    };
    std::deque<Listener> listeners_;  // deque: adding during delivery moves nothing
    int emitting_ = 0;
};

// Advances every playing sprite once per frame.
class SpriteAnimator {
public:
    SpriteAnimator() = default;
    SpriteAnimator(const SpriteAnimator&) = delete;
    SpriteAnimator& operator=(const SpriteAnimator&) = delete;
    // Sprites may outlive the display that animates them (a content held past
    // its stage's teardown): they are stopped here so they never reach back.
    ~SpriteAnimator();
    void update(double nowMs);
    double nowMs() const { return nowMs_; }
    size_t playingCount() const { return playing_.size(); }

private:
    friend class Sprite;
    void add(Sprite& sprite);
    void remove(Sprite& sprite);
    std::vector<Sprite*> playing_;
    std::vector<Sprite*> updating_;
    double nowMs_ = 0;
};

}  // namespace platform
