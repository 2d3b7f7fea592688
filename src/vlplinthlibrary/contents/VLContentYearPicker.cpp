// VLContentYearPicker: the year-of-birth wheel (see the header).
#include "vlplinthlibrary/contents/VLContentYearPicker.h"

#include <algorithm>

#include "platform/DateTime.h"
#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLLegalLinks.h"
#include "vlplinthlibrary/controls/LineMosaicSnapScroll.h"
#include "vlplinthlibrary/controls/ScrollPages.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Builds the box from a style sheet, fills the wheel with text cells and turns the focused cell
// back into a year. `create` runs `build`, which lays out the box and calls `buildWheel`; that
// makes the list of entries, starts the scroll pages and centres the blank entry. Afterwards the
// scroller holds the choice: the arrows move its focus, and `confirm` reads it through `getYear`.
// `years_` must keep the order of the cells, because the scroller's index, counted from 1, is the
// only link between them. The constant is the span in years, which also bounds the target age.
constexpr int kYears = 100;


// A missing entry or axis gives 0, the parent's centre line, so a style sheet may leave positions
// out. `find` on a null value returns the end, so even a missing section is accepted.
double coord(const json& positions, const char* name, const char* axis) {
    const auto at = positions.find(name);
    return at != positions.end() && at->is_object() ? at->value(axis, 0.0) : 0.0;
}

}  // namespace

json VLContentYearPicker::defaultStylesheet(Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    // Loaded before the sheet that names the font is handed out.
    loadContentFont(context);
    const json black = {0, 0, 0, 1};
    const std::string folder = config.libAssetsFolder + "VLContentYearPicker/";
    // In these nested braces, a list whose elements are all pairs starting with a string becomes
    // an object, and any other list becomes an array. One entry without its value would therefore
    // turn its whole section into an array. The colour parts divide by 255.0 because whole-number
    // division would give 0.
    return {
        {"background", standardBackground(context)},
        {"text", {{"SubTitle", {{"font", "VLkomikatitle"}, {"size", 22}, {"color", black}}},
                  {"Title", {{"font", "VLkomikatitle"}, {"size", 15}, {"color", {1, 0, 0, 1}}}},
                  {"Years", {{"font", "VLkomikatitle"}, {"size", 18}, {"color", black}}},
                  {"ExternalLink", {{"font", "VLkomikatitle"}, {"size", 14}, {"color", {1, 1, 1, 1}}}}}},
        {"button", {{"ArrowButton", {{"defaultImage", "bt_miniarrow_notpressed"}, {"overImage", "bt_miniarrow_pressed"}}},
                    {"ConfirmButton", {{"defaultImage", "bt_velmolong_notpressed"}, {"overImage", "bt_velmolong_pressed"},
                                       {"font", "VLkomikatitle"}, {"fontSize", 20},
                                       {"labelColor", {{"default", black}}}, {"labelXOffset", 0}, {"labelYOffset", -3}}}}},
        // The box edges come from the parental gate's tiles, which hold frames of the same names.
        {"border", velmoBoxBorders(context)},
        {"box", {{"Default", {{"color", {13 / 255.0, 172 / 255.0, 248 / 255.0, 1}}, {"border", "Box"}, {"inset", 32}}}}},
        {"boxDimensions", {{"width", 220}, {"height", 310}}},
        {"images", {{"icon", "velmopop_logo"}}},
        {"scrollPicker", {{"images", {{"background", "wheel_base"}, {"top", "wheel_top"}}},
                          {"mask", folder + "wheel_mask.png"},
                          {"maxLimitedSize", 80}, {"maxScrollableSize", 70}, {"minScrollableSize", -60},
                          {"scrollSize", 120}, {"touchAreaOffset", {{"y", -57}}}, {"cellTextOffset", stylePoint(0, 0)}}},
        {"positions", {{"Title", stylePoint(0, -138)}, {"Icon", stylePoint(-100, -125)}, {"SubTitle", stylePoint(0, -112)},
                       {"ConfirmButton", stylePoint(0, 100)}, {"YearPicker", stylePoint(0, -10)}, {"ExternalLinks", stylePoint(0, 140)}}},
        {"sound", standardSoundSection(config.libAssetsFolder)},
        {"imageSheet", folder + "VLContentYearPicker-sheet.png"},
        {"sheetInfo", config.libPath + "VLAssets.VLContentYearPicker.VLContentYearPicker-sheet"},
    };
}

std::vector<std::string> VLContentYearPicker::yearList(int currentYear, int targetAge) {
    // Keeps the insertion point inside the list: an age of 101 would put it one place before the
    // beginning.
    targetAge = std::clamp(targetAge, 0, kYears);
    std::vector<std::string> years;
    // Both ends are included, which makes 101 years: for 2024, from 1924 to 2024.
    for (int year = currentYear - kYears; year <= currentYear; ++year) years.push_back(std::to_string(year));
    // Just before the year of the target age: position 101 - targetAge, from 1.
    years.insert(years.begin() + (kYears - targetAge), kBlank);
    // For 2024 and age 15 the blank goes in at index 85, just before 2009, and the list has 102
    // entries. At age 100 the blank comes first; at age 0 it stands just before the current year.
    return years;
}

// Building is a separate step because the callbacks need `shared_from_this`, which has no owner to
// refer to inside the constructor. The content is only made here, not pushed on the stack.
std::shared_ptr<VLContentYearPicker> VLContentYearPicker::create(VLContentStack& stack,
                                                                 VLContentYearPickerParams params) {
    auto content = std::make_shared<VLContentYearPicker>(stack.context(), std::move(params));
    content->build();
    return content;
}

VLContentYearPicker::VLContentYearPicker(Context& context, VLContentYearPickerParams params)
    : VLModalContent(context, VLModalBehaviour{true, true}), params_(std::move(params)) {}

// `buildWheel` starts the pages' game object by hand, so it is stopped by hand too. The pointer is
// null when the build ended before the wheel was made.
VLContentYearPicker::~VLContentYearPicker() {
    if (pages_) pages_->gameObject().stop();
}

void VLContentYearPicker::build() {
    // The argument of `value_or` is evaluated in either case, so the default sheet is made and the
    // content font loaded even when the caller gives a sheet.
    stylesheet_ = params_.stylesheet.value_or(defaultStylesheet(context()));
    // From here on the parameters and the member hold the same sheet, whichever source it came
    // from.
    params_.stylesheet = stylesheet_;
    takeButtonSound(stylesheet_);
    buildFrame(stylesheet_);
    // This reference stays valid while later lookups add missing keys to the sheet, because the
    // JSON object is a map whose elements don't move.
    const json& positions = stylesheet_["positions"];
    // Only the two sizes have fallbacks: `boxDimensions` itself must be an object, since `value`
    // throws on null.
    const double width = stylesheet_["boxDimensions"].value("width", 220.0);
    const double height = stylesheet_["boxDimensions"].value("height", 310.0);
    addBox(stylesheet_, width, height);
    if (stylesheet_["images"].contains("icon")) {
        addSheetImage(stylesheet_, stylesheet_["images"]["icon"], coord(positions, "Icon", "x"),
                      coord(positions, "Icon", "y"), 58, 56);
    }
    // Everything in the wheel is placed relative to this group, so moving `YearPicker` in the
    // sheet moves the images, cells and arrows together.
    auto wheel = platform::Group::create();
    wheel->setPosition(coord(positions, "YearPicker", "x"), coord(positions, "YearPicker", "y"));
    boxGroup().insert(wheel);
    buildWheel(*wheel);
    // The default sheet names no title holder, so this serves sheets that bring one. It is added
    // before the title texts so that they come after it in the box.
    if (stylesheet_["images"].contains("titleHolder")) {
        addSheetImage(stylesheet_, stylesheet_["images"]["titleHolder"], coord(positions, "TitleHolder", "x"),
                      coord(positions, "TitleHolder", "y"), 0, 0);
    }
    auto& i18n = loadedI18n(context());
    newStyledText(context(), &boxGroup(), stylesheet_["text"]["Title"], i18n.t("VLContentYearPicker Title"),
                  coord(positions, "Title", "x"), coord(positions, "Title", "y"), 300);
    newStyledText(context(), &boxGroup(), stylesheet_["text"]["SubTitle"], i18n.t("VLContentYearPicker Subtitle"),
                  coord(positions, "SubTitle", "x"), coord(positions, "SubTitle", "y"));
    // The box owns the button and the picker owns the box, so a strong pointer in the callback
    // would keep the picker alive for good.
    std::weak_ptr<VLContentYearPicker> weak = std::static_pointer_cast<VLContentYearPicker>(shared_from_this());
    addButton(stylesheet_["button"]["ConfirmButton"], stylesheet_, i18n.t("VLContentYearPicker Confirm"),
              coord(positions, "ConfirmButton", "x"), coord(positions, "ConfirmButton", "y"), {110, 38}, [weak] {
                  if (auto self = weak.lock()) self->confirm();
              });
    VLLegalLinksParams links;
    links.stylesheet = stylesheet_;
    links.buttonSound = buttonSound_;
    auto legal = context().get<VLLegalLinks>().newPrivacyPolicyAndTermsOfService(links);
    legal->setPosition(coord(positions, "ExternalLinks", "x"), coord(positions, "ExternalLinks", "y"));
    boxGroup().insert(legal);
}

// The order of insertion makes the layers: the base picture, the masked window with the cells, the
// top picture, then the arrows.
void VLContentYearPicker::buildWheel(platform::Group& wheel) {
    json& picker = stylesheet_["scrollPicker"];
    // A copy, so the pictures can be read with fallbacks on their own; the section must be an
    // object even if it names no picture.
    const json images = picker["images"];
    addSheetImage(stylesheet_, images.value("background", "wheel_base"), 0, 0, 98, 120, &wheel);

    auto window = platform::Group::create();
    // Without a display or a mask the window still works, but its cells aren't clipped.
    if (auto* display = context().find<platform::Display>(); display != nullptr && picker.contains("mask")) {
        if (auto mask = display->newMask(picker["mask"].get<std::string>())) {
            window->setMask(mask);
            window->maskScaleX = window->maskScaleY = 0.25;
        }
    }
    wheel.insert(window);
    const double scrollSize = picker.value("scrollSize", 120.0);
    ScrollPagesConfig config;
    config.modelConfig.scrollableCoord = ScrollAxis::Y;
    config.modelConfig.limitedCoord = ScrollAxis::X;
    config.modelConfig.maxLimitedSize = picker.value("maxLimitedSize", 80.0);
    config.modelConfig.maxScrollableSize = picker.value("maxScrollableSize", 70.0);
    config.modelConfig.minScrollableSize = picker.value("minScrollableSize", -60.0);
    // Indexing a missing key adds a null to the sheet, which counts as no offset.
    const double touchOffset = picker["touchAreaOffset"].is_object() ? picker["touchAreaOffset"].value("y", 0.0) : 0.0;
    std::weak_ptr<VLContentYearPicker> weak = std::static_pointer_cast<VLContentYearPicker>(shared_from_this());
    // The scroll pages ask for their controller through this function, and the picker keeps the
    // same object for its arrows and for reading the focus. It must have run before `scroller_` is
    // used below. The lock succeeds during the build because `create` still holds the picker.
    config.controller = [weak, scrollSize, touchOffset](ScrollPages& container) -> std::shared_ptr<ScrollController> {
        ScrollControllerConfig scroll;
        scroll.scrollSize = scrollSize;
        scroll.touchAreaOffset = platform::Point{0, touchOffset};
        auto controller = LineMosaicSnapScroll::create(container, scroll);
        if (auto self = weak.lock()) self->scroller_ = controller;
        return controller;
    };
    pages_ = ScrollPages::create(context(), std::move(config));
    // Cells are 80 across, so a shift of 40 to the left centres the strip in the window.
    pages_->setX(-kCellAcross / 2);
    window->insert(pages_);

    const platform::DateParts today = platform::localDate(context().runtime().wallSeconds());
    // The list is made once from the local date, so it doesn't change if the year turns while the
    // picker shows.
    years_ = yearList(today.year, params_.targetAge);
    const json textStyle = stylesheet_["text"]["Years"];
    const json offset = picker["cellTextOffset"];
    const double textX = offset.is_object() ? offset.value("x", 0.0) : 0, textY = offset.is_object() ? offset.value("y", 0.0) : 0;
    Context& ctx = context();
    for (const std::string& entry : years_) {
        auto cell = std::make_shared<LineMosaicBuilder>();
        cell->scrollSizeX = kCellAcross;
        cell->scrollSizeY = kCellAlong;
        // The cell may be built after this loop has moved on, so the text and its style are
        // captured by value. The picker itself isn't captured, which avoids a cycle through the
        // pages it owns.
        cell->build = [&ctx, entry, textStyle, textX, textY](LineMosaicBuilder&) {
            auto page = platform::Group::create();
            newStyledText(ctx, page.get(), textStyle, entry, textX, textY);
            return ScrollPage{page, nullptr};
        };
        pages_->model().insertBuilder(cell);
    }
    // Started at once, then set on the blank entry, which takes the focus once the wheel settles.
    pages_->gameObject().start();
    // Counted from 0 here, unlike the scroller's index: with age 15 this is 85, while the scroller
    // calls the same cell 86.
    const auto blank = std::find(years_.begin(), years_.end(), kBlank) - years_.begin();
    // The middle of the blank cell: 85 cells of 24 plus half a cell gives 2052.
    scroller_->setScrollPosition(blank * kCellAlong + kCellAlong / 2);

    addSheetImage(stylesheet_, images.value("top", "wheel_top"), 0, 0, 98, 120, &wheel);
    const json& arrow = stylesheet_["button"]["ArrowButton"];
    // Both arrows are made at 0, 0 because their place depends on their height, which is measured
    // below.
    up_ = addButton(arrow, stylesheet_, "", 0, 0, {26, 24}, [weak] {
        if (auto self = weak.lock()) self->focusPrevious();
    });
    down_ = addButton(arrow, stylesheet_, "", 0, 0, {26, 24}, [weak] {
        if (auto self = weak.lock()) self->focusNext();
    });
    for (const auto& button : {up_, down_}) wheel.insert(button);
    // Half the scroll size plus half the arrow's own height from the centre.
    const platform::Bounds arrowBounds = up_->localBounds();
    // Empty bounds, as when no picture could be made, fall back to the 24 asked for above.
    const double arrowHeight = arrowBounds.empty() ? 24 : arrowBounds.height();
    // With a scroll size of 120 and an arrow 24 high, the centres lie 72 above and below the
    // wheel's centre.
    const double arrowY = scrollSize / 2 + arrowHeight / 2;
    up_->setY(-arrowY);
    down_->setY(arrowY);
    // Both arrows share one picture, so the lower one is turned upside down.
    down_->setRotation(180);
}

// Turns the scroller's index into a place in `years_`: index 86 reads element 85. The clamp keeps
// an index outside the list, such as 0, on the nearest entry. The list must be filled, which the
// build does.
const std::string& VLContentYearPicker::focusedEntry() const {
    const int index = std::clamp(scroller_->getFocusedIndex(), 1, static_cast<int>(years_.size()));
    return years_[index - 1];
}

std::optional<int> VLContentYearPicker::getYear() const {
    const std::string& entry = focusedEntry();
    if (entry == kBlank) return std::nullopt;
    // Any entry but the blank was written by `std::to_string`, so the conversion can't fail.
    return std::stoi(entry);
}

void VLContentYearPicker::focusPrevious() {
    playButtonSound();
    // Towards the older years: from the blank at 86, with 2024 and age 15, the focus goes to 85,
    // which is 2008.
    scroller_->focusOnItem(scroller_->getFocusedIndex() - 1);
}

void VLContentYearPicker::focusNext() {
    playButtonSound();
    // Towards the current year: from the same blank, the focus goes to 87, which is 2009.
    scroller_->focusOnItem(scroller_->getFocusedIndex() + 1);
}

void VLContentYearPicker::confirm() {
    // A press counts only while the content is active, so one that arrives once it no longer is
    // can't report a year again.
    if (active() != true) return;
    const std::optional<int> year = getYear();
    // The blank leaves without a sound, so the player hears the button only when a year is
    // accepted.
    if (!year) return;
    playButtonSound();
    // Called before closing, so the picker still stands while the caller handles the year.
    if (params_.onConfirm) params_.onConfirm(*year);
    finish();
}

void VLContentYearPicker::onBackKey() {
    // The chain's quit question, asked while the picker shows.
    const BackKeyListener& quit = context().get<VLBackKeyListeners>().confirmExitHandler();
    // The picker itself stays open: this key neither closes it nor confirms a year. Without a
    // handler the key does nothing.
    if (quit) (*quit)();
}

// One module object is made at the first call and shared by later ones.
VLContentModulePtr VLContentYearPicker::module() {
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& params) -> std::shared_ptr<VLContent> {
            VLContentYearPickerParams picker;
            const json record = firstPushRecord(params);
            // A sheet that isn't an object is ignored, and the picker then uses its default one.
            if (record.contains("stylesheet") && record["stylesheet"].is_object()) picker.stylesheet = record["stylesheet"];
            picker.targetAge = record.value("targetAge", picker.targetAge);
            return create(stack, std::move(picker));
        }});
    return module;
}

}  // namespace vl
