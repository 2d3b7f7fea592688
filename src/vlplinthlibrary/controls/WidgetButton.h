// WidgetButton: the push-button widget (module "widgetLibrary.widget_button")
// that every styled button is made of. A button is a display group with a
// background of one of five kinds (two image files, an image-sheet sprite,
// nine stretched sheet pieces, a vector shape, or none: the label alone), a
// label and optional extra content, and two looks, released ("default") and
// pressed ("over"). It follows each touch on it, switches its look while a
// held touch is inside it, and calls onPress, onDrag, onRelease or onEvent.
//
// Buttons are made by the widget kit's button entry (WidgetKit::newButton),
// which hands over the options and its button theme. All parts are laid out
// in the button's own coordinates from its origin, the top-left corner of the
// background; the button's x and y are the centre of its contents.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Group.h"
#include "platform/display/ImageSheet.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"

namespace platform {
class Display;
class Tweens;
}  // namespace platform

namespace vl {

class Context;
class WidgetButton;

// A failed build of a widget: "ERROR: <entry name>: <reason>".
class WidgetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A colour per look; a record without `over` uses `normal` when pressed too.
struct WidgetColorRecord {
    platform::Color normal;
    std::optional<platform::Color> over;
    const platform::Color& forLook(bool pressed) const { return pressed && over ? *over : normal; }
};

struct WidgetScale {
    double xScale = 1, yScale = 1;
};
struct WidgetScaleRecord {
    WidgetScale normal;
    std::optional<WidgetScale> over;
    const WidgetScale& forLook(bool pressed) const { return pressed && over ? *over : normal; }
};

// One part of the extra content: a display object placed at an offset from the anchor.
struct WidgetExtraPart {
    std::shared_ptr<platform::DisplayObject> group;
    double xOffset = 0, yOffset = 0;
};
// Shown released (and pressed too when there is no `over` part); `zIndex`
// (1 = beneath everything) places it among the button's children.
struct WidgetExtraContent {
    WidgetExtraPart normal;
    std::optional<WidgetExtraPart> over;
    std::optional<int> zIndex;
};

// What a listener receives: the platform's touch event with the button's changes.
struct WidgetButtonEvent {
    platform::TouchEvent touch;       // its phase is "cancelled" for an onEvent end outside
    WidgetButton* target = nullptr;   // the button
    WidgetButton* button = nullptr;   // the button, in every kind but the shape button
    std::optional<bool> withinBounds;  // set on the events given to onDrag
};
using WidgetButtonListener = std::function<void(const WidgetButtonEvent&)>;

// The frame option names: the two look frames, then the eighteen nine-slice ones.
extern const std::array<std::string_view, 2> kWidgetLookFrameKeys;
extern const std::array<std::string_view, 18> kWidgetNineSliceFrameKeys;

struct WidgetButtonOptions {
    std::optional<double> x, y;  // both given: the button's centre, and left/top count as 0
    double left = 0, top = 0;
    std::optional<double> width, height;
    std::string id = "widget_button";
    std::optional<std::string> baseDir;  // folder of the image files (resource-relative)
    std::string label;
    std::optional<WidgetColorRecord> labelColor;
    std::optional<WidgetScaleRecord> labelScale;
    std::optional<std::string> font;
    std::optional<double> fontSize;
    std::optional<double> labelWidth, labelHeight;
    std::string labelAlign = "center";  // "center", "left" or "right"
    double labelXOffset = 0, labelYOffset = 0;
    bool emboss = false;
    bool isEnabled = true;
    bool textOnly = false;
    std::optional<std::string> shape;  // rect(angle), roundedrect(angle), circle, polygon; case ignored
    double cornerRadius = 4;
    double radius = 50;
    std::optional<std::vector<double>> vertices;  // flat x, y list
    std::optional<WidgetColorRecord> fillColor, strokeColor;
    std::optional<double> strokeWidth;
    std::optional<std::string> defaultFile, overFile;
    std::shared_ptr<platform::ImageSheet> sheet;
    // Frame numbers by option name ("defaultFrame", "topLeftOverFrame", ...).
    std::map<std::string, int, std::less<>> frames;
    std::optional<WidgetExtraContent> extraContent;
    WidgetButtonListener onPress, onRelease, onDrag, onEvent;
};

// The widget kit's button theme; every field may be absent.
struct WidgetButtonTheme {
    std::optional<double> width, height;
    std::optional<std::string> font;
    std::optional<double> fontSize;
    std::optional<WidgetColorRecord> labelColor;  // read under the flat theme only
    bool alphaFade = false;                       // shape buttons fade their label back in on losing the touch
    std::optional<std::string> sheet;             // image of the theme's sheet
    std::optional<std::string> data;              // its description file
    std::map<std::string, std::string, std::less<>> frames;  // option name -> frame name in the theme's sheet
};

class WidgetKit;

class WidgetButton : public platform::Group {
public:
    enum class Kind { None, ImageFile, ImageSheet, NineSlice, Shape, Text };

    // Builds a button; throws WidgetError naming the kit's entry.
    static std::shared_ptr<WidgetButton> create(WidgetKit& kit, const WidgetButtonOptions& options,
                                                const WidgetButtonTheme& theme);
    ~WidgetButton() override;

    Kind kind() const { return kind_; }

    // --- operations ---
    // Sets the label's text and places it again horizontally by its alignment.
    void setLabel(const std::string& text);
    void setLabel(double number);
    std::string getLabel() const;
    // Any false value disables; the look and a held touch stay as they are.
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    bool isEnabled() const { return isEnabled_; }
    void setFillColor(platform::Color color) override;
    void setStrokeColor(platform::Color color) override;  // shape buttons only
    // The released look, no held touch, the touch focus released.
    void loseFocus();
    // Drops the image sheet (the kit runs it when the button is removed).
    void finalize();
    // "default" or "over".
    void setLook(std::string_view look);
    const std::string& look() const { return pressedState_; }
    bool hasFocus() const { return isFocus_; }
    // Silences onPress, onDrag and onRelease from now on.
    void removeTouchListeners() { onPress_ = onRelease_ = onDrag_ = nullptr; }

    // --- parts ---
    platform::DisplayObject* view() const { return view_; }  // the state holder
    platform::Text* label() const { return label_.get(); }
    platform::DisplayObject* overImage() const { return over_.get(); }
    platform::Group* extraView() const { return extraView_.get(); }
    const std::shared_ptr<platform::ImageSheet>& imageSheet() const { return imageSheet_; }
    // The nine pieces (nine-slice buttons), in child order.
    const std::vector<std::shared_ptr<platform::Sprite>>& pieces() const { return pieces_; }

    // The button's centre is its position: children are offset by the centre
    // of their box, fixed when the button was placed.
    platform::Matrix childOffset() const override;
    bool offsetsChildren() const override { return true; }

    struct Private {};
    WidgetButton(Private, WidgetKit& kit);

private:
    struct Resolved;
    void build(const Resolved& r);
    void buildImageFile(const Resolved& r);
    void addPressedImage(const Resolved& r);
    void buildImageSheet(const Resolved& r);
    void buildNineSlice(const Resolved& r);
    void buildShape(const Resolved& r);
    void buildTextOnly(const Resolved& r);
    std::shared_ptr<platform::Text> makeLabel(const Resolved& r);
    void buildExtraContent(const Resolved& r);
    void placeLabelHorizontally();
    void fitLabel(double buttonWidth, double room);
    void applyLabelScale(bool pressed);
    void layoutNineSlice();
    void restretchPieces();
    void recentreView();
    void place(const Resolved& r);
    std::shared_ptr<platform::Image> loadImage(const std::string& file, const Resolved& r) const;

    bool handleTouch(const platform::TouchEvent& event);
    bool inside(double x, double y) const;
    void call(const WidgetButtonListener& listener, const WidgetButtonEvent& event) const;
    void fadeLabel(double alpha);
    void holdTouch(int id);
    void releaseTouch(int id);
    void forgetTouch(int id);

    WidgetKit& kit_;
    Kind kind_ = Kind::None;
    bool flatTheme_ = false;
    bool alphaFade_ = false;
    bool isEnabled_ = true;
    bool isFocus_ = false;
    std::vector<int> heldTouches_;  // the platform's focus is per touch id; `isFocus_` is one flag
    std::string pressedState_ = "default";
    platform::DisplayObject* view_ = nullptr;
    std::shared_ptr<platform::DisplayObject> background_;  // released image, sprite or shape
    std::shared_ptr<platform::DisplayObject> over_;         // pressed image
    std::shared_ptr<platform::Text> label_;
    WidgetColorRecord labelColor_;
    WidgetScaleRecord labelScale_;
    double labelFit_ = 1;  // below 1 when the label is drawn smaller to fit the button
    std::string labelAlign_;
    double labelXOffset_ = 0, labelYOffset_ = 0;
    std::optional<WidgetColorRecord> fillColor_, strokeColor_;
    bool hasStroke_ = false;
    std::shared_ptr<platform::Group> extraView_;
    std::shared_ptr<platform::DisplayObject> extraNormal_, extraOver_;
    std::shared_ptr<platform::ImageSheet> imageSheet_;
    std::vector<std::shared_ptr<platform::Sprite>> pieces_;
    double width_ = 0, height_ = 0;  // nine-slice size
    double middleWidth_ = 0, middleHeight_ = 0;
    WidgetButtonListener onPress_, onRelease_, onDrag_, onEvent_;
    platform::Point centre_{0, 0};
};

}  // namespace vl
