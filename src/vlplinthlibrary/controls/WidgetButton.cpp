// WidgetButton: building the five kinds, switching looks, following touches.
#include "vlplinthlibrary/controls/WidgetButton.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "platform/display/Display.h"
#include "platform/display/DisplayPool.h"
#include "platform/display/Fonts.h"
#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/controls/WidgetKit.h"
#include "vlplinthlibrary/controls/WidgetScrollView.h"

namespace vl {

// Builds a pressable button as a nine-slice, a sheet sprite, an image file, a vector shape or bare
// text, and swaps it between a released and a pressed look as touches arrive. create merges
// options over theme into a Resolved and picks one kind; build then makes the background, label
// and extra content, and place measures the result to centre the button on it. At run time
// handleTouch drives setLook, the listeners and the touch focus, with pressedState_, isFocus_ and
// heldTouches_ carrying state between events. Building is order-dependent: the pressed image, the
// label and the extra content read the size or position of a view that must already be in place.
const std::array<std::string_view, 2> kWidgetLookFrameKeys{"defaultFrame", "overFrame"};
// create chooses the nine-slice kind only when each of these keys resolves from the options or the
// theme, so one absent key rules that kind out.
const std::array<std::string_view, 18> kWidgetNineSliceFrameKeys{
    "topLeftFrame",       "topLeftOverFrame",     "topMiddleFrame",    "topMiddleOverFrame",
    "topRightFrame",      "topRightOverFrame",    "middleLeftFrame",   "middleLeftOverFrame",
    "middleFrame",        "middleOverFrame",      "middleRightFrame",  "middleRightOverFrame",
    "bottomLeftFrame",    "bottomLeftOverFrame",  "bottomMiddleFrame", "bottomMiddleOverFrame",
    "bottomRightFrame",   "bottomRightOverFrame"};

namespace {

constexpr double kLabelEdgeInset = 10;    // left/right labels keep this far from the background's edge
constexpr double kNineSliceMinHalfHeight = 15;
constexpr double kFadeMs = 50;

// The nine pieces in child order, each with its released and pressed frame keys.
struct PieceKeys {
    const char* normal;
    const char* over;
};
// The order must match enum Piece: buildNineSlice appends one sprite per entry, and the layout
// then indexes pieces_ with TL, ML and so on. Reordering one without the other puts frames in the
// wrong places.
constexpr std::array<PieceKeys, 9> kPieces{{{"topLeftFrame", "topLeftOverFrame"},
                                           {"middleLeftFrame", "middleLeftOverFrame"},
                                           {"bottomLeftFrame", "bottomLeftOverFrame"},
                                           {"topRightFrame", "topRightOverFrame"},
                                           {"middleRightFrame", "middleRightOverFrame"},
                                           {"bottomRightFrame", "bottomRightOverFrame"},
                                           {"topMiddleFrame", "topMiddleOverFrame"},
                                           {"middleFrame", "middleOverFrame"},
                                           {"bottomMiddleFrame", "bottomMiddleOverFrame"}}};
enum Piece { TL, ML, BL, TR, MR, BR, TM, MM, BM };

std::string lowered(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

platform::TextAlign textAlign(const std::string& align) {
    if (align == "left") return platform::TextAlign::Left;
    if (align == "right") return platform::TextAlign::Right;
    return platform::TextAlign::Center;
}

// Reads a flat x, y, x, y list. With fewer than two values the built-in triangle is used instead,
// and an odd value at the end is dropped: 5 numbers give 2 points.
std::vector<platform::Point> polygonPoints(const std::optional<std::vector<double>>& flat) {
    static const std::vector<double> kTriangle{-20, -25, 20, 0, -20, 25};
    const std::vector<double>& values = flat && flat->size() >= 2 ? *flat : kTriangle;
    std::vector<platform::Point> points;
    for (size_t i = 0; i + 1 < values.size(); i += 2) points.push_back(platform::Point{values[i], values[i + 1]});
    return points;
}

}  // namespace

// The options after defaults, theme and the choice of kind.
struct WidgetButton::Resolved {
    explicit Resolved(const WidgetButtonOptions& given) : options(given) {}
    const WidgetButtonOptions& options;
    std::optional<double> width, height;
    std::string font;
    double fontSize = 14;
    WidgetColorRecord labelColor;
    WidgetScaleRecord labelScale;
    std::map<std::string, int, std::less<>> frames;
    std::optional<std::string> defaultFile, overFile;
    std::shared_ptr<platform::ImageSheet> sheet;
    std::string baseDir;
    Kind kind = Kind::None;

    bool has(std::string_view key) const { return frames.find(key) != frames.end(); }
    // The key must be present, since the result of find is dereferenced unchecked. Callers either
    // test has first or rely on the chosen kind having proved that the key exists.
    int frame(std::string_view key) const { return frames.find(key)->second; }
};

WidgetButton::WidgetButton(Private, WidgetKit& kit) : kit_(kit) {}

WidgetButton::~WidgetButton() = default;

std::shared_ptr<WidgetButton> WidgetButton::create(WidgetKit& kit, const WidgetButtonOptions& options,
                                                   const WidgetButtonTheme& theme) {
    kit.checkRequirements(options);
    Resolved r(options);
    const bool flat = kit.isFlatTheme();
    // A frame in the options wins over the theme's frame for the same key, and a key found in
    // neither stays out of the map, which is what has reports when the kind is chosen.
    for (auto key : kWidgetLookFrameKeys) {
        if (auto given = options.frames.find(key); given != options.frames.end()) {
            r.frames.emplace(std::string(key), given->second);
        } else if (auto themed = kit.frameLookup(theme, key)) {
            r.frames.emplace(std::string(key), *themed);
        }
    }
    for (auto key : kWidgetNineSliceFrameKeys) {
        if (auto given = options.frames.find(key); given != options.frames.end()) {
            r.frames.emplace(std::string(key), given->second);
        } else if (auto themed = kit.frameLookup(theme, key)) {
            r.frames.emplace(std::string(key), *themed);
        }
    }
    r.defaultFile = options.defaultFile;
    r.overFile = options.overFile;
    const bool usesFiles = r.defaultFile || r.overFile;
    // Theme sizes are left out when image files are given. An image file without an explicit width
    // and height is then loaded without a size instead of being stretched to the theme's button
    // size.
    r.width = usesFiles ? options.width : (options.width ? options.width : theme.width);
    r.height = usesFiles ? options.height : (options.height ? options.height : theme.height);
    r.font = options.font ? *options.font
                          : (theme.font ? *theme.font : (flat ? "HelveticaNeue-Light" : platform::Fonts::kSystemFont));
    r.fontSize = options.fontSize ? *options.fontSize : (theme.fontSize ? *theme.fontSize : (flat ? 17 : 14));
    const WidgetColorRecord defaultLabelColor{{0, 0, 0, 1}, platform::Color{1, 1, 1, 1}};
    // The theme's label colour counts only under a flat theme; otherwise, without a colour in the
    // options, the label is black when released and white when pressed.
    r.labelColor = options.labelColor ? *options.labelColor
                                      : (flat && theme.labelColor ? *theme.labelColor : defaultLabelColor);
    r.labelScale = options.labelScale ? *options.labelScale : WidgetScaleRecord{};
    r.baseDir = options.baseDir.value_or("");

    // The kind, in the order of precedence.
    bool allNine = true;
    for (auto key : kWidgetNineSliceFrameKeys) allNine = allNine && r.has(key);
    // Nine-slice is tried first but gives way to much else: a default or over frame, even one that
    // comes from the theme, an image file or textOnly rules it out. A shape in the options does
    // not, when the theme supplies the full set of piece frames.
    const bool nineSlice = !r.has("defaultFrame") && !r.has("overFrame") && !usesFiles && !options.textOnly && allNine;
    bool imageSheet = false;
    if (nineSlice) {
        // buildNineSlice dereferences the width, the height and the sheet without testing them, so
        // these checks are what guarantees them.
        if (!r.width) WidgetKit::fail(": width expected, got nil");
        if (!r.height) WidgetKit::fail(": height expected, got nil");
        r.sheet = options.sheet ? options.sheet : kit.themeSheet(theme);
        if (!r.sheet) WidgetKit::fail(": 9 piece frame or default/over frame definition expected, got nil");
        r.kind = Kind::NineSlice;
    } else {
        // A default frame beats image files and textOnly, but an explicit shape beats the frame.
        imageSheet = r.has("defaultFrame") && !options.shape;
        if (imageSheet) {
            if (!options.sheet) WidgetKit::fail(": sheet definition expected, got nil");
            r.sheet = options.sheet;
        }
        // A lone default frame serves both looks, so buildImageSheet can read both keys. The
        // reverse is refused: an over frame needs a default frame beside it.
        if (r.has("defaultFrame") && !r.has("overFrame")) r.frames["overFrame"] = r.frame("defaultFrame");
        if (r.has("overFrame") && !r.has("defaultFrame")) WidgetKit::fail(": defaultFrame definition expected, got nil");
    }
    if (!nineSlice && !imageSheet) {
        // Files follow the same rule as frames: a default file alone also becomes the pressed
        // image. This reaches shapes too, because buildShape adds a pressed image whenever
        // overFile is set.
        if (r.defaultFile && !r.overFile) r.overFile = r.defaultFile;
        if (r.overFile && !r.defaultFile) WidgetKit::fail(": defaultFile definition expected, got nil");
    }
    // From here the first match wins: sheet, shape, image file, then text. So textOnly together
    // with a shape and no frames or files gives a text button, while textOnly together with a
    // default file gives an image button. With no match the kind stays None.
    const bool shape = options.shape && !nineSlice && !imageSheet && !options.textOnly;
    if (imageSheet) {
        r.defaultFile.reset();
        r.overFile.reset();
        r.kind = Kind::ImageSheet;
    } else if (shape) {
        r.kind = Kind::Shape;
    } else if (!nineSlice && r.defaultFile && r.overFile) {
        r.kind = Kind::ImageFile;
    } else if (!nineSlice && options.textOnly) {
        r.kind = Kind::Text;
    }

    auto button = std::make_shared<WidgetButton>(Private{}, kit);
    button->name = options.id;
    button->flatTheme_ = flat;
    button->alphaFade_ = theme.alphaFade;
    button->isEnabled_ = options.isEnabled;
    button->setPosition(options.left, options.top);
    button->build(r);
    return button;
}

// The style members are filled before the switch because the builders depend on them: makeLabel
// reads the label colour and scale, and placeLabelHorizontally reads kind_, the alignment and the
// offset.
void WidgetButton::build(const Resolved& r) {
    kind_ = r.kind;
    const WidgetButtonOptions& o = r.options;
    labelColor_ = r.labelColor;
    labelScale_ = r.labelScale;
    labelAlign_ = o.labelAlign;
    labelXOffset_ = o.labelXOffset;
    labelYOffset_ = o.labelYOffset;
    onPress_ = o.onPress, onRelease_ = o.onRelease, onDrag_ = o.onDrag, onEvent_ = o.onEvent;
    switch (kind_) {
        case Kind::NineSlice: buildNineSlice(r); break;
        case Kind::ImageSheet: buildImageSheet(r); break;
        case Kind::ImageFile: buildImageFile(r); break;
        case Kind::Shape: buildShape(r); break;
        case Kind::Text: buildTextOnly(r); break;
        // This kind gets no label, extra content or listeners, only a position.
        case Kind::None: place(r); return;  // the kit's empty base object
    }
    buildExtraContent(r);
    addTouchListener([this](const platform::TouchEvent& event) { return handleTouch(event); });
    addFinalizeListener([](platform::DisplayObject& object) { static_cast<WidgetButton&>(object).finalize(); });
    // Comes last because place measures the children; anything inserted after it would not count
    // towards the button's centre.
    place(r);
}

// The size applies only when width and height are both known; with just one of them the image is
// loaded without a size. The result can be null, which both callers test for.
std::shared_ptr<platform::Image> WidgetButton::loadImage(const std::string& file, const Resolved& r) const {
    const std::string path = r.baseDir.empty() ? file : r.baseDir + "/" + file;
    platform::Display& display = kit_.display();
    auto group = display.newGroup(nullptr);  // a scratch parent: the image is moved into the button
    std::shared_ptr<platform::Image> image =
        r.width && r.height ? display.newImageRect(group.get(), path, *r.width, *r.height)
                            : display.newImage(group.get(), path);
    group->removeSelf();
    return image;
}

void WidgetButton::buildImageFile(const Resolved& r) {
    std::shared_ptr<platform::DisplayObject> released = loadImage(*r.defaultFile, r);
    // A missing file (warned about) leaves an empty box of the asked size.
    if (!released) released = platform::Rect::create(r.width.value_or(0), r.height.value_or(0));
    background_ = released;
    view_ = released.get();
    insert(released);
    // Must run before addPressedImage, which copies the position of view_, and before the label is
    // placed. Centring an image of 120 by 40 at (60, 20) puts its top left corner at the button's
    // local origin, and the label arithmetic counts from there.
    recentreView();
    addPressedImage(r);
    // Made after both images so that it is inserted later and lies above them.
    label_ = makeLabel(r);
    label_->setY(released->height() / 2 + labelYOffset_);
    placeLabelHorizontally();
}

void WidgetButton::addPressedImage(const Resolved& r) {
    auto pressed = loadImage(*r.overFile, r);
    if (!pressed) return;
    pressed->setPosition(view_->x(), view_->y());  // the background's centre
    pressed->setVisible(false);
    insert(pressed);
    over_ = pressed;
}

void WidgetButton::buildImageSheet(const Resolved& r) {
    imageSheet_ = r.sheet;
    // Two sequences of one frame each. Their names have to be exactly "default" and "over",
    // because setLook hands its look string straight to setSequence.
    std::vector<platform::SpriteSequence> sequences(2);
    sequences[0].name = "default";
    sequences[0].frames = {r.frame("defaultFrame")};
    sequences[1].name = "over";
    sequences[1].frames = {r.frame("overFrame")};
    auto sprite = platform::makePooled<platform::Sprite>(kit_.display().animator(), r.sheet, std::move(sequences));
    sprite->setSequence("default");
    background_ = sprite;
    view_ = sprite.get();
    insert(sprite);
    recentreView();
    label_ = makeLabel(r);
    label_->setY(sprite->height() / 2 + labelYOffset_);
    placeLabelHorizontally();
}

void WidgetButton::buildNineSlice(const Resolved& r) {
    imageSheet_ = r.sheet;
    width_ = *r.width;
    height_ = *r.height;
    for (const PieceKeys& keys : kPieces) {
        std::vector<platform::SpriteSequence> sequences(2);
        sequences[0].name = "default";
        sequences[0].frames = {r.frame(keys.normal)};
        sequences[1].name = "over";
        sequences[1].frames = {r.frame(keys.over)};
        auto piece = platform::makePooled<platform::Sprite>(kit_.display().animator(), r.sheet, std::move(sequences));
        piece->setSequence("default");
        insert(piece);
        pieces_.push_back(piece);
    }
    // The button itself stands in as the view, as no single piece represents the background.
    // recentreView tests for this and leaves the button where it is.
    view_ = this;
    layoutNineSlice();
    label_ = makeLabel(r);
    // The label's centre is kept at least 15 below the top edge before the offset is added: a
    // height of 60 gives 30, a height of 20 gives 15 rather than 10.
    label_->setY(std::max(height_ / 2, kNineSliceMinHalfHeight) + labelYOffset_);
    placeLabelHorizontally();
}

// The corners keep their size and the middle pieces take what is left. With a width of 100 and
// corners 10 wide the middle is 80 and the column centres are 5, 50 and 95. If the corners alone
// fill the width, as at 18, the middle column is hidden and the right corner is centred at 15, so
// the drawn button is 20 wide, more than was asked. Heights work the same way.
void WidgetButton::layoutNineSlice() {
    auto w = [this](Piece p) { return pieces_[p]->width(); };
    auto h = [this](Piece p) { return pieces_[p]->height(); };
    const bool narrow = width_ <= w(TL) + w(TR);
    const bool low = height_ <= h(TL) + h(BL);
    middleWidth_ = narrow ? 0 : width_ - w(TL) - w(TR);
    middleHeight_ = low ? 0 : height_ - h(TL) - h(BL);
    for (Piece p : {TM, MM, BM}) pieces_[p]->setVisible(!narrow);
    for (Piece p : {ML, MM, MR}) pieces_[p]->setVisible(!low);
    // Needs middleWidth_ and middleHeight_ set just above. It also has to precede the positioning
    // below, which reads piece sizes.
    restretchPieces();

    // Columns by their centres; the top row shares the top-left piece's vertical centre.
    const double rowTop = h(TL) / 2;
    const double columnX[3] = {w(TL) / 2, w(TL) + middleWidth_ / 2, w(TL) + middleWidth_ + w(TR) / 2};
    const Piece columns[3][3] = {{TL, ML, BL}, {TM, MM, BM}, {TR, MR, BR}};
    for (int c = 0; c < 3; ++c) {
        const Piece top = columns[c][0], middle = columns[c][1], bottom = columns[c][2];
        // Each column hangs from its own top piece. For a height of 60 with pieces 12 high at top
        // and bottom, the top row is centred at 6, the middle is 36 high and centred at 30, and
        // the bottom row starts at 48 and is centred at 54.
        const double topBottomEdge = rowTop + h(top) / 2;
        pieces_[top]->setPosition(columnX[c], rowTop);
        pieces_[middle]->setPosition(columnX[c], topBottomEdge + middleHeight_ / 2);
        const double bottomTop = low ? h(TL) : topBottomEdge + middleHeight_;
        pieces_[bottom]->setPosition(columnX[c], bottomTop + h(bottom) / 2);
    }
}

// Called from the layout and again after each look change, using the middle sizes the layout
// stored. A size of 0 means that those pieces are hidden, so they are left unstretched.
void WidgetButton::restretchPieces() {
    // A sprite that changes frame takes the frame's size: give the stretch back.
    for (Piece p : {TM, MM, BM}) pieces_[p]->setXScale(1);
    for (Piece p : {ML, MM, MR}) pieces_[p]->setYScale(1);
    if (middleWidth_ > 0) {
        for (Piece p : {TM, MM, BM}) pieces_[p]->setWidth(middleWidth_);
    }
    if (middleHeight_ > 0) {
        for (Piece p : {ML, MM, MR}) pieces_[p]->setHeight(middleHeight_);
    }
}

// The shape name is matched without regard to case. Circles use only the radius and polygons only
// the vertices, so width and height do not affect them; an unknown name gives a rectangle of 150
// by 50 whatever size was asked.
void WidgetButton::buildShape(const Resolved& r) {
    const WidgetButtonOptions& o = r.options;
    const std::string name = lowered(*o.shape);
    std::shared_ptr<platform::Shape> shape;
    if (name == "roundedrect" || name == "roundedrectangle") {
        shape = platform::RoundedRect::create(r.width.value_or(150), r.height.value_or(50), o.cornerRadius);
    } else if (name == "circle") {
        shape = platform::Circle::create(o.radius);
    } else if (name == "polygon") {
        shape = platform::Polygon::create(polygonPoints(o.vertices));
    } else if (name == "rect" || name == "rectangle") {
        shape = platform::Rect::create(r.width.value_or(150), r.height.value_or(50));
    } else {
        shape = platform::Rect::create(150, 50);
    }
    fillColor_ = o.fillColor;
    strokeColor_ = o.strokeColor;
    // True only with both a stroke colour and a positive width. setLook relies on it before it
    // dereferences strokeColor_.
    hasStroke_ = o.strokeColor && o.strokeWidth && *o.strokeWidth > 0;
    if (fillColor_) shape->setFillColor(fillColor_->normal);
    if (hasStroke_) {
        shape->setStrokeColor(strokeColor_->normal);
        shape->setStrokeWidth(*o.strokeWidth);
    }
    background_ = shape;
    view_ = shape.get();
    insert(shape);
    recentreView();
    if (r.overFile) addPressedImage(r);
    label_ = makeLabel(r);
    label_->setY(shape->height() / 2 + labelYOffset_);
    placeLabelHorizontally();
}

// The label doubles as the view, so it is centred on its own size and the label offsets play no
// part.
void WidgetButton::buildTextOnly(const Resolved& r) {
    label_ = makeLabel(r);
    view_ = label_.get();
    recentreView();
}

std::shared_ptr<platform::Text> WidgetButton::makeLabel(const Resolved& r) {
    const WidgetButtonOptions& o = r.options;
    platform::TextParams params;
    params.text = o.label;
    params.font = r.font;
    params.fontSize = r.fontSize;
    // A width of 0 stands for a label without a box of its own; fitLabel checks for it to decide
    // whether the label may be shrunk.
    params.width = o.labelWidth.value_or(0);
    params.height = o.labelHeight.value_or(0);
    params.align = textAlign(o.labelAlign);
    params.color = labelColor_.normal;
    params.embossed = o.emboss;
    auto text = platform::makePooled<platform::Text>(kit_.display().fonts(), std::move(params));
    text->setScale(labelScale_.normal.xScale, labelScale_.normal.yScale);
    insert(text);
    return text;
}

void WidgetButton::placeLabelHorizontally() {
    if (!label_) return;
    if (kind_ == Kind::Text) {
        recentreView();
        return;
    }
    double left, right, centre, buttonWidth;
    if (kind_ == Kind::NineSlice) {
        // A nine-slice measures its side margins from the centres of the corner pieces, so corners
        // 10 wide leave 5 on each side; the other kinds use the fixed inset.
        left = pieces_[TL]->x();
        right = pieces_[TR]->x();
        centre = width_ / 2;
        buttonWidth = width_;
    } else {
        left = kLabelEdgeInset;
        right = view_->width() - kLabelEdgeInset;
        centre = view_->width() / 2;
        buttonWidth = view_->width();
    }
    // Must come before labelWidth is read, since it may change the scale. For a view 200 wide the
    // edges are 10 and 190, so a label 60 wide is centred at 40 for "left", 160 for "right" and
    // 100 for "center".
    fitLabel(buttonWidth, right - left);
    const double labelWidth = label_->width() * std::abs(label_->xScale());
    double x = 0;  // another alignment leaves the label's centre on the left edge
    if (labelAlign_ == "center") x = centre;
    if (labelAlign_ == "left") x = left + labelWidth / 2;
    if (labelAlign_ == "right") x = right - labelWidth / 2;
    label_->setX(x + labelXOffset_);
}

// A label keeps the scale of its style, unless a one-line label would run
// out of its button at that scale: it is then drawn smaller, to the room
// between the edges. A label with a box of its own is left alone.
void WidgetButton::fitLabel(double buttonWidth, double room) {
    const double natural = label_->width() * std::abs(labelScale_.normal.xScale);
    // Shrinking starts only when the label is wider than the whole button, but then it goes down
    // to the room between the edges. With a button of 100 and room of 80, a label of 110 gets a
    // factor of 80 / 110, about 0.73, while one of 90 keeps its scale. The released scale is
    // measured in either look, so both looks share one factor.
    labelFit_ = label_->params().width <= 0 && room > 0 && natural > buttonWidth ? room / natural : 1;
    applyLabelScale(pressedState_ == "over");
}

void WidgetButton::applyLabelScale(bool pressed) {
    const WidgetScale& scale = labelScale_.forLook(pressed);
    // The same factor on both axes keeps the proportions of the style's scale.
    label_->setScale(scale.xScale * labelFit_, scale.yScale * labelFit_);
}

void WidgetButton::buildExtraContent(const Resolved& r) {
    if (!r.options.extraContent) return;
    const WidgetExtraContent& extra = *r.options.extraContent;
    extraView_ = platform::Group::create();
    if (kind_ == Kind::ImageFile || kind_ == Kind::ImageSheet || kind_ == Kind::Shape || kind_ == Kind::Text) {
        // The offsets of the extra content count from the centre of the view for these kinds, and
        // from the button's local origin for a nine-slice.
        extraView_->setPosition(view_->x(), view_->y());
    }
    if (extra.over && extra.over->group) {
        extraOver_ = extra.over->group;
        extraOver_->setPosition(extra.over->xOffset, extra.over->yOffset);
        // Hidden until setLook shows it. The normal content is swapped out only when pressed
        // content exists; on its own it stays visible in both looks.
        extraOver_->setVisible(false);
        extraView_->insert(extraOver_);
    }
    if (extra.normal.group) {
        extraNormal_ = extra.normal.group;
        extraNormal_->setPosition(extra.normal.xOffset, extra.normal.yOffset);
        extraView_->insert(extraNormal_);
    }
    if (extra.zIndex) {
        insert(*extra.zIndex, extraView_);
    } else {
        insert(extraView_);
    }
}

void WidgetButton::recentreView() {
    // Without the second test a nine-slice button would move itself, because there view_ is the
    // button.
    if (view_ == nullptr || view_ == this) return;
    view_->setPosition(view_->width() / 2, view_->height() / 2);
    if (over_) over_->setPosition(view_->x(), view_->y());
}

// An explicit position is used only when x and y are both given, and names the centre. Otherwise
// left and top name the corner: left 10 with content 100 wide puts the centre at 60.
void WidgetButton::place(const Resolved& r) {
    const platform::Bounds box = childrenBounds();
    centre_ = box.empty() ? platform::Point{0, 0}
                          : platform::Point{(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
    const WidgetButtonOptions& o = r.options;
    if (o.x && o.y) {
        setPosition(*o.x, *o.y);
    } else {
        setPosition(o.left + box.width() / 2, o.top + box.height() / 2);
    }
}

// Shifts the children so that the button's position is the middle of its content. For content from
// (0, 0) to (100, 40), centre_ is (50, 20) and a child point at the origin is drawn 50 to the left
// of and 20 above the position. The centre is measured once, when the button is built, so a later
// setLabel does not move it.
platform::Matrix WidgetButton::childOffset() const { return platform::Matrix::translation(-centre_.x, -centre_.y); }

// --- looks -------------------------------------------------------------------

void WidgetButton::setLook(std::string_view look) {
    const bool pressed = look == "over";
    switch (kind_) {
        case Kind::ImageFile:
            background_->setVisible(!pressed);
            if (over_) over_->setVisible(pressed);
            break;
        case Kind::ImageSheet: static_cast<platform::Sprite&>(*background_).setSequence(look); break;
        case Kind::NineSlice:
            for (auto& piece : pieces_) piece->setSequence(look);
            // Needed after the sequence change, or the middle pieces would show at the natural
            // size of the new frame.
            restretchPieces();
            break;
        case Kind::Shape:
            // Without a pressed image the shape stays, in its pressed colours.
            background_->setVisible(!pressed || !over_);
            if (over_) over_->setVisible(pressed);
            if (fillColor_) background_->setFillColor(fillColor_->forLook(pressed));
            if (hasStroke_) background_->setStrokeColor(strokeColor_->forLook(pressed));
            break;
        case Kind::Text:
        case Kind::None: break;
    }
    if (label_) {
        label_->setFillColor(labelColor_.forLook(pressed));
        applyLabelScale(pressed);
    }
    if (extraOver_) {
        extraOver_->setVisible(pressed);
        if (extraNormal_) extraNormal_->setVisible(!pressed);
    }
    // fitLabel and the drag handling read this, so it has to follow each change of look.
    pressedState_ = pressed ? "over" : "default";
    // The two frames of a sheet may differ in size, so the view is centred again for the frame now
    // showing.
    recentreView();
}

// --- operations --------------------------------------------------------------

void WidgetButton::setLabel(const std::string& text) {
    if (!label_) return;
    label_->setText(text);
    // A new text has a new width, so both the fit and the aligned position are worked out again.
    placeLabelHorizontally();
}

void WidgetButton::setLabel(double number) { setLabel(fmt::format("{}", number)); }

std::string WidgetButton::getLabel() const { return label_ ? label_->text() : std::string(); }

// For a shape with a fill colour of its own and for a text button this lasts only until the next
// look change, when setLook puts the stored colours back. Image and nine-slice buttons keep it, as
// setLook does not touch their fill.
void WidgetButton::setFillColor(platform::Color color) {
    switch (kind_) {
        case Kind::NineSlice:
            for (auto& piece : pieces_) piece->setFillColor(color);
            break;
        case Kind::Text:
            if (label_) label_->setFillColor(color);
            break;
        case Kind::None: break;
        default:
            background_->setFillColor(color);
            if (over_) over_->setFillColor(color);
    }
}

void WidgetButton::setStrokeColor(platform::Color color) {
    if (kind_ != Kind::Shape) return;
    background_->setStrokeColor(color);
    if (over_) over_->setStrokeColor(color);
}

// Gives up each held touch at once. The ids are cleared after the loop because forgetTouch erases
// from the same vector and would upset the iteration.
void WidgetButton::loseFocus() {
    setLook("default");
    isFocus_ = false;
    for (int id : heldTouches_) kit_.display().touch().setFocus(nullptr, id);
    heldTouches_.clear();
    if (kind_ == Kind::Shape && alphaFade_) fadeLabel(1);
}

void WidgetButton::finalize() {
    if (kind_ == Kind::ImageSheet || kind_ == Kind::NineSlice) imageSheet_.reset();
}

// --- touch -------------------------------------------------------------------

bool WidgetButton::inside(double x, double y) const {
    // A shape is tested by its background alone, so a label or extra content that sticks out does
    // not enlarge the area. The test is against a box, so the corners around a circle count as
    // inside.
    const platform::Bounds bounds = kind_ == Kind::Shape ? background_->contentBounds() : contentBounds();
    return bounds.contains(x, y);
}

void WidgetButton::call(const WidgetButtonListener& listener, const WidgetButtonEvent& event) const {
    if (listener) listener(event);
}

void WidgetButton::fadeLabel(double alpha) {
    platform::DisplayObject* target = label_ ? static_cast<platform::DisplayObject*>(label_.get()) : view_;
    if (target == nullptr) return;
    platform::Tweens* tweens = kit_.tweens();
    // Without a tween service the alpha is set at once instead of being faded.
    if (tweens == nullptr) {
        target->setAlpha(alpha);
        return;
    }
    platform::TweenParams params;
    params.values = {{"alpha", alpha}};
    params.time = kFadeMs;
    tweens->to(target->shared_from_this(), std::move(params));
}

void WidgetButton::holdTouch(int id) {
    isFocus_ = true;
    // Each id is listed once, however often it is pressed, so one erase is enough to forget it.
    if (std::find(heldTouches_.begin(), heldTouches_.end(), id) == heldTouches_.end()) heldTouches_.push_back(id);
    kit_.display().touch().setFocus(shared_from_this(), id);
}

// isFocus_ is one flag for the whole button, while heldTouches_ lists the fingers. With touches 1
// and 2 held, the end of 2 clears the flag and leaves 1 in the list; moves of 1 then change
// nothing in the look, and its end only passes through forgetTouch.
void WidgetButton::releaseTouch(int id) {
    isFocus_ = false;
    forgetTouch(id);
}

void WidgetButton::forgetTouch(int id) {
    heldTouches_.erase(std::remove(heldTouches_.begin(), heldTouches_.end(), id), heldTouches_.end());
    kit_.display().touch().setFocus(nullptr, id);
}

bool WidgetButton::handleTouch(const platform::TouchEvent& touch) {
    auto keepAlive = shared_from_this();  // a listener may drop the last reference
    WidgetButtonEvent event{touch, this, kind_ == Kind::Shape ? nullptr : this, std::nullopt};
    // A disabled button still answers true, so it reports the touch as handled although nothing
    // happens.
    if (!isEnabled_) return true;
    const bool eventOnly = onEvent_ && !onPress_ && !onRelease_;
    switch (touch.phase) {
        case platform::TouchPhase::Began:
            setLook("over");
            if (flatTheme_) fadeLabel(0.5);
            if (!onEvent_) call(onPress_, event);
            // The press listener has just run and may have taken the button out of its parent; a
            // button without a parent takes no focus.
            if (parent() != nullptr) holdTouch(touch.id);
            break;
        case platform::TouchPhase::Moved:
            if (!isFocus_) break;
            if (auto* view = WidgetScrollView::enclosing(*this); view && view->wantsTouch(touch)) {
                // The focus is given up before the scroll view receives the touch, so that
                // clearing it cannot undo what the view sets up. The early return means that no
                // listener hears of this move.
                loseFocus();  // a drag inside a scroll view scrolls it instead
                view->takeOverTouch(touch);
                return true;
            }
            {
                const bool within = inside(touch.x, touch.y);
                if (!within) {
                    setLook("default");
                    if (flatTheme_) fadeLabel(1);
                } else if (pressedState_ != "over") {
                    setLook("over");
                    if (flatTheme_) fadeLabel(0.5);
                }
                if (!onEvent_ && onDrag_) {
                    // A copy, so that withinBounds is set only for the drag listener and stays
                    // empty in the event used further down.
                    WidgetButtonEvent drag = event;
                    drag.withinBounds = within;
                    onDrag_(drag);
                }
            }
            break;
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled:
            if (!isFocus_) {
                // A second finger outlived the first: its end only gives its focus back,
                // so the next touch of that id is not sent here from anywhere.
                if (std::find(heldTouches_.begin(), heldTouches_.end(), touch.id) != heldTouches_.end()) forgetTouch(touch.id);
                break;
            }
            // Tested before the look is reset, because another frame or label scale can change the
            // bounds. The release listener therefore runs while the button still looks pressed.
            if (inside(touch.x, touch.y) && !onEvent_) call(onRelease_, event);
            setLook("default");
            if (flatTheme_) fadeLabel(1);
            releaseTouch(touch.id);
            break;
    }
    if (eventOnly) {
        if (touch.phase == platform::TouchPhase::Ended && !inside(touch.x, touch.y)) {
            // Changes only the event's own copy of the touch, so onEvent_ sees a release outside
            // the button as a cancel while the caller's touch keeps its phase.
            event.touch.phase = platform::TouchPhase::Cancelled;
        }
        onEvent_(event);
    }
    return true;
}

}  // namespace vl
