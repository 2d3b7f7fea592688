// VLBitmapText: texts in bitmap fonts. Fonts are loaded by name through
// glyphset and kept for the life of the program (a failed load is kept as
// such); a text whose font name is a loaded bitmap font is a bitmap text,
// every other text a platform text. It can replace the program's
// text-creation function, so that every text passes through it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"
#include "vlplinthlibrary/presentation/fonts/glyphset.h"

namespace vl {

class Context;

// One argument of the positional text creation: a parent group, a text or a number.
using TextArgument = std::variant<platform::Group*, std::string, double>;

class VLBitmapText : public contract::NativeReplacement, public contract::BitmapTexts {
public:
    // Where the library's own bitmap fonts lie in the resource directory.
    static constexpr const char* kLibraryFontFolder = "vlplinthlibrary/VLAssets/Fonts/";

    explicit VLBitmapText(Context& context) : context_(context) {}

    // The cached font, else `path` + name + ".fnt" from the resource
    // directory; null when it cannot be loaded (tried again next time).
    std::shared_ptr<glyphset::Font> loadFont(const std::string& name, const std::string& path = "");
    // A bitmap text when the font name is a loadable bitmap font, else the platform's text.
    std::shared_ptr<platform::DisplayObject> newText(const TextCreationOptions& options);
    // From now on every text creation of the program passes through newText.
    void overwriteDisplayNewText();
    void replaceNative() override { overwriteDisplayNewText(); }
    // The controls' bitmap-font labels: a bitmap text, or null when the font does not load.
    std::shared_ptr<platform::DisplayObject> newBitmapText(const std::string& font, double x, double y,
                                                           const std::string& text) override;
    void setBitmapText(platform::DisplayObject& label, const std::string& text) override { setDisplayText(label, text); }
    // Whether the font loads and has every character of `text`.
    bool isStringInFont(const std::string& fontName, const std::string& text);

    // The positional form: [parent,] text, x, y, [width, [height,]] font, fontSize.
    static TextCreationOptions optionsFromArguments(const std::vector<TextArgument>& arguments);

private:
    Context& context_;
    std::map<std::string, std::shared_ptr<glyphset::Font>, std::less<>> cache_;  // null: a failed load
};

}  // namespace vl
