// VLStylePanels: the factories of VLStyle that build framed panels and
// labelled badges (boxes, headers, holders), page markers and the cell
// records the screens' list cells read.
#include <functional>

#include "platform/Json.h"
#include "platform/display/Shapes.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLControlsContracts.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/presentation/VLLevelBar.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLStyleRecords.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"

namespace vl {

using nlohmann::json;
using namespace style_records;

namespace {

// Puts back a label's anchor and place after its text changed.
void keepPlace(platform::DisplayObject& label, const std::function<void()>& change) {
    // All four values are read before the change runs; read afterwards, they would already carry
    // whatever the change did to the label.
    const double ax = label.anchorX(), ay = label.anchorY(), x = label.x(), y = label.y();
    change();
    label.setAnchor(ax, ay);
    label.setPosition(x, y);
}

// Texts are returned as they are, since encoding them as JSON would put quotes on screen. Null
// becomes an empty label and other values their JSON form, so 12 shows as 12.
std::string labelString(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return platform::encodeJson(value);
}

}  // namespace

// Returns a copy, so a caller may edit the result without touching the style sheet. With no match
// it is an empty object, on which the callers' contains and value lookups simply fall back.
json VLStyle::styleRecord(const json& params, const std::string& section, const std::string& function) {
    auto found = findStyle(StyleRef(params.value("style", json())), borrowStyleSheet(sheetRefOf(params), section).section, function);
    return found ? *found : json::object();
}

// A style may carry its inner style inline, as an object used directly, or refer to one. A
// reference is looked up with an empty SheetRef, so a sheet chosen in the caller's params has no
// say here.
json VLStyle::innerStyle(const json& style, const std::string& section, const std::string& function) {
    if (style.is_object()) return style;
    auto found = findStyle(StyleRef(style), borrowStyleSheet(SheetRef(), section).section, function);
    return found ? *found : json::object();
}

// The label factory shared by headers and holders. alignField exists because the two record kinds
// keep the alignment under different keys: textAlign for a header, align for a holder.
std::shared_ptr<platform::DisplayObject> VLStyle::styledLabel(const json& style, const json& label, const char* alignField) {
    StyledTextParams text;
    text.style = StyleRef(style.value("text", json(1)));
    if (style.contains("shadowText")) text.shadowStyle = StyleRef(style["shadowText"]);
    if (style.contains("shadowOffset")) text.shadowOffset = style["shadowOffset"];
    text.label = labelString(label);
    // Width and height are set only when the style has them, so that an absent size stays distinct
    // from a size of zero.
    if (style.contains("textWidth")) text.width = number(style, "textWidth");
    if (style.contains("textHeight")) text.height = number(style, "textHeight");
    if (style.contains(alignField) && style[alignField].is_string()) text.align = style[alignField].get<std::string>();
    text.anchorX = number(style, "anchorX", 0.5);
    text.anchorY = number(style, "anchorY", 0.5);
    text.x = number(style, "xOffset");
    text.y = number(style, "yOffset");
    auto object = newText(std::move(text));
    // The offsets are read from the style again because text has been moved from. The object may
    // be null, and callers test for that before inserting it.
    if (object) object->setPosition(number(style, "xOffset"), number(style, "yOffset"));
    return object;
}

// Does nothing on a panel without a label. The change goes through keepPlace, so a longer or
// shorter text leaves the label's anchor and position as they were.
void VLLabelled::setText(const std::string& text) {
    if (!label) return;
    keepPlace(*label, [&] { setDisplayText(*label, text); });
}

// Accepts what labelString accepts: a number is shown as its digits, and null blanks the label.
void VLLabelled::setValue(const json& value) { setText(labelString(value)); }

// --- boxes -----------------------------------------------------------------------

std::shared_ptr<VLBox> VLStyle::newBox(json& params, bool backgroundRequired) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    // Without a place or size from the caller, the box covers the whole screen around its centre.
    completeWith(params, {{"style", 1}, {"x", screen.centerX}, {"y", screen.centerY}, {"width", screen.screenWidth},
                          {"height", screen.screenHeight}});
    // Declared in this scope because style is a reference that may point into it, so it must live
    // as long as style is used.
    json scratch;
    json& style = panelStyle(params, "box", "newBox", scratch);
    // Indexing creates a null inset when the style has none, and the zeros then fill it, so the
    // four reads below always find a side.
    completeWith(style["inset"], {{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}});
    const json& inset = style["inset"];
    const double width = number(params, "width"), height = number(params, "height");
    const double left = number(inset, "left"), top = number(inset, "top");
    const double right = number(inset, "right"), bottom = number(inset, "bottom");
    auto box = std::make_shared<VLBox>();
    if (style.contains("background")) {
        // The background shrinks by the insets of both sides: a width of 200 with left 10 and
        // right 30 leaves 160. A background wins over a color, which is looked at only when the
        // style has no background.
        json background{{"style", innerStyle(style["background"], "background", "newBox")},
                        {"width", width - left - right}, {"height", height - top - bottom}};
        box->background = newBackground(background);
    } else if (auto color = colorFromJson(style.value("color", json()))) {
        auto rect = platform::Rect::create(width - left - right, height - top - bottom);
        rect->setFillColor(*color);
        box->background = rect;
    }
    // Checked before anything is inserted. When a background is not required, a box may consist of
    // a border alone or be an empty group.
    if (!box->background && backgroundRequired) throw Error("VLStyle : newBox - the box style gives no background or color");
    if (box->background) {
        // Unequal insets shift the middle of what remains: left 10 and right 30 give -10, which
        // keeps the wider gap on the right. Equal insets give 0.
        box->background->setPosition((left - right) / 2, (top - bottom) / 2);
        box->insert(box->background);
    }
    if (style.contains("border")) {
        // The border takes the full size of the box and ignores the insets, so the insets are the
        // gap between border and background. It is inserted after the background.
        json border{{"style", innerStyle(style["border"], "border", "newBox")}, {"x", 0}, {"y", 0}, {"width", width},
                    {"height", height}};
        box->border = newBorder(border);
        box->insert(box->border);
    }
    box->setPosition(number(params, "x"), number(params, "y"));
    return box;
}

// --- headers and holders -----------------------------------------------------------

std::shared_ptr<VLLabelled> VLStyle::newHeader(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    // The default style here is an inline record of zero offsets, not style number 1 as for boxes
    // and holders.
    completeWith(params, {{"style", {{"xOffset", 0}, {"yOffset", 0}}}, {"label", ""}, {"x", screen.centerX},
                          {"y", screen.screenTop}});
    json scratch;
    json& style = panelStyle(params, "header", "newHeader", scratch);
    // Repeated for the resolved style, since one taken from the sheet may lack the offsets.
    completeWith(style, {{"xOffset", 0}, {"yOffset", 0}});
    auto header = std::make_shared<VLLabelled>();
    try {
        // Tiling is tested first, so a style that has both the tiled flag and an image gets the
        // tiled background.
        if (flag(style, "tiled")) {
            // The caller's size goes into a copy, so that it does not end up in the style record
            // that the label is built from below.
            json copy = style;
            if (params.contains("width")) copy["width"] = params["width"];
            if (params.contains("height")) copy["height"] = params["height"];
            header->background = newTiledImage(copy);
        } else if (style.contains("image")) {
            header->background = newImage(ImageParams::fromJson(style["image"]));
        }
    } catch (const std::exception& failure) {
        // Image errors are rethrown with the panel named and the original reason kept on the
        // second line.
        throw Error(std::string("ERROR : VLStyle : newHeader - Cant find header background image\n") + failure.what());
    }
    // A header can do without a background; a holder cannot. The label is inserted second, after
    // the background.
    if (header->background) header->insert(header->background);
    header->label = styledLabel(style, params["label"], "textAlign");
    if (header->label) header->insert(header->label);
    header->setAnchorChildren(true);
    header->setAnchor(0.5, 0.5);
    header->setPosition(number(params, "x"), number(params, "y"));
    return header;
}

std::shared_ptr<VLLabelled> VLStyle::newHolder(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    completeWith(params, {{"style", 1}, {"label", ""}, {"x", screen.screenRight}, {"y", screen.screenTop}});
    json scratch;
    json& style = panelStyle(params, "holder", "newHolder", scratch);
    // Fills the anchors first, so labelStyle starts out centred and a reference point only has to
    // replace them.
    completeWith(style, {{"anchorX", 0.5}, {"anchorY", 0.5}, {"xOffset", 0}, {"yOffset", 0}});
    // The label's own anchors; a reference point wins and stays out of the record.
    json labelStyle = style;
    if (style.contains("referencePoint") && style["referencePoint"].is_string()) {
        // Reference points name an anchor: "TopLeft" ... "BottomRight", "Center".
        const std::string point = style["referencePoint"].get<std::string>();
        // Each axis is decided by substring, and a word that is not found gives the middle:
        // TopRight yields 1.0 and 0.0, BottomLeft 0.0 and 1.0, Center 0.5 on both. The match is
        // case-sensitive.
        labelStyle["anchorX"] = point.find("Left") != std::string::npos ? 0.0 : point.find("Right") != std::string::npos ? 1.0 : 0.5;
        labelStyle["anchorY"] = point.find("Top") != std::string::npos ? 0.0 : point.find("Bottom") != std::string::npos ? 1.0 : 0.5;
    }
    auto holder = std::make_shared<VLLabelled>();
    try {
        holder->background = newImage(ImageParams::fromJson(style.value("image", json::object())));
    } catch (const std::exception& failure) {
        throw Error(std::string("ERROR : VLStyle : newHolder - Cant find holder background\n") + failure.what());
    }
    // An image that comes back null without an exception is treated as a failure too, with nil
    // standing in the message for the reason. Past this point the background can be used without a
    // test.
    if (!holder->background) throw Error("ERROR : VLStyle : newHolder - Cant find holder background\nnil");
    holder->background->setPosition(0, 0);
    holder->insert(holder->background);
    // Uses labelStyle instead of style, because only the copy carries the anchors taken from the
    // reference point.
    holder->label = styledLabel(labelStyle, params["label"], "align");
    if (holder->label) holder->insert(holder->label);
    holder->setAnchorChildren(true);
    holder->setAnchor(0.5, 0.5);
    holder->setPosition(number(params, "x"), number(params, "y"));
    return holder;
}

// --- page markers and cells --------------------------------------------------------

void VLPageMarker::setIndex(int page) {
    // Pages count from 1 while the vector counts from 0, so page 3 uses markers[2]. The range test
    // comes first, so the subtraction cannot wrap. A page out of range leaves the highlight where
    // it is.
    if (page < 1 || page > static_cast<int>(markers.size()) || !currentMarker) return;
    const auto& dot = markers[static_cast<std::size_t>(page - 1)];
    currentMarker->setPosition(dot->x(), dot->y());
}

// Lays out one dot per page and a single highlight, which setIndex later moves from dot to dot.
// With no pages the marker still holds the highlight, but setIndex then has nowhere to move it.
std::shared_ptr<VLPageMarker> VLStyle::newPageMarker(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    completeWith(params, {{"style", 1}, {"pageNumber", 0}, {"x", screen.centerX}, {"y", screen.screenBottom},
                          {"xOffset", 10}, {"yOffset", 0}});
    const json style = styleRecord(params, "pageMarker", "newPageMarker");
    auto marker = std::make_shared<VLPageMarker>();
    // A dot or highlight whose image cannot be made stops the marker.
    auto dotImage = [&](const char* field) {
        auto image = newImage(ImageParams::fromJson(style.value(field, json::object())));
        if (!image) throw Error(std::string("ERROR : VLStyle : newPageMarker - cant make the image of ") + field);
        return image;
    };
    // A fraction is cut off, so 2.9 gives two dots; zero or a negative number gives none.
    const int pages = static_cast<int>(number(params, "pageNumber"));
    for (int page = 0; page < pages; ++page) {
        auto dot = dotImage("defaultImage");
        // The first dot sits at the origin and the others follow in equal steps: with the default
        // xOffset of 10, three pages stand at 0, 10 and 20.
        dot->setPosition(page * number(params, "xOffset"), page * number(params, "yOffset"));
        marker->insert(dot);
        // The vector must stay in page order, since setIndex finds a dot by its position in it.
        marker->markers.push_back(dot);
    }
    marker->currentMarker = dotImage("overImage");
    // The origin is also the place of the first dot, so the marker starts out on page 1 without a
    // call to setIndex.
    marker->currentMarker->setPosition(0, 0);
    marker->insert(marker->currentMarker);
    marker->setAnchorChildren(true);
    marker->setAnchor(0.5, 0.5);
    marker->setPosition(number(params, "x"), number(params, "y"));
    return marker;
}

// --- scroll views ------------------------------------------------------------------------

std::shared_ptr<platform::Group> VLStyle::newScrollView(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    completeWith(params, {{"style", 1}, {"top", screen.screenTop}, {"left", screen.screenLeft},
                          {"width", screen.screenWidth}, {"height", screen.screenHeight}});
    // A private copy that keeps the style's other fields and takes its geometry from the
    // parameters.
    json options = styleRecord(params, "scrollView", "newScrollView");
    // The geometry always comes from the parameters: a scroll size they lack clears the style's.
    for (const char* key : {"top", "left", "width", "height", "scrollWidth", "scrollHeight"}) {
        if (params.contains(key)) {
            options[key] = params[key];
        } else {
            // The first four keys have just been given defaults, so in practice this clears
            // scrollWidth and scrollHeight.
            options.erase(key);
        }
    }
    auto views = context_.get<VLRequire>().require<contract::WidgetScrollViews>(std::string(VLRequire::kWidgetKitModule));
    return views ? views->newScrollView(options) : nullptr;
}

// --- table views -----------------------------------------------------------------------

std::shared_ptr<platform::Group> VLStyle::newTableView(json& params, const TableViewCallbacks& callbacks) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    completeWith(params, {{"style", 1}, {"numItems", 0}, {"initialFocus", 1}, {"disableFocus", false},
                          {"x", screen.centerX}, {"y", screen.centerY}});
    const json style = styleRecord(params, "tableView", "newTableView");
    // The style's spacing and mask replace the caller's, and an absent one clears it.
    auto fromStyle = [&](const char* to, const char* from) {
        // Writes into the caller's params, so after the call they hold the style's values in place
        // of their own. The mask is the one field whose name changes on the way.
        if (style.contains(from)) {
            params[to] = style[from];
        } else {
            params.erase(to);
        }
    };
    fromStyle("scrollMaskFile", "mask");
    for (const char* key : {"xOffset", "yOffset", "headerPreviousOffSet", "headerNextOffSet"}) fromStyle(key, key);
    // Either side can switch focus off and neither can switch it back on: true in the style wins
    // over false in params.
    params["disableFocus"] = flag(params, "disableFocus") || flag(style, "disableFocus");
    for (const char* border : {"leftBorder", "rightBorder", "topBorder", "bottomBorder"}) {
        // Borders follow the opposite rule to the spacing: the caller's value wins, and the style
        // only fills a gap.
        if (!params.contains(border) && style.contains(border)) params[border] = style[border];
    }
    // Adds the position under a second pair of names; x and y stay in the options as well.
    params["centerX"] = params["x"], params["centerY"] = params["y"];
    const std::string orientation = textOrEmpty(style, "orientation");
    // The style must name one of these two words exactly. Anything else, including a style that
    // was not found, returns null before the list module is loaded, though params has been changed
    // by then.
    if (orientation != "horizontal" && orientation != "vertical") return nullptr;

    const auto* root = context_.find<VLConfigRoot>();
    // The module name is appended directly, so libPath has to end with its own separator, as the
    // fallback does: without a configuration the path is vlplinthlibrary.VLScrollList.
    const std::string path = (root ? root->configVL.libPath : "vlplinthlibrary.") + "VLScrollList";
    auto lists = context_.get<VLRequire>().require<contract::ScrollLists>(path);
    if (!lists) return nullptr;
    contract::ScrollListRequest request;
    request.horizontal = orientation == "horizontal";
    // Set only after all the merges above, so the list receives the combined values of style and
    // caller.
    request.options = params;
    request.itemCallback = callbacks.itemCallback;
    request.sectionHeaderCallback = callbacks.sectionHeaderCallback;
    request.sectionSizeCallback = callbacks.sectionSizeCallback;
    auto list = lists->newScrollList(request);
    // The mask offsets come from the style alone and are set on the finished list; without them
    // the list keeps its own values.
    if (list && style.contains("maskX")) list->maskX = number(style, "maskX");
    if (list && style.contains("maskY")) list->maskY = number(style, "maskY");
    return list;
}

// --- state images --------------------------------------------------------------------

void VLStateImage::setImageState(const json& state) {
    // The key must be built with the same function newStateImage used for the sequence names, or
    // no state would match. For an unknown state, or without a sprite, both the picture and
    // imageState stay as they are.
    auto key = stateToSequenceKey.find(injectiveToString(state));
    if (key == stateToSequenceKey.end() || !sprite) return;
    sprite->setSequence(key->second);
    imageState = state;
}

// Makes one sprite sequence per state, named after the state, so that changing state later only
// means picking a sequence.
std::shared_ptr<VLStateImage> VLStyle::newStateImage(const StateImageParams& params) {
    auto [sheet, info] = sheetAndInfo(params.imageSheet, params.sheetInfo);
    auto* display = context_.find<platform::Display>();
    if (!sheet || !info || display == nullptr) throw Error("ERROR : VLStyle : newStateImage - cant open the image sheet");
    auto image = std::make_shared<VLStateImage>();
    std::vector<platform::SpriteSequence> sequences;
    for (const auto& [state, frame] : params.states) {
        // Quoted texts and plain values never share a name: true and "true" differ.
        platform::SpriteSequence sequence;
        // One string serves as both the sequence's name and its key in the map, which is how
        // setImageState gets from a state to the sprite.
        sequence.name = injectiveToString(state);
        sequence.frames = frameIndexesFromImageSheetByName(*info, frame);
        // Stops at the first state without frames, so an empty sequence never reaches the sprite.
        if (sequence.frames.empty()) throw Error("ERROR : VLStyle : newStateImage - cant find frame\n" + frame);
        sequence.time = 0;
        sequence.loopCount = 1;
        image->stateToSequenceKey[sequence.name] = sequence.name;
        sequences.push_back(std::move(sequence));
    }
    // Takes the sequences by move, so this has to follow the loop. The raw pointer names the new
    // image as the sprite's parent.
    image->sprite = display->newSprite(image.get(), sheet, std::move(sequences));
    // Must come after the sprite is made, because setImageState returns early without one. An
    // initial state that is not among the states changes nothing.
    if (params.initialState) image->setImageState(*params.initialState);
    return image;
}

// --- level bars ---------------------------------------------------------------------

std::shared_ptr<VLLevelBar> VLStyle::newLevelBar(json& params) {
    const ScreenGeometry screen = context_.get<VLScreenDimensions>().geometry();
    // The format is a printf pattern, in which %02d pads to two digits: level 1 reads LEVEL 01 and
    // level 12 reads LEVEL 12.
    completeWith(params, {{"style", 1}, {"levelStringFormat", "LEVEL %02d"}, {"initialLevel", 1}, {"initialPercent", 0},
                          {"x", screen.centerX}, {"y", screen.centerY}, {"xOffset", 5}, {"yOffset", -3}, {"minX", 0},
                          {"maxX", 0}});
    const json style = styleRecord(params, "levelBar", "newLevelBar");
    auto bar = std::make_shared<VLLevelBar>(context_, params["levelStringFormat"].get<std::string>(), number(params, "minX"),
                                            number(params, "maxX"));
    StyledTextParams text;
    text.style = StyleRef(style.value("text", json(1)));
    // Anchored by its right edge at x 0, the level text grows to the left as it gets longer and
    // does not run into the bar, which is placed to the right of 0.
    text.anchorX = 1;
    text.anchorY = 0.5;
    bar->levelTextLabel = newText(std::move(text));
    if (bar->levelTextLabel) {
        bar->levelTextLabel->setAnchor(1, 0.5);
        bar->levelTextLabel->setPosition(0, 0);
        bar->insert(bar->levelTextLabel);
    }
    // Returns an image or throws, so the callers below use the result untested. The throw for a
    // null image stands outside the try block; inside, it would be caught and wrapped a second
    // time.
    auto image = [&](const char* field, const char* what) {
        try {
            auto made = newImage(ImageParams::fromJson(style.value(field, json::object())));
            if (made) return made;
        } catch (const std::exception& failure) {
            throw Error(std::string("ERROR : VLStyle : newLevelBar - Cant find level bar ") + what + "\n" + failure.what());
        }
        throw Error(std::string("ERROR : VLStyle : newLevelBar - Cant find level bar ") + what + "\nnil");
    };
    bar->background = image("background", "background");
    // Half the width plus the offset: a background 100 wide with xOffset 5 is placed at 55, which
    // puts the left edge of an image anchored in its middle at 5.
    const double barX = bar->background->contentWidth() / 2 + number(params, "xOffset");
    const double barY = number(params, "yOffset");
    bar->background->setPosition(barX, barY);
    bar->insert(bar->background);
    bar->fillGroup = platform::Group::create();
    // The group shares the background's position, so the fill's x is measured from the middle of
    // the bar.
    bar->fillGroup->setPosition(barX, barY);
    bar->fill = image("fill", "fill");
    // The fill starts at the lower end of its travel. minX was handed to the bar's constructor
    // above, along with maxX.
    bar->fill->setX(bar->minX);
    bar->fillGroup->insert(bar->fill);
    if (auto* display = context_.find<platform::Display>(); display && style.contains("mask") && style["mask"].is_string()) {
        // The mask is put on the group and not on the fill, so it stays still while the fill moves
        // beneath it. Without a display or a mask name the fill is simply shown unmasked.
        bar->fillGroup->setMask(display->newMask(style["mask"].get<std::string>()));
    }
    bar->insert(bar->fillGroup);
    bar->setAnchorChildren(true);
    bar->setAnchor(0.5, 0.5);
    bar->setPosition(number(params, "x"), number(params, "y"));
    // Called once the label has been made and inserted, so that there is a text to write to. A
    // fractional level is cut to a whole number.
    bar->setLevelString(static_cast<int>(number(params, "initialLevel", 1)));
    VLLevelBar::PercentChange initial;
    initial.percent = number(params, "initialPercent");
    // The starting value is applied at once, so a new bar does not play a change from empty to its
    // first percentage.
    initial.notAnimated = true;
    bar->setPercentComplete(std::move(initial));
    return bar;
}

// Only looks the record up and builds no display object. An unknown style gives an empty object,
// so a cell has to supply its own fallbacks for the fields it reads.
json VLStyle::getCellStyle(const StyleRef& style, const SheetRef& sheet) {
    auto found = findStyle(style, borrowStyleSheet(sheet, "cell").section, "getCellStyle");
    return found ? *found : json::object();
}

}  // namespace vl
