// VLModalContent: the boxed contents' shared frame (see the header).
#include "vlplinthlibrary/contents/VLModalContent.h"

#include "platform/display/Display.h"
#include "vlplinthlibrary/controls/ButtonOld.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/presentation/VLAudio.h"
#include "vlplinthlibrary/presentation/VLBitmapText.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"

namespace vl {

namespace {

// The fade of the whole content and the scaling of the box have one id each, and onStart and
// finish both use them, so the opening and the closing of the same property run under the same
// name.
constexpr const char* kAlphaTransition = "alphaTransition";
constexpr const char* kScaleTransition = "scaleTransition";

}  // namespace

nlohmann::json standardButtonSound(const std::string& libAssetsFolder) {
    return {{"file", libAssetsFolder + "Sounds/snd_generic_button.ogg"}, {"mediaAPIType", "sfx"}};
}

// The screen's size is copied into the record when this is called; a sheet kept across a change of
// the visible area still holds the old width and height.
nlohmann::json standardBackground(const Context& context) {
    const platform::Bounds screen = visibleScreen(context);
    return {{"Default", {{"width", screen.width()}, {"height", screen.height()}, {"color", {0, 0, 0, 0.75}}}}};
}

// The same descriptor goes in twice because takeButtonSound reads two places: the file to play
// from `sounds`, the records to load from `soundsGroup`. The explicit json::array keeps the group
// a list even with one element, where bare braces could be read as a copy of the sound itself.
nlohmann::json standardSoundSection(const std::string& libAssetsFolder) {
    const nlohmann::json sound = standardButtonSound(libAssetsFolder);
    return {{"sounds", {{"kSFXButton", sound}}}, {"soundsGroup", nlohmann::json::array({sound})}};
}

nlohmann::json velmoBoxBorders(const Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    const nlohmann::json tiles = {
        {"imageSheet", config.libAssetsFolder + "VLContentParentalGate/VLContentParentalGateTiles-sheet.png"},
        {"sheetInfo", config.libPath + "VLAssets.VLContentParentalGate.VLContentParentalGateTiles-sheet"}};
    // `fields` comes in by value, so each piece gets its own copy and the shared inset records
    // below can be used again without picking up an image.
    const auto piece = [&tiles](const char* frame, nlohmann::json fields) {
        nlohmann::json image = tiles;
        image["name"] = frame;
        fields["image"] = std::move(image);
        return fields;
    };
    const nlohmann::json acrossInsets = {{"scaled", true}, {"insetLeft", 32}, {"insetRight", 32}};
    const nlohmann::json downInsets = {{"scaled", true}, {"insetTop", 32}, {"insetBottom", 32}};
    // Three frames make the whole box: the bottom edge is the top one flipped by yScale -1, the
    // right edge is the left one flipped by xScale -1, and the corners combine both signs. A
    // change to one frame therefore shows on every side that mirrors it.
    nlohmann::json mirroredAcross = acrossInsets, mirroredDown = downInsets;
    mirroredAcross["yScale"] = -1;
    mirroredDown["xScale"] = -1;
    return {{"Box",
             {{"topBorder", piece("box_velmo_top", acrossInsets)},
              {"bottomBorder", piece("box_velmo_top", mirroredAcross)},
              {"leftBorder", piece("box_velmo_left", downInsets)},
              {"rightBorder", piece("box_velmo_left", mirroredDown)},
              {"topLeftCorner", piece("box_velmo_topleft", nlohmann::json::object())},
              {"topRightCorner", piece("box_velmo_topleft", {{"xScale", -1}})},
              {"bottomLeftCorner", piece("box_velmo_topleft", {{"yScale", -1}})},
              {"bottomRightCorner", piece("box_velmo_topleft", {{"xScale", -1}, {"yScale", -1}})}}},
            {"Header",
             {{"topBorder", piece("boxheaderbig_center", acrossInsets)},
              {"topLeftCorner", piece("boxheaderbig_left", nlohmann::json::object())},
              {"topRightCorner", piece("boxheaderbig_left", {{"xScale", -1}})}}}};
}

// When the font module can't be had, nothing is loaded and no error is raised here.
void loadContentFont(Context& context) {
    if (auto fonts = context.get<VLRequire>().require<VLBitmapText>(contentsConfigVL(context).libPath + "VLBitmapText")) {
        fonts->loadFont("VLkomikatitle", contentsConfigVL(context).libAssetsFolder + "Fonts/");
    }
}

// Looks at the first argument only: [{"title": "A"}] gives that record, while ["A", {"title":
// "B"}] gives an empty one. Callers always get an object, so they can look up keys without
// checking the type first.
nlohmann::json firstPushRecord(const VLContentParams& params) {
    const bool given = params.args.is_array() && !params.args.empty() && params.args[0].is_object();
    return given ? params.args[0] : nlohmann::json::object();
}

// Nothing is converted: a number under `key` counts as absent, while an empty string counts as a
// text. A `record` that is no object has no keys to find and also gives nullopt.
std::optional<std::string> optionalText(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// [1, 0, 0] becomes opaque red, as a missing alpha counts as 1; [1, 0] is too short and gives the
// fallback. Entries after the fourth are ignored, and an entry that is no number makes the json
// library throw.
platform::Color colorOf(const nlohmann::json& record, platform::Color fallback) {
    if (!record.is_array() || record.size() < 3) return fallback;
    return {record[0].get<float>(), record[1].get<float>(), record[2].get<float>(),
            record.size() > 3 ? record[3].get<float>() : 1.0f};
}

// A style that is no object still draws, at size 14 and in colorOf's default black. Without a
// display the result is null, so callers must check it before they use it.
std::shared_ptr<platform::DisplayObject> newStyledText(Context& context, platform::Group* parent,
                                                       const nlohmann::json& style, const std::string& text,
                                                       double x, double y, double width) {
    auto* display = context.find<platform::Display>();
    if (display == nullptr) return nullptr;
    platform::TextParams params;
    params.text = text;
    const std::string font = style.is_object() ? style.value("font", std::string()) : std::string();
    // The name must be longer than the suffix, which also keeps the start position from going
    // below zero: "Foo.ttf" is compared from position 3, while ".ttf" alone is refused. Case
    // counts, so "Foo.TTF" is not taken as a font file.
    const auto endsWith = [&font](const char* suffix) {
        const std::string end(suffix);
        return font.size() > end.size() && font.compare(font.size() - end.size(), end.size(), end) == 0;
    };
    if (endsWith(".ttf") || endsWith(".otf")) params.font = font;
    params.fontSize = style.is_object() ? style.value("size", 14.0) : 14.0;
    params.color = colorOf(style.is_object() ? style.value("color", nlohmann::json()) : nlohmann::json());
    params.width = width;
    params.align = platform::TextAlign::Center;
    return display->newText(parent, params, x, y);
}

VLModalContent::VLModalContent(Context& context, VLModalBehaviour behaviour)
    : context_(context), behaviour_(behaviour) {}

// Matters for a content destroyed while its listener is still in the chain. deactivate() resets
// backKey_, so after a regular stop or finish there is nothing left to remove.
VLModalContent::~VLModalContent() {
    // find, not get: during the context's reset the chain may be gone already.
    if (auto* chain = context_.find<VLBackKeyListeners>(); chain != nullptr && backKey_) chain->removeBackKeyListener(backKey_);
}

void VLModalContent::buildFrame(const nlohmann::json& stylesheet) {
    // shared_from_this() throws when no shared_ptr owns the content yet, so this can't run in the
    // constructor. The callbacks hold the content weakly because it owns features_; a strong
    // capture there would form a cycle and keep both alive.
    std::weak_ptr<VLModalContent> weak = std::static_pointer_cast<VLModalContent>(shared_from_this());
    VLGameObject::Callbacks callbacks;
    callbacks.onStart = [weak](const nlohmann::json&) {
        if (auto self = weak.lock()) self->onStart();
    };
    callbacks.onStop = [weak](const nlohmann::json&) {
        if (auto self = weak.lock()) self->onStop();
    };
    features_ = VLGameObject::create(context_, std::move(callbacks));

    context_.get<VLTouchLocker>().lockGlobalTouch(*this, kTouchMargin);
    // The lock goes on top; the content's own lock belongs at the bottom,
    // so that the box's controls above it still take their touches.
    if (auto lock = context_.get<VLTouchLocker>().touchLock(*this)) insert(1, lock);

    const platform::Bounds screen = visibleScreen(context_);
    // The middle comes from both edges, not from half the width, since the visible area need not
    // begin at 0: from -20 to 340 the centre is 160, while half the width would give 180.
    const double centerX = (screen.xMin + screen.xMax) / 2, centerY = (screen.yMin + screen.yMax) / 2;
    // The sheet's `background` style `Default`; a sheet without it is the style factory's error.
    nlohmann::json backdrop = {{"style", "Default"}, {"styleSheet", stylesheet}};
    background_ = context_.get<VLStyle>().newBackground(backdrop);
    if (background_) {
        background_->setPosition(centerX, centerY);
        insert(background_);
    }
    boxGroup_ = platform::Group::create();
    boxGroup_->setPosition(centerX, centerY);
    insert(boxGroup_);

    // This is the state the intro starts from, and onStart relies on it: its tweens only name end
    // values. At kClosedScale a box 400 wide measures 0.4, the same size finish() shrinks it back
    // to.
    setVisible(false);
    setAlpha(0);
    setPosition(0, 0);
    boxGroup_->setVisible(false);
    boxGroup_->setScale(kClosedScale, kClosedScale);
}

// x and y count from the box's centre, and the text opens and shrinks with the box because the box
// group is its parent. No font is set here; newStyledText is the way to name a font file.
std::shared_ptr<platform::DisplayObject> VLModalContent::addText(const std::string& text, double x, double y,
                                                                 double size, platform::Color color, double width) {
    auto* display = context_.find<platform::Display>();
    if (display == nullptr) return nullptr;
    platform::TextParams params;
    params.text = text;
    params.fontSize = size;
    params.width = width;
    params.align = platform::TextAlign::Center;
    params.color = color;
    return display->newText(boxGroup_.get(), params, x, y);
}

std::shared_ptr<platform::DisplayObject> VLModalContent::addSheetImage(const nlohmann::json& sheet,
                                                                       const std::string& frame, double x, double y,
                                                                       double width, double height,
                                                                       platform::Group* parent) {
    (void)width, (void)height;
    if (context_.find<platform::Display>() == nullptr) return nullptr;
    ImageParams params = ImageParams::fromJson(sheet);
    // Frame and parent are set after the sheet record is read, so they replace whatever that
    // record held for them.
    params.name = frame;
    params.parent = parent != nullptr ? parent : boxGroup_.get();
    // A frame the sheet lacks is the style factory's error.
    std::shared_ptr<platform::DisplayObject> image = context_.get<VLStyle>().newImage(params);
    if (image) image->setPosition(x, y);
    return image;
}

// buildFrame must have run, since the parts go into the box group. Only the box is returned: the
// header border is a sibling in that group, so moving or removing the result leaves the header
// where it is.
std::shared_ptr<platform::Group> VLModalContent::addBox(const nlohmann::json& stylesheet, double width,
                                                       double height, const std::string& styleId,
                                                       bool withHeader) {
    VLStyle& style = context_.get<VLStyle>();
    nlohmann::json box = {{"width", width}, {"height", height}, {"x", 0}, {"y", 0}};
    const nlohmann::json* boxStyle = stylesheet.contains("box") ? &stylesheet["box"] : nullptr;
    if (boxStyle != nullptr && boxStyle->contains(styleId) && (*boxStyle)[styleId].is_object()) {
        // The box's border is named in the same sheet's `border` section.
        nlohmann::json record = (*boxStyle)[styleId];
        // A name is swapped for the record it stands for, so "border": "Box" with the section from
        // velmoBoxBorders puts all eight pieces into the style. A border already given as a record
        // stays as it is, and an unknown name stays a string.
        if (record.contains("border") && record["border"].is_string()) {
            const nlohmann::json named = stylesheet.value("border", nlohmann::json::object())
                                             .value(record["border"].get<std::string>(), nlohmann::json());
            if (named.is_object()) record["border"] = named;
        }
        box["style"] = std::move(record);
    } else {
        box["style"] = styleId;  // the style factory reports the missing style
        box["styleSheet"] = stylesheet;
    }
    std::shared_ptr<platform::Group> made = style.newBox(box);
    boxGroup_->insert(made);
    const nlohmann::json header = stylesheet.value("border", nlohmann::json::object()).value("Header", nlohmann::json());
    // Inserted after the box, so the header draws over it.
    if (withHeader && header.is_object()) {
        nlohmann::json border = {{"style", header}, {"width", width}, {"height", height}, {"x", 0}, {"y", 0}};
        boxGroup_->insert(style.newBorder(border));
    }
    return made;
}

// Builds one state of a button around its own 0, 0, so the normal and the pressed look line up
// when they are exchanged. The group is never null: without a frame name, label or display it just
// holds fewer children.
std::shared_ptr<platform::Group> VLModalContent::buttonLook(const nlohmann::json& style, const nlohmann::json& sheet,
                                                            const char* imageKey, const std::string& label,
                                                            std::pair<double, double> size) {
    auto look = platform::Group::create();
    const std::string frame = style.value(imageKey, std::string());
    if (!frame.empty()) addSheetImage(sheet, frame, 0, 0, size.first, size.second, look.get());
    auto* display = context_.find<platform::Display>();
    if (label.empty() || display == nullptr) return look;
    platform::TextParams text;
    text.text = label;
    text.fontSize = style.value("fontSize", 15.0);
    text.align = platform::TextAlign::Center;
    // The image key also tells which state is drawn; it is compared as a string because two equal
    // literals need not share an address.
    const bool pressed = std::string(imageKey) == "overImage";
    const nlohmann::json& colors = style.value("labelColor", nlohmann::json::object());
    // The pressed colour falls back to the default one, and that to black. With only "default":
    // [1, 1, 1, 1] given, both looks have a white label.
    const nlohmann::json color = colors.value(pressed ? "over" : "default",
                                              colors.value("default", nlohmann::json::array({0, 0, 0, 1})));
    text.color = colorOf(color, text.color);
    double x = style.value("labelXOffset", 0.0), y = style.value("labelYOffset", 0.0);
    // With labelYOffset 2 and pressedLabelYOffset 4 the pressed label sits at 4, but only if the
    // style has an "over" colour; otherwise it stays at 2. A pressed offset that is missing keeps
    // the normal value.
    if (pressed && colors.contains("over")) {  // the pressed label sits at its own offsets
        x = style.value("pressedLabelXOffset", x);
        y = style.value("pressedLabelYOffset", y);
    }
    display->newText(look.get(), text, x, y);
    return look;
}

// Position counts from the box's centre. No sound is set up here, so an onRelease that should be
// heard has to call playButtonSound() itself.
std::shared_ptr<platform::Group> VLModalContent::addButton(const nlohmann::json& style, const nlohmann::json& sheet,
                                                           const std::string& label, double x, double y,
                                                           std::pair<double, double> size,
                                                           std::function<void()> onRelease) {
    // The button's two looks are drawn here from the content's sheet, so
    // the touch layer gets plain groups and no images of its own.
    ButtonOldConfig config;
    config.extraDefault = ButtonOldPart{buttonLook(style, sheet, "defaultImage", label, size)};
    config.extraOver = ButtonOldPart{buttonLook(style, sheet, "overImage", label, size)};
    config.width = size.first;
    config.height = size.second;
    config.onRelease = [onRelease = std::move(onRelease)](platform::Group&, const platform::TouchEvent&) {
        if (onRelease) onRelease();
    };
    std::shared_ptr<platform::Group> button = ButtonOld::create(context_, std::move(config));
    button->setPosition(x, y);
    boxGroup_->insert(button);
    return button;
}

// The file name is kept before the audio module is asked for, so buttonSound_ is set even when the
// module is absent and no group gets loaded.
void VLModalContent::takeButtonSound(const nlohmann::json& sheet) {
    if (!sheet.contains("sound") || !sheet["sound"].is_object()) return;
    const nlohmann::json& section = sheet["sound"];
    const nlohmann::json sound = section.value("/sounds/kSFXButton"_json_pointer, nlohmann::json());
    if (sound.is_object()) buttonSound_ = sound.value("file", "");
    const nlohmann::json records = section.value("soundsGroup", nlohmann::json::array());
    auto audio = context_.get<VLRequire>().require<VLAudio>(contentsConfigVL(context_).libPath + "VLAudio");
    if (!audio || !records.is_array()) return;
    auto group = std::make_shared<SoundGroup>();
    for (const nlohmann::json& record : records) group->insert(SoundInfo::fromJson(record));
    audio->loadSoundGroup(group);
}

void VLModalContent::playButtonSound() const {
    if (buttonSound_.empty()) return;
    if (auto player = context_.get<VLRequire>().require<contract::SoundPlayer>("vlplinthlibrary.VLAudio")) {
        player->playSound(buttonSound_);
    }
}

void VLModalContent::onStart() {
    // Must be set before anything is taken, because deactivate() gives input back only while this
    // is true.
    active_ = true;
    stack_ = currentContentStack();
    if (stack_ != nullptr) {
        // Two references to one stack: the raw pointer serves startedStack() and is cleared by
        // onStop, while the weak one outlasts the stop and lets late tween callbacks find out
        // whether the stack still exists. A content started outside a stack has neither and takes
        // no stack lock.
        stackRef_ = std::static_pointer_cast<VLContentStack>(stack_->shared_from_this());
        context_.get<VLTouchLocker>().lockGlobalTouch(*stack_, kTouchMargin);
    }
    auto& backKeys = context_.get<VLBackKeyListeners>();
    if (behaviour_.lockBackKeyDuringIntro) {
        backKeys.lock(shared_from_this());
        // Remembers that the lock is held, so that whichever comes first, the end of the intro or
        // deactivate(), unlocks it and the other leaves it alone.
        backKeyLocked_ = true;
    }
    setVisible(true);
    std::weak_ptr<VLModalContent> weak = std::static_pointer_cast<VLModalContent>(shared_from_this());
    platform::TweenParams fade;
    fade.values = {{"alpha", 1}};
    fade.time = kFadeInMs;
    features_->transitions().transitionTo(shared_from_this(), fade, TransitionId{std::string(kAlphaTransition)});

    boxGroup_->setVisible(true);
    platform::TweenParams open;
    open.values = {{"xScale", 1}, {"yScale", 1}};
    open.time = kOpenMs;
    // The delay equals the fade's 200 ms, so the box begins to open as the fade ends and is open
    // at 500 ms, when the intro locks are released. The "outBack" easing runs a little past full
    // size before it settles.
    open.delay = kOpenDelayMs;
    open.transition = "outBack";
    open.onStart = [weak] {
        if (auto self = weak.lock()) self->didStartIntro();
    };
    open.onComplete = [weak] {
        if (auto self = weak.lock()) self->releaseIntroLocks();
    };
    // Releasing on cancellation as well keeps a stack stopped mid-intro usable.
    if (behaviour_.releaseLocksOnCancel) open.onCancel = open.onComplete;
    features_->transitions().transitionTo(boxGroup_, open, TransitionId{std::string(kScaleTransition)});

    // Kept in a member because removal needs the same listener again. The weak capture stops the
    // shared chain from keeping the content alive.
    backKey_ = makeBackKeyListener([weak] {
        if (auto self = weak.lock()) self->onBackKey();
    });
    backKeys.insertBackKeyListener(backKey_);
    // The hook runs at once, not after the animation: the box is still at its closed scale and the
    // intro locks are still held.
    didStart();
}

// Ends the intro's hold on input. The stack is looked up again because it may have gone while the
// tween ran, and the flag keeps the back key chain from being unlocked twice.
void VLModalContent::releaseIntroLocks() {
    if (auto stack = stackRef_.lock()) context_.get<VLTouchLocker>().unlockTouch(*stack);
    if (backKeyLocked_) {
        context_.get<VLBackKeyListeners>().unlock(shared_from_this());
        backKeyLocked_ = false;
    }
}

void VLModalContent::deactivate() {
    // Covers two cases at once: an absent value (not started, or already stopped) and false
    // (finishing) both differ from true, so only the first call after a start does the work. The
    // stack's touch lock is not given back here; releaseIntroLocks and endFinish do that.
    if (active_ != true) return;
    active_ = false;
    auto& backKeys = context_.get<VLBackKeyListeners>();
    if (backKey_) backKeys.removeBackKeyListener(backKey_);
    backKey_.reset();
    if (backKeyLocked_) {
        backKeys.unlock(shared_from_this());
        backKeyLocked_ = false;
    }
}

// After finish() the deactivate() here does nothing, as active_ is already false. didStop() runs
// before the reset, so the hook still sees startedStack() and an active() of false.
void VLModalContent::onStop() {
    deactivate();
    didStop();
    active_.reset();
    stack_ = nullptr;
}

void VLModalContent::finish(std::function<void()> completion) {
    // The back key listener goes first, so the key can't reach onBackKey again during the closing;
    // then the stack is locked against touches until endFinish.
    deactivate();
    if (auto stack = stackRef_.lock()) context_.get<VLTouchLocker>().lockGlobalTouch(*stack, kTouchMargin);
    std::weak_ptr<VLModalContent> weak = std::static_pointer_cast<VLModalContent>(shared_from_this());
    // Both tween callbacks are copies of one closure, so the flag sits behind a shared_ptr; a
    // plain bool would be separate in each. It is set before endFinish, so a cancellation raised
    // during the pop can't end the content a second time.
    auto ended = std::make_shared<bool>(false);
    platform::TweenParams fade;
    fade.values = {{"alpha", 0}};
    fade.time = kFadeOutMs;
    // The fade waits for the shrink: the box closes from 0 to 150 ms, the content fades from 150
    // to 350 ms, and only then comes the pop. If the content is destroyed earlier, the completion
    // does not run.
    fade.delay = kFadeOutDelayMs;
    fade.onComplete = [weak, ended, completion] {
        if (*ended) return;
        *ended = true;
        if (auto self = weak.lock()) self->endFinish(completion);
    };
    // A cancelled fade must end the content too, or the stack would stay locked with a half-closed
    // content on it.
    fade.onCancel = fade.onComplete;
    features_->transitions().transitionTo(shared_from_this(), fade, TransitionId{std::string(kAlphaTransition)});

    platform::TweenParams shrink;
    shrink.values = {{"xScale", kClosedScale}, {"yScale", kClosedScale}};
    shrink.time = kShrinkMs;
    features_->transitions().transitionTo(boxGroup_, shrink, TransitionId{std::string(kScaleTransition)});
}

void VLModalContent::endFinish(const std::function<void()>& completion) {
    // The pop may drop the stack's reference to this content, so it is held here until the
    // function returns.
    auto keepAlive = shared_from_this();
    setVisible(false);
    auto stack = stackRef_.lock();
    // The unlock has to come before the completion: a content pushed there locks the same stack in
    // its own onStart, and unlocking afterwards would take that new lock away.
    if (stack) context_.get<VLTouchLocker>().unlockTouch(*stack);
    popOrStopSelf();
    if (completion) completion();
}

}  // namespace vl
