// DisplayDemo: the demo scene and its scripted touches.
#include "pondvault/demo/DisplayDemo.h"

#include <cmath>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tweens.h"

namespace pv::demo {

namespace {

using platform::Color;
using platform::TouchPhase;

// Builds a small scene from shapes, text, tweens and touch listeners, and can drive it with timed
// touches in place of a user. Creating the scene draws the background, then the sheet-based
// objects if the sprite sheet opened, then a toggle button and a draggable piece. The button and
// the draggable piece take the touch focus when pressed and give it back on release, keeping their
// state in the scene between events. The scripted touches use fixed coordinates that match where
// those two objects are placed, so moving either one means changing the script as well.
constexpr Color kButtonIdle{0.85f, 0.45f, 0.1f, 1};
constexpr Color kButtonPressed{0.95f, 0.8f, 0.2f, 1};
constexpr Color kButtonOn{0.2f, 0.65f, 0.3f, 1};

class DisplayDemoScene : public platform::Scene {
public:
    DisplayDemoScene(platform::Display& display, platform::Tweens& tweens) : display_(display), tweens_(tweens) {}

    // The sheet is opened before the objects that use it. When it is missing, the firefly, the
    // frog and the spinner are left out, while the button and the draggable piece are still built.
    void create(const platform::SceneEvent&) override {
        platform::Group* view = this->view().get();
        auto sky = display_.newRect(view, 240, 160, 600, 400);
        sky->setFillGradient(platform::Gradient{Color{0.3f, 0.55f, 0.85f, 1}, Color{0.1f, 0.2f, 0.4f, 1}, "down"});
        auto lake = display_.newRect(view, 240, 300, 600, 60);
        lake->setFillColor(Color{0.1f, 0.35f, 0.55f, 1});

        platform::TextParams title;
        title.text = "Pond Vault";
        title.fontSize = 28;
        title.embossed = true;
        display_.newText(view, title, 240, 30);

        sheet_ = display_.newImageSheet("Sprites/demo-sheet.json");
        if (sheet_) buildSheetObjects(*view);
        buildButton(*view);
        buildDraggable(*view);
    }

private:
    void buildSheetObjects(platform::Group& view) {
        platform::SpriteSequence glow;
        glow.name = "glow";
        // The sequence starts at firefly_1 and takes four consecutive frames, so the sheet must
        // keep the firefly frames next to each other.
        glow.start = *sheet_->info().indexOf("firefly_1");
        glow.count = 4;
        glow.time = 400;
        glow.bounce = true;
        auto firefly = display_.newSprite(&view, sheet_, {glow});
        firefly->setPosition(380, 110);
        firefly->play();
        platform::TweenParams bob;
        bob.values = {{"y", 150}};
        bob.time = 1200;
        bob.transition = "inOutSine";
        // The first leg goes from 110 to 150; its completion hands over to bobBack, which keeps
        // the movement going.
        bob.onComplete = [this, firefly] { bobBack(firefly); };
        tweens_.to(firefly, bob);

        auto frog = display_.newFrameImage(&view, *sheet_, *sheet_->info().indexOf("frog"));
        frog->setPosition(90, 250);
        auto spinner = display_.newRect(&view, 90, 130, 40, 40);
        spinner->setFillColor(Color{0.9f, 0.3f, 0.4f, 1});
        spinner->setStrokeColor(Color{1, 1, 1, 1});
        spinner->setStrokeWidth(2);
        platform::TweenParams spin;
        // 360000 degrees are 1000 full turns, spread over 1000 * 1000 time units: one turn per
        // 1000. A single long tween avoids a restart after each turn.
        spin.values = {{"rotation", 360000}};
        spin.time = 1000 * 1000;
        tweens_.to(spinner, spin);
    }

    // Runs one leg and starts the next from its completion. 130 is the midpoint: a firefly that
    // arrived at 150 is sent to 110, and one at 110 is sent back to 150.
    void bobBack(const std::shared_ptr<platform::Sprite>& firefly) {
        platform::TweenParams bob;
        bob.values = {{"y", firefly->y() > 130 ? 110 : 150}};
        bob.time = 1200;
        bob.transition = "inOutSine";
        // The weak pointer keeps the callback from owning the sprite. Once the sprite is gone the
        // lock fails and the chain of legs ends.
        bob.onComplete = [this, weak = std::weak_ptr<platform::Sprite>(firefly)] {
            if (auto alive = weak.lock()) bobBack(alive);
        };
        tweens_.to(firefly, bob);
    }

    void buildButton(platform::Group& view) {
        auto button = display_.newRoundedRect(&view, 240, 260, 140, 44, 12);
        button->setFillColor(kButtonIdle);
        button->setStrokeColor(Color{1, 1, 1, 0.8f});
        button->setStrokeWidth(2);
        platform::TextParams label;
        label.text = "Touch me";
        label.fontSize = 18;
        auto text = display_.newText(&view, label, 240, 260);
        // The listener belongs to the button, so it captures a raw pointer; a shared one would
        // make the button own itself. The label is a separate object and can be held by shared
        // pointer.
        button->addTouchListener([this, raw = button.get(), text](const platform::TouchEvent& event) {
            if (event.phase == TouchPhase::Began) {
                raw->setFillColor(kButtonPressed);
                // Focus ties this touch id to the button, so its release arrives here even when
                // the finger has slid off.
                display_.touch().setFocus(raw->shared_from_this(), event.id);
            } else if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) {
                display_.touch().setFocus(nullptr, event.id);
                // Only a release inside the bounds toggles the state. Sliding off before letting
                // go restores the colour of the current state and leaves on_ unchanged.
                const bool inside = raw->contentBounds().contains(event.x, event.y);
                if (inside) on_ = !on_;
                raw->setFillColor(on_ ? kButtonOn : kButtonIdle);
                text->setText(on_ ? "On" : "Touch me");
            }
            return true;
        });
    }

    void buildDraggable(platform::Group& view) {
        std::shared_ptr<platform::DisplayObject> leaf;
        if (sheet_) leaf = display_.newFrameImage(&view, *sheet_, *sheet_->info().indexOf("leaf"));
        // The circle stands in when there is no sheet or the frame image could not be made, so
        // there is something to drag in either case.
        if (!leaf) leaf = display_.newCircle(&view, 0, 0, 24);
        leaf->setPosition(380, 230);
        leaf->addTouchListener([this, raw = leaf.get()](const platform::TouchEvent& event) {
            if (event.phase == TouchPhase::Began) {
                display_.touch().setFocus(raw->shared_from_this(), event.id);
                // Keeps the distance from finger to object so that the piece does not jump to the
                // finger. Pressing at (390, 235) with the piece at (380, 230) stores (-10, -5); a
                // move to (350, 215) then puts it at (340, 210).
                grabX_ = raw->x() - event.x;
                grabY_ = raw->y() - event.y;
                raw->setScale(1.15, 1.15);
            } else if (event.phase == TouchPhase::Moved) {
                raw->setPosition(event.x + grabX_, event.y + grabY_);
            } else {
                display_.touch().setFocus(nullptr, event.id);
                raw->setScale(1, 1);
            }
            return true;
        });
    }

    platform::Display& display_;
    platform::Tweens& tweens_;
    // Null when the sheet could not be opened; create and buildDraggable test it before use.
    std::shared_ptr<platform::ImageSheet> sheet_;
    bool on_ = false;
    double grabX_ = 0, grabY_ = 0;
};

}  // namespace

// The factory holds references, so the display and the tweens must outlive the registration and
// the scenes made from it. Each call of the factory makes a new scene with fresh state.
void registerDisplayDemo(platform::SceneManager& scenes, platform::Display& display, platform::Tweens& tweens) {
    scenes.registerScene(kDisplayDemoScene,
                         [&display, &tweens] { return std::make_shared<DisplayDemoScene>(display, tweens); });
}

// Schedules everything at once and returns; the touches happen as the runtime's timers fire. Touch
// ids 1 and 2 keep the two gestures apart. The touch object is captured by reference, so the
// display must outlive the last timer.
void scriptDemoTouches(platform::Runtime& runtime, platform::Display& display) {
    platform::Touch& touch = display.touch();
    // Press and release the button, then drag the leaf to the left.
    runtime.performWithDelay(300, [&touch](const platform::TimerEvent&) { touch.began(1, 240, 260); });
    runtime.performWithDelay(400, [&touch](const platform::TimerEvent&) { touch.ended(1, 240, 260); });
    runtime.performWithDelay(600, [&touch](const platform::TimerEvent&) { touch.began(2, 380, 230); });
    // Ten moves, 50 apart, from 650 to 1100. Step 10 reaches (300, 200), the same point where the
    // touch ends at 1200. `step` is captured by value because the loop is over before the first
    // timer fires.
    for (int step = 1; step <= 10; ++step) {
        runtime.performWithDelay(600 + step * 50, [&touch, step](const platform::TimerEvent&) {
            touch.moved(2, 380 - step * 8, 230 - step * 3);
        });
    }
    runtime.performWithDelay(1200, [&touch](const platform::TimerEvent&) { touch.ended(2, 300, 200); });
}

}  // namespace pv::demo
