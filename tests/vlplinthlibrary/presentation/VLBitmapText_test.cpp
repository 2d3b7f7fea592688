// VLBitmapText: the font cache, bitmap or platform texts by font name, the
// program-wide replacement and the positional form of text creation.
#include "vlplinthlibrary/presentation/VLBitmapText.h"

#include <gtest/gtest.h>

#include "platform/display/Text.h"
#include "vlplinthlibrary/presentation/PresentationFixture.h"
#include "vlplinthlibrary/presentation/VLText.h"

namespace {

// Only two characters have glyphs here: a (97) and the space (32). The text "a a" can therefore be
// set in this font, while é cannot.
const char* kFont = "common lineHeight=12 base=10 scaleW=16 scaleH=16\npage id=0 file=\"tiny.png\"\n"
                    "char id=97 x=0 y=0 width=4 height=5 xoffset=0 yoffset=3 xadvance=6 page=0\n"
                    "char id=32 width=0 height=0 xadvance=3 page=0\n";

class VLBitmapText : public presentationtest::PresentationFixture {
protected:
    vl::VLBitmapText& bitmapText() { return context.get<vl::VLBitmapText>(); }
    // The folder goes in front of the file names as it stands, so it is either empty or ends in a
    // slash. The descriptor's page line names tiny.png, which is why the picture is written beside
    // it.
    void writeTinyFont(const std::string& folder) {
        writeResource(folder + "tiny.fnt", kFont);
        writePng(folder + "tiny.png", 16, 16);
    }
    // The default text uses only characters that the tiny font has, so a platform text in the
    // result comes from the font lookup and not from a missing glyph.
    static vl::TextCreationOptions withFont(const std::string& font, const std::string& text = "a a") {
        vl::TextCreationOptions options;
        options.text = text;
        options.font = font;
        return options;
    }
    // A null object also gives false, because dynamic_cast of a null pointer is null.
    static bool isBitmap(const std::shared_ptr<platform::DisplayObject>& object) {
        return dynamic_cast<vl::glyphset::BitmapText*>(object.get()) != nullptr;
    }
};

// The order of steps matters: the first request must fail while no file is there, and the file
// must appear before the second. That the second still gives a platform text shows that newText
// remembers the failure; a successful loadFont then replaces it.
TEST_F(VLBitmapText, AFailedFontGivesPlatformTextsUntilLoadFontTriesAgain) {
    EXPECT_FALSE(isBitmap(bitmapText().newText(withFont("tiny"))));
    writeTinyFont("");
    // The failure is kept for texts; loadFont itself tries again.
    EXPECT_NE(dynamic_cast<platform::Text*>(bitmapText().newText(withFont("tiny")).get()), nullptr);
    EXPECT_TRUE(bitmapText().loadFont("tiny"));
    auto text = bitmapText().newText(withFont("tiny"));
    ASSERT_TRUE(isBitmap(text));
    EXPECT_EQ(textOf(text), "a a");
    // An empty name stands for no bitmap font, even when one is loaded.
    EXPECT_FALSE(isBitmap(bitmapText().newText(withFont(""))));
}

// Both folders hold a font of the same name, so the test can tell whether the cache goes by name
// or by path.
TEST_F(VLBitmapText, AFontLoadedFromAFolderIsFoundByNameAlone) {
    writeTinyFont("vlplinthlibrary/VLAssets/Fonts/");
    writeTinyFont("Other/");
    auto font = bitmapText().loadFont("tiny", "vlplinthlibrary/VLAssets/Fonts/");
    ASSERT_TRUE(font);
    // The name alone is the key: the second call returns the font already held, although it names
    // another folder.
    EXPECT_EQ(bitmapText().loadFont("tiny", "Other/"), font);
    vl::TextCreationOptions options = withFont("tiny");
    // Colours per character are keyed by a number written as a string.
    options.colorForCharacter = {{"1", {1, 0, 0}}};
    auto text = std::dynamic_pointer_cast<vl::glyphset::BitmapText>(bitmapText().newText(options));
    ASSERT_TRUE(text);
    // The caller's options still name the font after the text is made.
    EXPECT_EQ(options.font, "tiny");
}

// Nothing calls loadFont first, so the question itself has to load the font.
TEST_F(VLBitmapText, IsStringInFont) {
    writeTinyFont("");
    EXPECT_TRUE(bitmapText().isStringInFont("tiny", "a a"));
    EXPECT_TRUE(bitmapText().isStringInFont("tiny", ""));
    // These two bytes are the UTF-8 form of é, code point 233, which has no glyph in the font.
    EXPECT_FALSE(bitmapText().isStringInFont("tiny", "\xC3\xA9"));
    // A lead byte without its continuation byte is no character, so the whole text fails although
    // its a has a glyph.
    EXPECT_FALSE(bitmapText().isStringInFont("tiny", "a\xC3"));
    // The empty text passes in a font that loads, as above, but a font that cannot be loaded fails
    // even for it.
    EXPECT_FALSE(bitmapText().isStringInFont("absent", ""));
}

// The same parameters go through VLText before and after the replacement, so the change of type
// can only come from overwriteDisplayNewText. Texts that name no font remain platform texts
// afterwards.
TEST_F(VLBitmapText, TheReplacementRoutesEveryTextOfTheProgram) {
    writeTinyFont("");
    vl::VLTextParams params;
    params.label = "a";
    params.font = "tiny";
    EXPECT_FALSE(isBitmap(context.get<vl::VLText>().newText(params)));
    bitmapText().overwriteDisplayNewText();
    EXPECT_TRUE(isBitmap(context.get<vl::VLText>().newText(params)));
    params.font = "";
    EXPECT_FALSE(isBitmap(context.get<vl::VLText>().newText(params)));
}

// The parent may be left out, and the item after y decides the form. A string there is the font,
// so "tiny" leaves the width unset; a number there is the width, so 200 is taken as such and the
// font follows it.
TEST_F(VLBitmapText, PositionalArgumentsBecomeOptions) {
    auto group = display->newGroup();
    auto withParent = vl::VLBitmapText::optionsFromArguments({group.get(), std::string("hi"), 10.0, 20.0,
                                                              std::string("tiny"), 24.0});
    EXPECT_EQ(withParent.parent, group.get());
    EXPECT_EQ(withParent.text, "hi");
    EXPECT_EQ(withParent.x, 10);
    EXPECT_EQ(withParent.y, 20);
    EXPECT_EQ(withParent.font, "tiny");
    EXPECT_EQ(withParent.fontSize, 24);
    EXPECT_FALSE(withParent.width);

    // One number between y and the font gives a width only, and the height stays unset.
    auto boxed = vl::VLBitmapText::optionsFromArguments({std::string("hi"), 0.0, 0.0, 200.0, std::string("tiny"), 24.0});
    EXPECT_EQ(boxed.parent, nullptr);
    EXPECT_EQ(boxed.width, 200);
    EXPECT_FALSE(boxed.height);
    EXPECT_EQ(boxed.font, "tiny");
    EXPECT_EQ(boxed.fontSize, 24);
}

}  // namespace
