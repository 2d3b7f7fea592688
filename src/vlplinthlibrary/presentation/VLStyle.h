// VLStyle: the library's style layer. A style sheet is a JSON record of
// sections by element kind ("text", "buttons", ...), each mapping style ids
// to style records; factories find their record from a style parameter (a
// record, a builder or an id) in the sheet in force (a module path, a sheet,
// or the default sheet, which falls back to the game's `configVLStyle`).
// This file holds the sheet and style lookup and the text and image
// factories; the other factories build on getStyleSheet and getStyle.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/ImageSheet.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLImageSheet.h"
#include "vlplinthlibrary/core/VLModuleRegistry.h"
#include "vlplinthlibrary/presentation/VLText.h"

namespace vl {

class Context;
class VLImageSheets;
class VLLevelBar;
class VLParallax;

using StyleBuilder = std::function<nlohmann::json()>;

// A style parameter: nothing, a record (a JSON object), an id (any other
// JSON value: 3 and "3" are different ids) or a builder.
struct StyleRef {
    StyleRef() = default;
    StyleRef(nlohmann::json value) : value(std::move(value)) {}
    StyleRef(int id) : value(nlohmann::json(id)) {}
    StyleRef(const char* id) : value(nlohmann::json(id)) {}
    StyleRef(StyleBuilder builder) : value(std::move(builder)) {}
    bool empty() const { return std::holds_alternative<std::monostate>(value); }
    std::variant<std::monostate, nlohmann::json, StyleBuilder> value;
};

// A sheet parameter: nothing (the default sheet), a module path or a sheet.
struct SheetRef {
    SheetRef() = default;
    SheetRef(std::string path) : value(std::move(path)) {}
    SheetRef(const char* path) : value(std::string(path)) {}
    SheetRef(nlohmann::json sheet) : value(std::move(sheet)) {}
    std::variant<std::monostate, std::string, nlohmann::json> value;
};

// The parameters of newText, newMultilineText and newAlignedText.
struct StyledTextParams {
    StyleRef style = StyleRef(1);
    SheetRef styleSheet;
    nlohmann::json label = "";  // a text, or a number shown in its plain form
    double x = 0, y = 0;
    std::optional<double> width, height;
    std::optional<std::string> align;
    std::optional<ReferencePoint> referencePoint;  // wins over the anchors
    double anchorX = 0.5, anchorY = 0.5;
    StyleRef shadowStyle;                 // nothing: the style's shadowStyle
    std::optional<nlohmann::json> shadowOffset;  // nothing: the style's shadowOffset
    nlohmann::json colorForCharacter;     // plain texts only
    bool localize = false;
    nlohmann::json labelOptions;
    platform::Group* parent = nullptr;
};

struct StyledCountingTextParams {
    StyleRef style = StyleRef(1);
    SheetRef styleSheet;
    double value = 0;
    std::string stringFormat = "%d";
    double x = 0, y = 0;
    std::optional<double> width, height;
    std::optional<std::string> align;
    std::optional<ReferencePoint> referencePoint;
    double anchorX = 0.5, anchorY = 0.5;
    StyleRef shadowStyle;
    std::optional<nlohmann::json> shadowOffset;
    platform::Group* parent = nullptr;
};

// Lines of one style placed `lineSpacing` apart.
class VLLineSpacedText : public platform::Group {
public:
    using LineMaker = std::function<std::shared_ptr<platform::DisplayObject>()>;
    VLLineSpacedText(LineMaker makeLine, double lineSpacing);

    std::shared_ptr<platform::DisplayObject> addLine();
    void setLineText(size_t index, const std::string& text);  // 1-based
    void clearLine(size_t index);
    void setText(const std::string& text);
    void setFillColor(platform::Color color) override;
    const std::vector<std::shared_ptr<platform::DisplayObject>>& lines() const { return lines_; }

private:
    LineMaker makeLine_;
    double lineSpacing_;
    std::vector<std::shared_ptr<platform::DisplayObject>> lines_;
};

// The image description every factory and control takes.
struct ImageParams {
    std::string name;  // frame name, or the file path of a file image
    std::variant<std::monostate, std::string, std::shared_ptr<platform::ImageSheet>> imageSheet;
    std::variant<std::monostate, std::string, std::shared_ptr<SheetInfo>> sheetInfo;
    std::optional<double> width, height;
    std::optional<platform::Color> color;
    std::optional<double> rotation;
    bool localize = false;
    bool usePlinthMetatable = false;
    platform::Group* parent = nullptr;

    // From a data record: "imageSheet" a path, "sheetInfo" a module path or
    // a descriptor record, "color" a list of 3 or 4 numbers.
    static ImageParams fromJson(const nlohmann::json& record);
};
using ImageBuilder = std::function<std::shared_ptr<platform::DisplayObject>()>;

// A line, column or block of copies of one image, anchored as one block.
class VLTiledImage : public platform::Group {
public:
    void setFillColor(platform::Color color) override;
    std::vector<std::shared_ptr<platform::DisplayObject>> images;  // every tile, in the order made
};

// A tiled image of sprites, whose operations act on every tile.
class VLTiledSprite : public VLTiledImage {
public:
    void play();
    void pause();
    void setSequence(const std::string& name);
};

struct TiledSpriteParams {
    std::string sequenceName;
    std::vector<platform::SpriteSequence> sequenceData;
    std::shared_ptr<platform::ImageSheet> imageSheet;  // an opened sheet
    double tileOffsetX = 0, tileOffsetY = 0, width = 0, height = 0;
};

// One sprite that shows one frame per named state (the states may be any
// JSON value but null: true and "true" are different states).
class VLStateImage : public platform::Group {
public:
    // A state given at creation; any other value changes nothing.
    void setImageState(const nlohmann::json& state);
    std::shared_ptr<platform::Sprite> sprite;
    std::map<std::string, std::string> stateToSequenceKey;  // injectiveToString(state) -> sequence
    std::optional<nlohmann::json> imageState;                 // the state shown last
};

struct StateImageParams {
    std::variant<std::monostate, std::string, std::shared_ptr<platform::ImageSheet>> imageSheet;  // a path or a sheet
    std::variant<std::monostate, std::string, std::shared_ptr<SheetInfo>> sheetInfo;  // a module path or a descriptor
    std::vector<std::pair<nlohmann::json, std::string>> states;  // state -> frame name
    std::optional<nlohmann::json> initialState;
};

// The item and section callbacks of a table view, which a record cannot hold.
struct TableViewCallbacks {
    std::function<std::shared_ptr<platform::DisplayObject>(int index, int section)> itemCallback;
    std::function<std::shared_ptr<platform::DisplayObject>(int section)> sectionHeaderCallback;
    std::function<int(int section)> sectionSizeCallback;
};

// A framed panel: its background and, when the style has one, its border.
class VLBox : public platform::Group {
public:
    std::shared_ptr<platform::DisplayObject> background;
    std::shared_ptr<platform::Group> border;
};

// A title strip (header) or a badge with a value (holder); both keep their
// label's anchor and position when the text changes.
class VLLabelled : public platform::Group {
public:
    void setText(const std::string& text);
    void setValue(const nlohmann::json& value);
    std::shared_ptr<platform::DisplayObject> background;
    std::shared_ptr<platform::DisplayObject> label;
};

// A row of page dots with the highlighted current dot.
class VLPageMarker : public platform::Group {
public:
    // A page from 1; any other value leaves the highlight where it is.
    void setIndex(int page);
    std::vector<std::shared_ptr<platform::DisplayObject>> markers;
    std::shared_ptr<platform::DisplayObject> currentMarker;
};

// The touch handlers and extra content of a button, which a record cannot hold.
struct ButtonHandlers {
    std::function<void(const platform::TouchEvent&)> onPress, onRelease, onDrag, onEvent;
    std::shared_ptr<platform::DisplayObject> extraDefault, extraOver;
};

// The push-button widget's options built from a button style.
struct WidgetButtonParams {
    nlohmann::json options;
    std::shared_ptr<platform::ImageSheet> sheet;
};

// Sheet descriptions by module path, read once (they are resource files).
using VLStyleSheetInfos = std::map<std::string, std::shared_ptr<SheetInfo>, std::less<>>;

class VLStyle {
public:
    explicit VLStyle(Context& context);

    // The module's load: its neighbours and the widget kit, through the
    // module loader (a module not built yet is a reported missing module).
    void load();

    // A module path (a JSON object module) or a sheet.
    void configureDefaultStyleSheet(const nlohmann::json& pathOrTable);
    // The default sheet, else the game's configVLStyle, else nothing.
    std::optional<nlohmann::json> defaultStyleSheet();

    // The section of the sheet in force, or nothing.
    std::optional<nlohmann::json> getStyleSheet(const SheetRef& sheet, const std::string& section);
    std::optional<nlohmann::json> getStyle(const StyleRef& style, const std::optional<nlohmann::json>& section,
                                           const std::string& functionName, bool allowNilStyle = false);
    // The record of style `id` in `section` of the default sheet, read where
    // it lives (the section is not copied); nothing, silently, when there is none.
    std::optional<nlohmann::json> findStyleRecord(const std::string& section, int id);

    // --- text and image factories ---
    std::shared_ptr<platform::DisplayObject> newText(StyledTextParams params);
    std::shared_ptr<platform::DisplayObject> newMultilineText(StyledTextParams params);
    std::shared_ptr<platform::DisplayObject> newAlignedText(StyledTextParams params);
    std::shared_ptr<VLCountingText> newUpdatableText(StyledCountingTextParams params);
    std::shared_ptr<VLLineSpacedText> newLineSpacedText(StyledTextParams params, double lineSpacing = 20);
    std::optional<std::pair<double, double>> getImageSize(const ImageParams& params);
    std::shared_ptr<platform::DisplayObject> newImage(const ImageParams& params);
    std::shared_ptr<platform::DisplayObject> newImage(const ImageBuilder& builder) { return builder ? builder() : nullptr; }

    // --- areas: parameter records are completed in place with the defaults ---
    // `tileMaker`, when given, makes each tile in place of params.image.
    std::shared_ptr<VLTiledImage> newTiledImage(nlohmann::json& params, const ImageBuilder& tileMaker = {});
    std::shared_ptr<platform::DisplayObject> newBackgroundImage(const nlohmann::json& imageParams);
    std::shared_ptr<platform::DisplayObject> newBackground(nlohmann::json& params);
    std::shared_ptr<platform::DisplayObject> newGradient(nlohmann::json& params);
    std::shared_ptr<platform::Group> newBorder(nlohmann::json& params);
    std::shared_ptr<VLTiledSprite> newTiledSprite(const TiledSpriteParams& params);
    // A rectangle whose image fill repeats every tileWidth by tileHeight.
    std::shared_ptr<platform::Rect> newTiledTexturedImage(const nlohmann::json& params);
    // The parallax of the "parallax" section's record; nothing without a record.
    std::unique_ptr<VLParallax> newParallax(nlohmann::json& params);
    std::shared_ptr<VLStateImage> newStateImage(const StateImageParams& params);

    // --- buttons ---
    WidgetButtonParams getButtonParamsForStyle(const StyleRef& style, const SheetRef& sheet = {});
    std::shared_ptr<platform::Group> newButton(nlohmann::json& params, const ButtonHandlers& handlers = {});
    // `params.states` are the state records; `handlers` go with them by position.
    std::shared_ptr<platform::Group> newStateButton(nlohmann::json& params,
                                                    const std::vector<ButtonHandlers>& handlers = {});

    // --- panels and lists ---
    // `backgroundRequired`: a style without background or colour is an error;
    // otherwise the box just has no background.
    std::shared_ptr<VLBox> newBox(nlohmann::json& params, bool backgroundRequired = true);
    std::shared_ptr<VLLabelled> newHeader(nlohmann::json& params);
    std::shared_ptr<VLLabelled> newHolder(nlohmann::json& params);
    std::shared_ptr<VLPageMarker> newPageMarker(nlohmann::json& params);
    nlohmann::json getCellStyle(const StyleRef& style, const SheetRef& sheet = {});
    // The widget kit's scroll view from the "scrollView" record and the
    // geometry of `params`; nothing while the kit has no scroll view.
    std::shared_ptr<platform::Group> newScrollView(nlohmann::json& params);
    // A scroll list of the style's orientation (through the module loader);
    // nothing for an orientation that is neither "horizontal" nor "vertical".
    std::shared_ptr<platform::Group> newTableView(nlohmann::json& params, const TableViewCallbacks& callbacks);
    std::shared_ptr<VLLevelBar> newLevelBar(nlohmann::json& params);

    // An image sheet from its image path and description module path, shared
    // with the factories' images while it is held.
    std::shared_ptr<platform::ImageSheet> openImageSheet(const std::string& imagePath, const std::string& infoPath);

    // The sheets and frames behind the factories' images.
    VLImageSheets& imageSheets();
    // The sheet descriptions read so far, by module path (each is read once).
    const VLStyleSheetInfos& sheetDescriptions() const { return *sheetInfos_; }

    // Where "WARNING : " lines go (the console by default).
    Printer printer;

    // Makes this instance behave as the earlier version of the module (the
    // old module's own instance): sheet lookups stop with its texts, a
    // default sheet without the section included; shadow texts take no
    // alignment; images take no rotation and a description without a sheet
    // or a size yields nothing silently; tiles are never mirrored; border
    // pieces know no textured kind and sides of no length are still made.
    void useEarlierVersion() { earlier_ = true; }

private:
    // A section looked up in place; `keep` holds a sheet loaded by module path.
    struct BorrowedSection {
        const nlohmann::json* section = nullptr;
        Module keep;
    };
    BorrowedSection borrowStyleSheet(const SheetRef& sheet, const std::string& section);
    const nlohmann::json* defaultSheetRecord();
    std::optional<nlohmann::json> findStyle(const StyleRef& style, const nlohmann::json* section,
                                            const std::string& functionName, bool allowNilStyle = false);
    std::shared_ptr<SheetInfo> sheetInfoAt(std::string_view modulePath);

    enum class TextKind { Text, Multiline, Aligned };
    std::shared_ptr<platform::DisplayObject> makeStyledText(StyledTextParams& params, TextKind kind);
    std::shared_ptr<platform::DisplayObject> newImageFromRecord(ImageParams params);
    // A sheet and its description, each given by path (loaded) or as an object.
    std::pair<std::shared_ptr<platform::ImageSheet>, std::shared_ptr<SheetInfo>> sheetAndInfo(
        const std::variant<std::monostate, std::string, std::shared_ptr<platform::ImageSheet>>& sheet,
        const std::variant<std::monostate, std::string, std::shared_ptr<SheetInfo>>& info);
    // The record of `style` in `section` of the sheet named by params.styleSheet.
    nlohmann::json styleRecord(const nlohmann::json& params, const std::string& section, const std::string& function);
    // The record a box, header or holder reads, to be completed where it
    // lives: the parameters' own record or the default sheet's entry; a
    // record from another sheet or a builder is completed in `scratch`.
    nlohmann::json& panelStyle(nlohmann::json& params, const std::string& section, const std::string& function,
                               nlohmann::json& scratch);
    // A style named inside another record: looked up in the default sheet.
    nlohmann::json innerStyle(const nlohmann::json& style, const std::string& section, const std::string& function);
    std::shared_ptr<platform::DisplayObject> lineOfTiles(const nlohmann::json& params, bool across,
                                                         const ImageBuilder& tileBuilder);
    // Fills `result` with the tiles of `params`; tiles come from the builder when given.
    void layTiles(VLTiledImage& result, nlohmann::json& params, const ImageBuilder& tileBuilder);
    std::shared_ptr<platform::DisplayObject> borderPiece(const nlohmann::json& piece);
    std::shared_ptr<platform::DisplayObject> styledLabel(const nlohmann::json& style, const nlohmann::json& label,
                                                       const char* alignField);

    Context& context_;
    bool earlier_ = false;
    std::optional<nlohmann::json> defaultSheet_;
    std::shared_ptr<VLImageSheets> imageSheets_;
    std::shared_ptr<VLStyleSheetInfos> sheetInfos_ = std::make_shared<VLStyleSheetInfos>();
};

// {r, g, b, a} from a list of 3 or 4 numbers (a missing alpha is 1).
std::optional<platform::Color> colorFromJson(const nlohmann::json& value);

}  // namespace vl
