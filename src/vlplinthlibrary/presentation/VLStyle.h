// VLStyle: the library's style layer. A style sheet is a JSON record of
// sections by element kind ("text", "buttons", ...), each mapping style ids
// to style records; factories find their record from a style parameter (a
// record, a builder or an id) in the sheet in force (a module path, a sheet,
// or the default sheet, which falls back to the game's `configVLStyle`).
// This file holds the sheet and style lookup and the text and image
// factories; the other factories build on getStyleSheet and getStyle.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/ImageSheet.h"
#include "vlplinthlibrary/core/VLHelpers.h"
#include "vlplinthlibrary/core/VLImageSheet.h"
#include "vlplinthlibrary/presentation/VLText.h"

namespace vl {

class Context;
class VLImageSheets;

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

    // --- text and image factories ---
    std::shared_ptr<platform::DisplayObject> newText(StyledTextParams params);
    std::shared_ptr<platform::DisplayObject> newMultilineText(StyledTextParams params);
    std::shared_ptr<platform::DisplayObject> newAlignedText(StyledTextParams params);
    std::shared_ptr<VLCountingText> newUpdatableText(StyledCountingTextParams params);
    std::shared_ptr<VLLineSpacedText> newLineSpacedText(StyledTextParams params, double lineSpacing = 20);
    std::optional<std::pair<double, double>> getImageSize(const ImageParams& params);
    std::shared_ptr<platform::DisplayObject> newImage(const ImageParams& params);
    std::shared_ptr<platform::DisplayObject> newImage(const ImageBuilder& builder) { return builder ? builder() : nullptr; }

    // Where "WARNING : " lines go (the console by default).
    Printer printer;

private:
    enum class TextKind { Text, Multiline, Aligned };
    std::shared_ptr<platform::DisplayObject> makeStyledText(StyledTextParams& params, TextKind kind);
    VLImageSheets& imageSheets();
    std::shared_ptr<platform::DisplayObject> newImageFromRecord(ImageParams params);

    Context& context_;
    std::optional<nlohmann::json> defaultSheet_;
    std::shared_ptr<VLImageSheets> imageSheets_;
};

// {r, g, b, a} from a list of 3 or 4 numbers (a missing alpha is 1).
std::optional<platform::Color> colorFromJson(const nlohmann::json& value);

}  // namespace vl
