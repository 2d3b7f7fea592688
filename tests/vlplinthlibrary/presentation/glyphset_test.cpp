// glyphset: the descriptor reader (our files and the common tools' layout)
// and the layout rules on a small fixture font.
#include "vlplinthlibrary/presentation/fonts/glyphset.h"

#include <gtest/gtest.h>

#include "vlplinthlibrary/presentation/PresentationFixture.h"

namespace {

// base 10, lineHeight 12: at fontSize 11 the scale is (11 - 1) / 10 = 1.
const char* kFixtureFont = R"(info face="Fixture Sans" size=10 bold=0 padding=0,0,0,0 spacing=1,1 outline=0
common lineHeight=12 base=10 scaleW=64 scaleH=32 pages=1 packed=0
page id=0 file="fixture.png"
chars count=6
char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15
char id=97 x=0 y=0 width=4 height=5 xoffset=1 yoffset=3 xadvance=6 page=0 chnl=15
char id=98 x=5 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
char id=233 x=10 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15
char id=108 x=15 y=0 width=2 height=8 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15
char id=111 x=20 y=0 width=4 height=5 xoffset=0 yoffset=3 xadvance=5 page=0 chnl=15
kernings count=1
kerning first=97 second=98 amount=-2
)";

// Written the way the common bitmap-font tools write their text files.
const char* kToolFont = R"(info face="Tool Font" size=-32 bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=2,2,2,2 spacing=1,1 outline=1
common lineHeight=40 base=31 scaleW=256 scaleH=256 pages=2 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4
page id=0 file="tool_0.png"
page id=1 file="tool_1.png"
chars count=3
char id=65   x=10    y=20    width=18    height=22    xoffset=-1    yoffset=6     xadvance=17    page=0  chnl=15
char id=86   x=0     y=0     width=20    height=22    xoffset=0     yoffset=6     xadvance=18    page=1  chnl=15
char id=32   x=0     y=0     width=0     height=0     xoffset=0     yoffset=0     xadvance=8     page=0  chnl=15
kernings count=2
kerning first=65  second=86  amount=-3
kerning first=86  second=65  amount=-2
)";

// Checks the font reader and the layout built on it. The constructor writes a small font and its
// image into the resources and loads them, and text() lays out strings with that font. shape() and
// glyph() then walk the resulting tree of lines, words and glyphs, so a test can compare word
// lengths or the place of one glyph. Reader tests go through parse() for descriptor text alone, or
// load() where images are needed too.
class glyphset : public presentationtest::PresentationFixture {
protected:
    // Both files must exist before load, which throws when the descriptor or a page image cannot
    // be loaded. The image has the 64 by 32 size named in the descriptor's common line.
    glyphset() {
        writeResource("Fonts/fixture.fnt", kFixtureFont);
        writePng("Fonts/fixture.png", 64, 32);
        font = vl::glyphset::load(*display, "fixture.fnt", "Fonts/");
    }
    // Size 11 gives scale 1, so expected distances are the descriptor's own numbers. A width of 0
    // sets no limit.
    std::shared_ptr<vl::glyphset::BitmapText> text(const std::string& value, double width = 0, double size = 11,
                                                   const std::string& align = "left") {
        vl::glyphset::StringParams params;
        params.font = font;
        params.text = value;
        params.width = width;
        params.fontSize = size;
        params.align = align;
        return vl::glyphset::newString(params);
    }
    // Each line's words, each as its number of glyphs.
    static std::vector<std::vector<int>> shape(const vl::glyphset::BitmapText& text) {
        std::vector<std::vector<int>> lines;
        for (const auto& line : text.lines()) {
            std::vector<int> words;
            // Words begin at a line's second child; starting at 1 would count something that is no
            // word.
            for (int i = 2; i <= line->numChildren(); ++i) {
                words.push_back(dynamic_cast<platform::Group&>(*line->child(i)).numChildren());
            }
            lines.push_back(words);
        }
        return lines;
    }
    static std::shared_ptr<platform::DisplayObject> glyph(const vl::glyphset::BitmapText& text, int line, int word,
                                                          int index) {
        // Line, word and index count from 0 but children from 1. Words begin at child 2, so word 0
        // is child(2), and glyph 0 of it is child(1).
        auto& group = dynamic_cast<platform::Group&>(*text.lines()[line]->child(word + 2));
        return group.child(index + 1);
    }
    std::shared_ptr<vl::glyphset::Font> font;
};

TEST_F(glyphset, ReadsTheCommonToolsLayoutWithPagesKerningsAndPadding) {
    // Parsing works on the text alone and needs no images; sheets are made only by load.
    auto tool = vl::glyphset::parse(kToolFont);
    ASSERT_TRUE(tool);
    ASSERT_EQ(tool->spritesheets.size(), 2u);
    EXPECT_EQ(tool->spritesheets[1].file, "tool_1.png");
    // Letters 65 and 32 both name page 0, but the space has neither width nor height and so gets
    // no frame and no sprite. It still has to be declared as a character for its advance.
    EXPECT_EQ(tool->spritesheets[0].frames.size(), 1u);
    EXPECT_EQ(tool->spritesheets[1].frames[0].width, 20);
    EXPECT_EQ(tool->spritesheets[0].scaleW, 256);
    EXPECT_EQ(tool->sprites.at(86).page, 1u);
    EXPECT_EQ(tool->sprites.count(32), 0u);
    // Kernings are looked up by the first letter, then the second. The pair 65, 86 gives -3 while
    // the reverse pair has its own entry of -2, so the order matters.
    EXPECT_EQ(tool->kernings.at(65).at(86), -3);
    // Quotes around a value are removed, while a list such as the padding stays one string.
    EXPECT_EQ(tool->info.at("face"), "Tool Font");
    EXPECT_EQ(tool->info.at("padding"), "2,2,2,2");
    // The base stands on the common line, yet it is read through the same lookup as the fields of
    // the info line.
    EXPECT_EQ(tool->infoNumber("base"), 31);
    EXPECT_EQ(tool->chars.at(65).number("xoffset"), -1);

    // Loaded, each page gets its sheet from its own image.
    writeResource("Fonts/tool.fnt", kToolFont);
    writePng("Fonts/tool_0.png", 256, 256);
    writePng("Fonts/tool_1.png", 256, 256);
    auto loaded = vl::glyphset::load(*display, "tool.fnt", "Fonts/");
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->spritesheets[0].sheet && loaded->spritesheets[1].sheet);
    // Two sheets sharing one bitmap would draw letter 86 from the wrong page.
    EXPECT_NE(loaded->spritesheets[0].sheet->bitmap(), loaded->spritesheets[1].sheet->bitmap());
    EXPECT_EQ(loaded->spritesheets[1].sheet->frameCount(), 1);

    // A common line after the page lines leaves the pages without a content size.
    auto late = vl::glyphset::parse("page id=0 file=\"p.png\"\ncommon base=3 scaleW=8\nchar id=65 width=1 height=1 page=0\n");
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->spritesheets[0].scaleW);
}

TEST_F(glyphset, FaultyFilesStopTheLoadAndFilesWithoutCharsGiveNothing) {
    struct Case {
        std::string contents, problem;
    };
    // Each row breaks one rule: a page used but not declared, a word where a number belongs, a
    // page name that climbs out of the font's folder, and a page whose image does not exist.
    const std::vector<Case> cases = {
        {"common base=3\nchar id=65 width=2 height=2 page=1\n", "undeclared page 1"},
        {"common base=3\npage id=0 file=\"p.png\"\nchar id=65 width=two height=2 page=0\n", "width is not a number"},
        {"common base=3\npage id=0 file=\"../p.png\"\nchar id=65 width=2 height=2 page=0\n", "bad page file name"},
        {"common base=3\npage id=0 file=\"gone.png\"\nchar id=65 width=2 height=2 page=0\n", "does not load"},
    };
    for (const auto& c : cases) {
        // The same file name is written again for each row, so load has to read the new contents
        // every time.
        writeResource("Fonts/bad.fnt", c.contents);
        try {
            vl::glyphset::load(*display, "bad.fnt", "Fonts/");
            // Reached only when load returns normally, which is itself the failure. The catch then
            // compares just a part of the message, leaving its other wording free.
            ADD_FAILURE() << c.contents;
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
    // Callers must tell two outcomes apart: a descriptor that does not exist throws, while one
    // without characters loads quietly and gives a null font.
    EXPECT_THROW(vl::glyphset::load(*display, "absent.fnt", "Fonts/"), vl::Error);
    writeResource("Fonts/empty.fnt", "info size=3\ncommon base=3\n");
    EXPECT_FALSE(vl::glyphset::load(*display, "empty.fnt", "Fonts/"));
}

// Runs without the fixture, since parse needs neither a display nor files.
TEST(glyphsetNumbers, NumbersThatNameNothingStopTheParse) {
    const std::string page = "page id=0 file=\"p.png\"\n";
    struct Case {
        std::string contents, problem;
    };
    // Converting a double to an integer type that cannot hold it is undefined in C++, so the range
    // has to be checked first. 4294967361 is 2^32 + 65 and would turn into letter 65 if cut to 32
    // bits. nan compares false with any bound, so a test for "too small or too large" alone would
    // let it through. 65.5 lies in range but is no whole number. The kerning rows declare a valid
    // letter first, so that the kerning is the only fault.
    const std::vector<Case> cases = {
        {page + "char id=1e300 width=1 height=1 page=0\n", "field id is out of range"},
        {page + "char id=-5 width=1 height=1 page=0\n", "field id is out of range"},
        {page + "char id=nan width=1 height=1 page=0\n", "field id is out of range"},
        {page + "char id=4294967361 width=1 height=1 page=0\n", "field id is out of range"},
        {page + "char id=65.5 width=1 height=1 page=0\n", "field id is out of range"},
        {page + "char id=65 width=1 height=1 page=1e300\n", "field page is out of range"},
        {page + "char id=65 width=1 height=1 page=-1\n", "field page is out of range"},
        {"page id=1e300 file=\"p.png\"\n", "field id is out of range"},
        {"page id=-1 file=\"p.png\"\n", "field id is out of range"},
        {page + "char id=65 width=1 height=1 page=0\nkerning first=1e300 second=65 amount=1\n",
         "field first is out of range"},
        {page + "char id=65 width=1 height=1 page=0\nkerning first=65 second=-1e20 amount=1\n",
         "field second is out of range"},
    };
    for (const auto& c : cases) {
        try {
            vl::glyphset::parse(c.contents);
            ADD_FAILURE() << c.contents;
        } catch (const vl::Error& error) {
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
        }
    }
    // 1114111 is 0x10FFFF, the top of the allowed range, and 0 is the bottom. The kerning names
    // letter 0 without a char line for it, which is accepted, unlike a page without a page line.
    auto font = vl::glyphset::parse(page + "char id=1114111 width=1 height=1 page=0\nkerning first=0 second=1114111 amount=2\n");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->chars.count(0x10FFFF), 1u) << "the last code point is a letter";
    EXPECT_DOUBLE_EQ(font->kernings[0][0x10FFFF], 2);
}

TEST_F(glyphset, GlyphsArePlacedByOffsetsAdvancesAndKerning) {
    ASSERT_TRUE(font);
    auto ab = text("ab");
    // Bounds are compared with each other and not with fixed numbers, so the test does not depend
    // on where the text itself is placed.
    auto a = glyph(*ab, 0, 0, 0)->contentBounds();
    auto b = glyph(*ab, 0, 0, 1)->contentBounds();
    // xadvance 6 with kerning -2 puts b 4 right of the pen; a's own offset 1 does not shift the word.
    EXPECT_DOUBLE_EQ(b.xMin - a.xMin, 3);
    EXPECT_DOUBLE_EQ(a.yMin - b.yMin, 3);  // tops lie yoffset below the line's top
    EXPECT_DOUBLE_EQ(a.width(), 4);

    // The default size draws at (base - 1) / base.
    vl::glyphset::StringParams params;
    params.font = font;
    params.text = "a";
    auto small = vl::glyphset::newString(params);
    EXPECT_DOUBLE_EQ(glyph(*small, 0, 0, 0)->xScale(), 0.9);

    // A second line lies lineHeight lower.
    auto two = text("a\n\nb");
    ASSERT_EQ(two->lines().size(), 3u);
    EXPECT_DOUBLE_EQ(two->lines()[1]->y() - two->lines()[0]->y(), 12);
    EXPECT_DOUBLE_EQ(two->lines()[2]->y() - two->lines()[0]->y(), 24);
}

TEST_F(glyphset, WordsWrapWholeOrSplitAtTheMaximumWidth) {
    struct Case {
        std::string text;
        double width;
        std::vector<std::vector<int>> shape;
    };
    // By the advances, "ab" takes 6 - 2 + 5 = 9 and fits into 10, while one more a would make 15.
    // In "abab" at 17 the first three letters take 15 and the fourth would bring it to 18, hence 3
    // and 1. The same word after a leading space goes to the next line with all four letters. An
    // empty text still gives one line with one empty word, and so does the part before a leading
    // space.
    const std::vector<Case> cases = {
        {"", 0, {{0}}},
        {"ab ab", 0, {{2, 2}}},
        {"ab ab", 10, {{2}, {2}}},            // the second word moves whole
        {"abababab", 10, {{2}, {2}, {2}, {2}}},  // a word alone on its line is split
        {"abab", 17, {{3}, {1}}},
        {" abab", 17, {{0}, {4}}},               // after a leading space it moves whole
    };
    for (const auto& c : cases) EXPECT_EQ(shape(*text(c.text, c.width)), c.shape) << c.text;
}

TEST_F(glyphset, AlignmentColoursAndRelayouts) {
    auto right = text("ab\nb", 0, 11, "right");
    const double firstRight = right->lines()[0]->contentBounds().xMax;
    // Both lines end in b, so their right edges can be compared exactly although the lines differ
    // in length.
    EXPECT_DOUBLE_EQ(right->lines()[1]->contentBounds().xMax, firstRight);

    vl::glyphset::StringParams params;
    params.font = font;
    params.text = "h\xC3\xA9llo";
    params.fontSize = 11;
    // Keys count bytes from 1: h is 1 and the two bytes of é are 2 and 3.
    params.colorForCharacter[3] = {1, 0, 0, 1};  // the last byte of é
    auto coloured = vl::glyphset::newString(params);
    // Colouring the whole text afterwards must not paint over a letter that has a colour of its
    // own; such a glyph is marked unchangeable.
    coloured->setFillColor({0, 0, 1, 1});
    // The fixture font has no h, which therefore makes no glyph, so index 0 is é and index 1 the
    // first l.
    auto accent = std::dynamic_pointer_cast<vl::glyphset::GlyphImage>(glyph(*coloured, 0, 0, 0));
    auto ell = std::dynamic_pointer_cast<vl::glyphset::GlyphImage>(glyph(*coloured, 0, 0, 1));
    ASSERT_TRUE(accent && ell);
    EXPECT_TRUE(accent->unchangeableColor);
    EXPECT_EQ(accent->tint().r, 1);
    EXPECT_EQ(ell->tint().b, 1);

    auto same = text("ab");
    auto before = same->lines()[0];
    same->setText("ab");
    // The same line object shows that setting an equal text skips the layout. A new size cannot
    // skip it: 21 gives (21 - 1) / 10 = 2, and the lines are made anew.
    EXPECT_EQ(same->lines()[0], before);
    same->setSize(21);
    EXPECT_NE(same->lines()[0], before);
    EXPECT_DOUBLE_EQ(glyph(*same, 0, 0, 0)->xScale(), 2);
}

}  // namespace
