// VLModalContent: the frame every boxed standard content shares. It is built
// hidden, swallows every touch on the screen for its whole life (its own
// touch lock, its first child), dims the screen with a backdrop and holds a
// box group at the screen centre. Started by its stack it fades in and
// springs the box open (the stack touch-locked meanwhile) and puts its back
// key listener at the head of the shared chain; `finish` shrinks the box,
// fades out, pops the content and then runs the completion, so a completion
// may push another content on the same stack. Stopped from outside, it gives
// its input back at once, without animation and without completion.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLContentStack.h"

namespace vl {

class Context;

// How a boxed content differs from the others (all timings are shared).
struct VLModalBehaviour {
    // The back key chain is locked by the content while the box springs open.
    bool lockBackKeyDuringIntro = false;
    // A cancelled intro tween releases the locks too (not only a completed one).
    bool releaseLocksOnCancel = false;
};

class VLModalContent : public VLContent {
public:
    static constexpr double kTouchMargin = 8;
    static constexpr double kFadeInMs = 200, kOpenDelayMs = 200, kOpenMs = 300;
    static constexpr double kFadeOutDelayMs = 150, kFadeOutMs = 200, kShrinkMs = 150;
    static constexpr double kClosedScale = 0.001;

    VLModalContent(Context& context, VLModalBehaviour behaviour);
    ~VLModalContent() override;

    VLGameObject* gameObject() override { return features_.get(); }
    // true from the start until deactivated, false while finishing, absent once stopped.
    std::optional<bool> active() const { return active_; }
    platform::Group& boxGroup() { return *boxGroup_; }
    platform::DisplayObject& background() { return *background_; }

    // Gives back the input the start took; harmless when repeated.
    void deactivate();
    // The closing animation, the pop, then `completion` (may be empty).
    void finish(std::function<void()> completion = {});

protected:
    // Builds the touch lock, the backdrop (`newBackground` of the sheet's
    // `background` style `Default`) and the hidden box group; call it from
    // the concrete content's create() once it is owned by a shared_ptr.
    void buildFrame(const nlohmann::json& stylesheet);
    // What the back key does while the content shows.
    virtual void onBackKey() = 0;
    // Hooks of the concrete content, around the shared intro and stop.
    virtual void didStartIntro() {}     // the box tween begins
    virtual void didStart() {}          // right after the intro's tweens were started
    virtual void didStop() {}
    // Takes the button sound of a style sheet's `sound` section (`sounds`
    // `kSFXButton`) and loads its `soundsGroup`; a sheet without one gives a
    // silent content.
    void takeButtonSound(const nlohmann::json& sheet);
    // Plays the content's button sound, when it has one.
    void playButtonSound() const;
    // A text in the box group (the system font unless `font` names one).
    std::shared_ptr<platform::DisplayObject> addText(const std::string& text, double x, double y, double size,
                                                     platform::Color color, double width = 0);
    // A frame of an image sheet in `parent` (the box group when null);
    // nothing without a display. A frame the sheet lacks is the style
    // factory's error.
    std::shared_ptr<platform::DisplayObject> addSheetImage(const nlohmann::json& sheet, const std::string& frame,
                                                           double x, double y, double width, double height,
                                                           platform::Group* parent = nullptr);
    // The box: `newBox` of the sheet's `box` style `styleId` (its border
    // named in the sheet's `border` section) at the box group's centre, then,
    // `withHeader`, the sheet's `Header` border, when it has one, over the
    // same size.
    std::shared_ptr<platform::Group> addBox(const nlohmann::json& stylesheet, double width, double height,
                                            const std::string& styleId = "Default", bool withHeader = true);
    // A two-image button in the box group; `style` is a button style of a
    // style sheet (images of `sheet`), `size` its touch area.
    std::shared_ptr<platform::Group> addButton(const nlohmann::json& style, const nlohmann::json& sheet,
                                               const std::string& label, double x, double y,
                                               std::pair<double, double> size, std::function<void()> onRelease);
    Context& context() const { return context_; }
    VLContentStack* startedStack() const { return stack_; }
    // One look of a button: its frame (`imageKey` of the style) and its label.
    std::shared_ptr<platform::Group> buttonLook(const nlohmann::json& style, const nlohmann::json& sheet,
                                                const char* imageKey, const std::string& label,
                                                std::pair<double, double> size);

    std::string buttonSound_;

private:
    void onStart();
    void onStop();
    void releaseIntroLocks();
    void endFinish(const std::function<void()>& completion);

    Context& context_;
    VLModalBehaviour behaviour_;
    std::shared_ptr<VLGameObject> features_;
    std::shared_ptr<platform::DisplayObject> background_;
    std::shared_ptr<platform::Group> boxGroup_;
    std::optional<bool> active_;
    VLContentStack* stack_ = nullptr;
    std::weak_ptr<VLContentStack> stackRef_;
    BackKeyListener backKey_;
    bool backKeyLocked_ = false;
};

// The standard contents' shared button sound descriptor.
nlohmann::json standardButtonSound(const std::string& libAssetsFolder);
// The style sheets' shared sections: the backdrop's `background` (the
// screen's size, black at alpha 0.75) and the button sound's `sound`.
nlohmann::json standardBackground(const Context& context);
nlohmann::json standardSoundSection(const std::string& libAssetsFolder);
// The blue boxes' `border` section from the parental gate's tiles sheet:
// `Box`, a nine-part frame of stretched edges between insets of 32 with
// mirrored corners, and `Header`, a stretched header across the top.
nlohmann::json velmoBoxBorders(const Context& context);
// Loads the contents' bitmap font "VLkomikatitle" from the library's fonts
// (once; its texts name it).
void loadContentFont(Context& context);
// A named point {x, y} of a style sheet's `positions`.
inline nlohmann::json stylePoint(double x, double y) { return {{"x", x}, {"y", y}}; }

// A text of a style sheet's text style {font, size, color} centred at x, y
// in `parent` (`width` 0: one line). Fonts that are no font file, such as
// the platform's "helvetica", draw in the system font.
std::shared_ptr<platform::DisplayObject> newStyledText(Context& context, platform::Group* parent,
                                                       const nlohmann::json& style, const std::string& text,
                                                       double x, double y, double width = 0);
// The first push argument when it is a record, else an empty record.
nlohmann::json firstPushRecord(const VLContentParams& params);
// The text under `key` of a record, when there is one.
std::optional<std::string> optionalText(const nlohmann::json& record, const char* key);
// A colour record [r, g, b(, a)], or `fallback`.
platform::Color colorOf(const nlohmann::json& record, platform::Color fallback = {0, 0, 0, 1});

}  // namespace vl
