// VLStyle: sheet and style lookup, the text and image factories.
#include "vlplinthlibrary/presentation/VLStyle.h"

#include <cstdio>

#include "platform/Json.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLGlobals.h"
#include "vlplinthlibrary/core/VLImageSheets.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/core/VLRequire.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Turns style records into finished texts and images. A factory borrows a section of a style sheet
// (a module, a table or the default sheet), finds the record in it by id, or takes an inline
// record or a builder's result, and builds the object through VLText or VLImageSheets before
// colouring and placing it. The default sheet, the sheet descriptors and the image sheet loader
// are fetched on first need and then kept for later calls. Unusable styles and images that cannot
// be found mostly end in an Error naming the factory, while a few lookups return nothing instead.
// The earlier_ switch changes some of these outcomes and a few defaults.
std::shared_ptr<SheetInfo> cachedSheetInfo(VLStyleSheetInfos& known, const platform::Files& files,
                                           std::string_view modulePath) {
    if (auto found = known.find(modulePath); found != known.end()) return found->second;
    auto loaded = loadSheetInfo(files, modulePath);
    // Only a successful load is remembered, so a descriptor that was not found is looked for again
    // at the next call.
    if (loaded) known.emplace(std::string(modulePath), loaded);
    return loaded;
}

// Values in messages: a text in double quotes, nothing as nil, records as "table".
std::string messageValue(const json& value) {
    if (value.is_null()) return "nil";
    if (value.is_object() || value.is_array()) return "table";
    return injectiveToString(value);
}

std::string libPathOf(Context& context) {
    const auto* root = context.find<VLConfigRoot>();
    return root ? root->configVL.libPath : "vlplinthlibrary.";
}

// The key under which an id is found in a JSON section: a number by its
// digits; a text by itself, except a text of digits alone, which is kept
// apart from the number it spells by its quotes.
std::string sectionKey(const json& id) {
    if (id.is_number_integer() || id.is_number_unsigned()) return std::to_string(id.get<long long>());
    if (id.is_number()) {
        // Fourteen significant digits drop a zero fraction, so 3.0 becomes "3" and finds the same
        // entry as the integer 3, while 2.5 becomes "2.5".
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.14g", id.get<double>());
        return buffer;
    }
    if (id.is_string()) {
        std::string text = id.get<std::string>();
        // The number 3 gives the key 3, and the text "3" gives the same digit inside quotes. Only
        // pure digits are set apart: "title", "-3" and "2.5" stay as they are, so the last two
        // share a key with the numbers they spell.
        bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        return digits ? "\"" + text + "\"" : text;
    }
    return platform::encodeJson(id);
}

// Whole numbers lose their fraction, so 12.0 shows as "12". Null, arrays and records give an empty
// text.
std::string labelText(const json& label) {
    if (label.is_string()) return label.get<std::string>();
    if (label.is_number()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.14g", label.get<double>());
        return buffer;
    }
    if (label.is_boolean()) return label.get<bool>() ? "true" : "false";
    return {};
}

// A value of the wrong type counts as missing, so callers have one case to handle and no exception
// from the JSON library.
std::optional<std::string> textField(const json& record, const char* key) {
    auto it = record.find(key);
    if (it != record.end() && it->is_string()) return it->get<std::string>();
    return std::nullopt;
}

std::optional<double> numberField(const json& record, const char* key) {
    auto it = record.find(key);
    if (it != record.end() && it->is_number()) return it->get<double>();
    return std::nullopt;
}

platform::Color requiredColor(const json& style, const std::string& functionName) {
    // The key is checked first because operator[] on a const JSON object must not be used with a
    // key that is absent. A malformed colour ends in the same error as a missing one.
    auto color = colorFromJson(style.contains("color") ? style["color"] : json());
    if (!color) throw Error("VLStyle : " + functionName + " - text style has no color");
    return *color;
}

StyleRef styleRefFromJson(const json& value) { return value.is_null() ? StyleRef() : StyleRef(value); }

// A reference point wins over the anchor numbers, which are then ignored.
Anchor anchorOf(const std::optional<ReferencePoint>& point, double anchorX, double anchorY) {
    if (point) return convertReferencePointConstantsToAnchor(*point);
    return {anchorX, anchorY};
}

void place(platform::DisplayObject& text, const Anchor& anchor, double x, double y, platform::Group* parent) {
    text.setAnchor(anchor.x, anchor.y);
    text.setPosition(x, y);
    // shared_from_this() needs the text to be owned by a shared_ptr already. Without a parent the
    // text is left for the caller to insert.
    if (parent != nullptr) parent->insert(text.shared_from_this());
}

}  // namespace

std::optional<platform::Color> colorFromJson(const json& value) {
    // Three or four numbers are accepted, and alpha defaults to 1: [1, 0.5, 0] becomes red 1,
    // green 0.5, blue 0, alpha 1. Any other shape gives no colour, and the caller decides whether
    // that is an error.
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return std::nullopt;
    for (const auto& channel : value) {
        if (!channel.is_number()) return std::nullopt;
    }
    return platform::Color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                           value.size() == 4 ? value[3].get<float>() : 1.0f};
}

VLStyle::VLStyle(Context& context) : context_(context) {
    // The logger is looked up at each line printed, not here. The function holds this, so it may
    // be called only while the style object exists.
    printer = [this](const std::string& line) { context_.get<VLLogger>().printLine(line); };
}

void VLStyle::load() {
    VLRequire& loader = context_.get<VLRequire>();
    const std::string libPath = libPathOf(context_);
    for (const char* name : {"VLParallax", "VLText", "VLStateButton", "VLScrollList", "VLI18n", "VLTimer", "VLAudio",
                             "VLTransitionImproved"}) {
        // The returned modules are dropped; the calls matter for loading them under the library
        // path.
        loader.require(libPath + name);
    }
    Module widget = loader.require(std::string(VLRequire::kWidgetKitModule));
    // Without a widget kit the global "widget" is left untouched.
    if (widget) context_.get<VLGlobals>().set("widget", widget);
}

// --- sheets and styles ---------------------------------------------------------

void VLStyle::configureDefaultStyleSheet(const json& pathOrTable) {
    if (pathOrTable.is_string()) {
        const std::string path = pathOrTable.get<std::string>();
        Module module = context_.get<VLRequire>().require(path);
        const json* sheet = module.json();
        if (sheet == nullptr || !sheet->is_object()) {
            // The throw comes before the assignment, so a failed call leaves the previous default
            // sheet in force.
            throw Error("VLStyle : configureDefaultStyleSheet - module path " + injectiveToString(pathOrTable) +
                        " returned " + messageValue(sheet ? *sheet : json()) + " instead of a table");
        }
        // The sheet is copied, so later changes to the module's JSON do not reach the default
        // sheet.
        defaultSheet_ = *sheet;
    } else if (pathOrTable.is_object()) {
        defaultSheet_ = pathOrTable;
    } else {
        throw Error("VLStyle : configureDefaultStyleSheet - expected a table or a path, got " +
                    messageValue(pathOrTable) + " instead");
    }
}

std::optional<json> VLStyle::defaultStyleSheet() {
    const json* sheet = defaultSheetRecord();
    // Returns a copy the caller may keep; defaultSheetRecord() gives the pointer for use inside
    // the class.
    return sheet ? std::optional<json>(*sheet) : std::nullopt;
}

const json* VLStyle::defaultSheetRecord() {
    if (!defaultSheet_) {
        // The game's sheet, once it is defined.
        Module global = context_.get<VLGlobals>().get("configVLStyle");
        // The global is stored only when it is a record. Until then each call looks again, so a
        // game may define its sheet after the first lookup; once stored, later changes to the
        // global are not seen.
        if (const json* sheet = global.json(); sheet != nullptr && sheet->is_object()) defaultSheet_ = *sheet;
    }
    // The pointer leads into defaultSheet_, so it must not be kept across a call to
    // configureDefaultStyleSheet.
    return defaultSheet_ ? &*defaultSheet_ : nullptr;
}

std::optional<json> VLStyle::getStyleSheet(const SheetRef& sheet, const std::string& section) {
    const BorrowedSection found = borrowStyleSheet(sheet, section);
    // The section is copied while the borrowed result, and the module it may hold, is still alive.
    return found.section ? std::optional<json>(*found.section) : std::nullopt;
}

// Styles are looked up many times while a screen is built: the section is
// read where it lives instead of being copied.
VLStyle::BorrowedSection VLStyle::borrowStyleSheet(const SheetRef& sheet, const std::string& section) {
    // The reference is tried as a module path, then as a table, and anything else means the
    // default sheet. Where no error is thrown, the result is either a record or empty, so callers
    // need to test only the pointer.
    if (const auto* path = std::get_if<std::string>(&sheet.value)) {
        Module module = context_.get<VLRequire>().require(*path);
        const json* loaded = module.json();
        if (loaded == nullptr || !loaded->is_object()) {
            throw Error("VLStyle : getStyleSheet - module path " + injectiveToString(*path) + " returned " +
                        messageValue(loaded ? *loaded : json()) + " instead of a table");
        }
        auto found = loaded->find(section);
        if (found == loaded->end() || !found->is_object()) {
            throw Error("VLStyle : getStyleSheet - style sheet loaded from module " + injectiveToString(*path) +
                        " has no field " + injectiveToString(section));
        }
        // The module travels with the pointer because the section lies inside the module's JSON;
        // callers keep the whole result for as long as they read the section.
        return {&*found, std::move(module)};
    }
    if (const auto* table = std::get_if<json>(&sheet.value); table != nullptr && table->is_object()) {
        auto found = table->find(section);
        if (found == table->end() || !found->is_object()) {
            throw Error("VLStyle : getStyleSheet - style sheet table has no field " + injectiveToString(section));
        }
        // This pointer leads into the caller's own SheetRef, which has to outlive the result.
        return {&*found, {}};
    }
    const json* defaults = defaultSheetRecord();
    // The default-made iterator is only a placeholder: both tests below check defaults before they
    // compare it, and that order must stay.
    auto found = defaults != nullptr ? defaults->find(section) : json::const_iterator();
    if (defaults == nullptr || found == defaults->end() || !found->is_object()) {
        // Normally a missing default section is no error. Inline records and builders still work
        // without it, and an id then fails in findStyle, with a message that names the id.
        if (!earlier_) return {};
        throw Error("VLStyle : getStyleSheet - default style sheet " + messageValue(defaults ? *defaults : json()) +
                    " has the value " + messageValue(defaults && found != defaults->end() ? *found : json()) +
                    " in the field " + injectiveToString(section) + ", expected a table instead");
    }
    return {&*found, {}};
}

std::optional<json> VLStyle::getStyle(const StyleRef& style, const std::optional<json>& section,
                                      const std::string& functionName, bool allowNilStyle) {
    // A null section is allowed and means that no id can be found; inline records and builders do
    // not need one.
    return findStyle(style, section ? &*section : nullptr, functionName, allowNilStyle);
}

std::optional<json> VLStyle::findStyleRecord(const std::string& section, int id) {
    const BorrowedSection found = borrowStyleSheet({}, section);
    if (found.section == nullptr) return std::nullopt;
    // Ids given here are integers, so 7 is looked up under "7" and never under the quoted key of
    // the text "7".
    auto it = found.section->find(sectionKey(json(id)));
    // An entry that is missing or not a record gives nothing, without the error or the warning
    // findStyle would produce.
    if (it == found.section->end() || !it->is_object()) return std::nullopt;
    return *it;
}

std::optional<json> VLStyle::findStyle(const StyleRef& style, const json* section, const std::string& functionName,
                                       bool allowNilStyle) {
    const std::string where = "VLStyle : " + functionName + " - ";
    // An empty reference and a JSON null both mean that no style was named. When allowed, this
    // passes silently, unlike an id that is not found.
    const bool nothing = style.empty() || (std::holds_alternative<json>(style.value) && std::get<json>(style.value).is_null());
    if (nothing) {
        if (allowNilStyle) return std::nullopt;
        throw Error(where + "Trying to apply a style with ID nil");
    }
    if (const auto* builder = std::get_if<StyleBuilder>(&style.value)) {
        // The builder runs at every lookup and its result is not kept. An empty function counts as
        // returning null and so fails the check below.
        json built = *builder ? (*builder)() : json();
        if (!built.is_object()) {
            throw Error(where + "Style builder function returned " + messageValue(built) + " instead of a table!");
        }
        return built;
    }
    const json& value = std::get<json>(style.value);
    // An inline record is returned as it is, before the section is looked at.
    if (value.is_object()) return value;
    json found;
    if (section != nullptr && section->is_object()) {
        auto it = section->find(sectionKey(value));
        if (it != section->end()) found = *it;
    }
    // The tolerance covers only a missing or null entry, which is reported as a warning. An entry
    // of another type, say the number 5, still throws below even when allowNilStyle is set.
    if (found.is_null() && allowNilStyle) {
        printLine(printer, "WARNING : " + where + "Style Id " + messageValue(value) + " gave rise to non-table style nil");
        return std::nullopt;
    }
    if (!found.is_object()) {
        throw Error(where + "Style ID " + messageValue(value) + " gave rise to non-table style " + messageValue(found));
    }
    return found;
}

// Returns a reference the caller can write through. It leads to the caller's own inline record, to
// the entry in the default sheet, or to scratch, tried in that order. Changes to the first two
// persist, and in the default sheet they are seen by every later lookup; scratch holds a copy, so
// changes there end with it. The reference is valid only while its owner is left in place.
json& VLStyle::panelStyle(json& params, const std::string& section, const std::string& function, json& scratch) {
    scratch = styleRecord(params, section, function);  // resolves the style, or fails under the factory's name
    auto style = params.find("style");
    if (style != params.end() && style->is_object()) return *style;
    const auto sheet = params.find("styleSheet");
    const bool defaultSheet = sheet == params.end() || sheet->is_null();
    // Calling defaultSheetRecord() also fills defaultSheet_ when needed, so it has to come before
    // the dereference below.
    if (defaultSheet && style != params.end() && defaultSheetRecord() != nullptr) {
        auto entries = defaultSheet_->find(section);
        if (entries != defaultSheet_->end() && entries->is_object()) {
            auto entry = entries->find(sectionKey(*style));
            if (entry != entries->end() && entry->is_object()) return *entry;
        }
    }
    return scratch;
}

// --- texts -------------------------------------------------------------------------

std::shared_ptr<platform::DisplayObject> VLStyle::makeStyledText(StyledTextParams& params, TextKind kind) {
    const std::string name = kind == TextKind::Text ? "newText" : kind == TextKind::Multiline ? "newMultilineText"
                                                                                                : "newAlignedText";
    std::string label = labelText(params.label);
    // Only plain texts are localised here, and an empty label skips the translation service
    // altogether.
    if (kind == TextKind::Text && params.localize && !label.empty()) {
        json record = {{"label", label}};
        if (params.labelOptions.is_object()) record["labelOptions"] = params.labelOptions;
        // The translator works on records, so the label is wrapped in one, with its options if
        // they are a record, and the translated label is read back out.
        label = loadedI18n(context_).lt(VLI18n::format("Text"), record)["label"].get<std::string>();
    }
    // Kept as a local until the end because it may own the module that the section pointer leads
    // into.
    const BorrowedSection section = borrowStyleSheet(params.styleSheet, "text");
    const json style = *findStyle(params.style, section.section, name);
    std::optional<json> shadowStyle;
    if (kind != TextKind::Aligned) {
        // A shadow style given by the caller wins over the one named in the text style. Aligned
        // texts skip this block and so never get a shadow.
        StyleRef shadowRef = params.shadowStyle.empty() && style.contains("shadowStyle")
                                 ? styleRefFromJson(style["shadowStyle"])
                                 : params.shadowStyle;
        // A shadow is optional: no style named gives a plain text silently, and an unknown id
        // gives a plain text and a warning.
        shadowStyle = findStyle(shadowRef, section.section, name + " (shadow)", true);
    }
    // The caller's offset comes before the style's. If both are absent the value is null and the
    // offset is left unset below.
    json offsetValue = params.shadowOffset ? *params.shadowOffset : style.value("shadowOffset", json());
    const Anchor anchor = anchorOf(params.referencePoint, params.anchorX, params.anchorY);

    VLText& texts = context_.get<VLText>();
    std::shared_ptr<platform::DisplayObject> text;
    if (shadowStyle) {
        VLShadowTextParams shadowParams;
        shadowParams.label = label;
        // For a plain text a missing size becomes 0, while a multiline text passes it on as
        // missing.
        shadowParams.width = kind == TextKind::Text ? params.width.value_or(0) : params.width;
        shadowParams.height = kind == TextKind::Text ? params.height.value_or(0) : params.height;
        if (!earlier_) shadowParams.align = params.align.value_or("left");
        shadowParams.font = textField(style, "font").value_or("");
        shadowParams.size = numberField(style, "size");
        shadowParams.shadowFont = textField(*shadowStyle, "font");
        shadowParams.shadowSize = numberField(*shadowStyle, "size");
        if (!offsetValue.is_null()) shadowParams.shadowOffset = textOffsetsFromJson(offsetValue);
        auto shadowed = texts.newShadowText(shadowParams);
        // A shadow style without a colour throws here; the text's own colour is a separate
        // requirement further down.
        shadowed->setShadowTextColor(requiredColor(*shadowStyle, name));
        text = shadowed;
    } else {
        VLTextParams plain;
        plain.label = label;
        if (kind == TextKind::Aligned) {
            // One given dimension brings in the other as 0: width 200 alone becomes 200 by 0. With
            // neither given, both stay unset, which is different from 0 by 0. The align parameter
            // is not used for this kind.
            if (params.width || params.height) {
                plain.width = params.width.value_or(0);
                plain.height = params.height.value_or(0);
            }
        } else {
            plain.width = params.width;
            plain.height = params.height;
            plain.align = params.align.value_or("left");
        }
        plain.font = textField(style, "font").value_or("");
        plain.size = numberField(style, "size");
        if (kind == TextKind::Text) plain.colorForCharacter = params.colorForCharacter;
        text = texts.newText(plain);
        if (kind == TextKind::Aligned) {
            // The object may or may not be a group, hence the cast; only a group has children to
            // anchor.
            if (auto* group = dynamic_cast<platform::Group*>(text.get())) group->setAnchorChildren(true);
        }
    }
    // The colour is resolved before the text is placed, so a style without one throws while the
    // parent is still unchanged.
    text->setFillColor(requiredColor(style, name));
    place(*text, anchor, params.x, params.y, params.parent);
    return text;
}

std::shared_ptr<platform::DisplayObject> VLStyle::newText(StyledTextParams params) {
    return makeStyledText(params, TextKind::Text);
}

std::shared_ptr<platform::DisplayObject> VLStyle::newMultilineText(StyledTextParams params) {
    params.localize = false;
    return makeStyledText(params, TextKind::Multiline);
}

std::shared_ptr<platform::DisplayObject> VLStyle::newAlignedText(StyledTextParams params) {
    params.localize = false;
    return makeStyledText(params, TextKind::Aligned);
}

// Follows the same steps as makeStyledText, but the label is a number with a format, nothing is
// localised, and missing sizes are passed on as missing.
std::shared_ptr<VLCountingText> VLStyle::newUpdatableText(StyledCountingTextParams params) {
    const std::string name = "newUpdatableText";
    const BorrowedSection section = borrowStyleSheet(params.styleSheet, "text");
    const json style = *findStyle(params.style, section.section, name);
    StyleRef shadowRef = params.shadowStyle.empty() && style.contains("shadowStyle")
                             ? styleRefFromJson(style["shadowStyle"])
                             : params.shadowStyle;
    // A missing shadow style selects the plain counting text below instead of failing.
    const auto shadowStyle = findStyle(shadowRef, section.section, name + " (shadow)", true);
    json offsetValue = params.shadowOffset ? *params.shadowOffset : style.value("shadowOffset", json());

    VLCountingTextParams counting;
    counting.value = params.value;
    counting.stringFormat = params.stringFormat;
    counting.width = params.width;
    counting.height = params.height;
    counting.align = params.align.value_or("left");
    counting.font = textField(style, "font").value_or("");
    counting.size = numberField(style, "size");
    if (!offsetValue.is_null()) counting.shadowOffset = textOffsetsFromJson(offsetValue);
    VLText& texts = context_.get<VLText>();
    std::shared_ptr<VLCountingText> text;
    if (shadowStyle) {
        counting.shadowFont = textField(*shadowStyle, "font");
        counting.shadowSize = numberField(*shadowStyle, "size");
        text = texts.newUpdatableShadowText(counting);
        // The shadow's colour is set on the inner shadow text, which is asked for only in this
        // branch, where one was made.
        text->shadowed()->setShadowTextColor(requiredColor(*shadowStyle, name));
    } else {
        text = texts.newUpdatableText(counting);
    }
    text->setFillColor(requiredColor(style, name));
    place(*text, anchorOf(params.referencePoint, params.anchorX, params.anchorY), params.x, params.y, params.parent);
    return text;
}

// --- line-spaced texts -----------------------------------------------------------------

VLLineSpacedText::VLLineSpacedText(LineMaker makeLine, double lineSpacing)
    : makeLine_(std::move(makeLine)), lineSpacing_(lineSpacing) {
    setAnchorChildren(true);
}

std::shared_ptr<platform::DisplayObject> VLLineSpacedText::addLine() {
    auto line = makeLine_();
    // The count is read before the new line is stored, so the first line sits at 0. With a spacing
    // of 20 the lines lie at 0, 20 and 40.
    line->setY(lineSpacing_ * static_cast<double>(lines_.size()));
    insert(line);
    lines_.push_back(line);
    return line;
}

void VLLineSpacedText::setLineText(size_t index, const std::string& text) {
    // Indexes start at 1. An index outside the range adds a single line at the end, whatever its
    // value, so new lines have to be filled in order, as setText does.
    auto line = index >= 1 && index <= lines_.size() ? lines_[index - 1] : addLine();
    setDisplayText(*line, text);
    // Undoes the hiding done by clearLine when a line is used again.
    line->setVisible(true);
}

void VLLineSpacedText::clearLine(size_t index) {
    // An index outside the range is ignored; clearing never creates a line.
    if (index < 1 || index > lines_.size()) return;
    setDisplayText(*lines_[index - 1], "");
    // The line is hidden but kept, so a longer text later reuses it at the same height.
    lines_[index - 1]->setVisible(false);
}

void VLLineSpacedText::setText(const std::string& text) {
    const std::vector<std::string> pieces = splitNonEmpty(text, "\r\n");
    for (size_t i = 0; i < pieces.size(); ++i) setLineText(i + 1, pieces[i]);
    for (size_t i = pieces.size() + 1; i <= lines_.size(); ++i) clearLine(i);
}

void VLLineSpacedText::setFillColor(platform::Color color) {
    // Reaches the lines that exist now, hidden ones included. A line added later gets its colour
    // from the line maker.
    for (const auto& line : lines_) line->setFillColor(color);
}

std::shared_ptr<VLLineSpacedText> VLStyle::newLineSpacedText(StyledTextParams params, double lineSpacing) {
    StyledTextParams lineParams = params;
    // The parent and position belong to the group. Left in the line parameters, they would insert
    // each line straight into the parent and shift it a second time.
    lineParams.parent = nullptr;
    lineParams.x = 0;
    lineParams.y = 0;
    auto group = std::make_shared<VLLineSpacedText>(
        [this, lineParams] { return newMultilineText(lineParams); }, lineSpacing);
    // Every line is made with the whole label and then given its own piece by setLineText.
    group->setText(labelText(params.label));
    group->setPosition(params.x, params.y);
    if (params.parent != nullptr) params.parent->insert(group);
    return group;
}

// --- images --------------------------------------------------------------------------

namespace {

// The game names its files from its own resource folder ("assets/...", and
// descriptors "assets...."); the resource directory of the build is that
// folder itself.
std::string inResourceFolder(std::string path) {
    for (std::string_view prefix : {std::string_view("assets/"), std::string_view("assets.")}) {
        // One prefix is removed, and only at the start: "assets/ui/a.png" becomes "ui/a.png" and
        // "assets.ui.sheet" becomes "ui.sheet".
        if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    }
    return path;
}

}  // namespace

ImageParams ImageParams::fromJson(const json& record) {
    ImageParams params;
    // Anything but a record yields the defaults, which newImageFromRecord answers with a warning
    // and a null image.
    if (!record.is_object()) return params;
    params.name = inResourceFolder(textField(record, "name").value_or(""));
    if (auto sheet = textField(record, "imageSheet")) params.imageSheet = inResourceFolder(*sheet);
    if (auto it = record.find("sheetInfo"); it != record.end()) {
        // A text is a descriptor path, loaded later; a record is turned into a descriptor right
        // here. Other types leave the field unset, as if no descriptor was given.
        if (it->is_string()) params.sheetInfo = inResourceFolder(it->get<std::string>());
        if (it->is_object()) params.sheetInfo = SheetInfo::fromJson(*it);
    }
    params.width = numberField(record, "width");
    params.height = numberField(record, "height");
    // A malformed colour becomes no colour, so the image is left untinted and nothing is thrown.
    if (record.contains("color")) params.color = colorFromJson(record["color"]);
    params.rotation = numberField(record, "rotation");
    // Only true is true: a switch of another type in a sheet is off, never an exception.
    auto flag = [&record](const char* key) {
        auto it = record.find(key);
        return it != record.end() && it->is_boolean() && it->get<bool>();
    };
    params.localize = flag("localize");
    params.usePlinthMetatable = flag("usePlinthMetatable");
    return params;
}

VLImageSheets& VLStyle::imageSheets() {
    // Made at the first use that needs it, so a context without a display can still serve styles
    // and inline sizes.
    if (!imageSheets_) {
        auto* display = context_.find<platform::Display>();
        if (display == nullptr) throw Error("VLStyle : newImage - a display is required");
        platform::Files* files = &context_.files();
        // The loader shares the sheetInfos_ cache with sheetInfoAt, so a descriptor reached by
        // either way is loaded once and is the same object. The captured shared pointer keeps the
        // cache alive with the loader.
        imageSheets_ = std::make_shared<VLImageSheets>(
            *display, [files, known = sheetInfos_](std::string_view path) { return cachedSheetInfo(*known, *files, path); },
            printer);
    }
    return *imageSheets_;
}

std::shared_ptr<SheetInfo> VLStyle::sheetInfoAt(std::string_view modulePath) {
    return cachedSheetInfo(*sheetInfos_, context_.files(), modulePath);
}

std::shared_ptr<platform::ImageSheet> VLStyle::openImageSheet(const std::string& imagePath,
                                                              const std::string& infoPath) {
    return imageSheets().newImageSheet(imagePath, infoPath).first;
}

std::optional<std::pair<double, double>> VLStyle::getImageSize(const ImageParams& params) {
    // Sizes given by the caller win and need neither a descriptor nor a display. Both are
    // required; one alone is ignored and the descriptor is consulted.
    if (params.width && params.height) return std::make_pair(*params.width, *params.height);
    if (params.name.empty()) return std::nullopt;
    if (const auto* path = std::get_if<std::string>(&params.sheetInfo)) {
        // This way goes through imageSheets() and so needs a display, while a descriptor already
        // loaded is measured without one.
        return imageSheets().imageFromImageSheetSize(*path, params.name);
    }
    // The variant may hold a null pointer, which counts as having no descriptor.
    if (const auto* info = std::get_if<std::shared_ptr<SheetInfo>>(&params.sheetInfo); info != nullptr && *info) {
        return imageFromImageSheetSize(**info, params.name);
    }
    return std::nullopt;
}

std::shared_ptr<platform::DisplayObject> VLStyle::newImage(const ImageParams& params) {
    return newImageFromRecord(params);
}

std::pair<std::shared_ptr<platform::ImageSheet>, std::shared_ptr<SheetInfo>> VLStyle::sheetAndInfo(
    const std::variant<std::monostate, std::string, std::shared_ptr<platform::ImageSheet>>& sheet,
    const std::variant<std::monostate, std::string, std::shared_ptr<SheetInfo>>& info) {
    std::shared_ptr<SheetInfo> description;
    // The descriptor is resolved first because opening a sheet by its path takes it as an
    // argument.
    if (const auto* path = std::get_if<std::string>(&info)) {
        description = sheetInfoAt(*path);
    } else if (const auto* given = std::get_if<std::shared_ptr<SheetInfo>>(&info)) {
        description = *given;
    }
    std::shared_ptr<platform::ImageSheet> opened;
    if (const auto* path = std::get_if<std::string>(&sheet)) {
        opened = imageSheets().newImageSheet(*path, description).first;
    } else if (const auto* given = std::get_if<std::shared_ptr<platform::ImageSheet>>(&sheet)) {
        opened = *given;
    }
    // Either part may be null, when nothing was given or a load failed; the caller has to test
    // both.
    return {opened, description};
}

std::shared_ptr<platform::DisplayObject> VLStyle::newImageFromRecord(ImageParams params) {
    const bool hasSheet = !std::holds_alternative<std::monostate>(params.imageSheet);
    const bool hasInfo = !std::holds_alternative<std::monostate>(params.sheetInfo);
    // Localising swaps paths for paths, so it applies only when both are still paths. A sheet or
    // descriptor already loaded is used as given. The parameters are a copy, so the caller's
    // record keeps its own paths.
    if (params.localize && std::holds_alternative<std::string>(params.imageSheet) &&
        std::holds_alternative<std::string>(params.sheetInfo)) {
        auto [sheet, info] = loadedI18n(context_).localizeImageSheet(
            {params.name}, std::get<std::string>(params.imageSheet), std::get<std::string>(params.sheetInfo));
        params.imageSheet = sheet;
        params.sheetInfo = info;
    }
    std::shared_ptr<platform::DisplayObject> image;
    if (hasSheet && hasInfo) {
        auto [sheet, info] = sheetAndInfo(params.imageSheet, params.sheetInfo);
        // A missing sheet or descriptor leaves image null and ends in the error below; this branch
        // does not fall back to width and height.
        if (sheet && info) {
            image = imageSheets().imageFromImageSheet(params.parent, sheet, info, FrameRef(params.name),
                                                      params.usePlinthMetatable);
        }
        // Covers a sheet, a descriptor and a frame that could not be found alike, so the message
        // names only the image.
        if (!image) throw Error("VLStyle : newImage - cant find image " + params.name);
    } else if (params.width && params.height) {
        auto* display = context_.find<platform::Display>();
        // Here the name is an image file, not a frame of a sheet. A context without a display
        // leaves the image null and throws below.
        if (display != nullptr) image = display->newImageRect(params.parent, params.name, *params.width, *params.height);
        if (!image) throw Error("VLStyle : newImage - cant find image " + params.name);
    } else {
        if (!earlier_) printLine(printer, "WARNING : VLStyle : newImage - could not create image " + injectiveToString(params.name));
        // With neither a complete sheet pair nor a full size, the result is null and not an error,
        // so callers have to check it.
        return nullptr;
    }
    if (params.color) image->setFillColor(*params.color);
    // A missing rotation is set to 0 explicitly; under earlier_ the rotation is not applied at
    // all, even if one was given.
    if (!earlier_) image->setRotation(params.rotation.value_or(0));
    return image;
}

}  // namespace vl
