// TextMetrics: sizes found from the font's metrics are the sizes of the
// pictures SDL2_ttf draws, for single lines, newlines, wrapped words, cut
// words and every alignment.
#include "platform/display/TextMetrics.h"

#include <string>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/display/Fonts.h"

namespace platform {
namespace {

// SDL_ttf is started and stopped around each test, so a font opened in a test must be closed
// before the test ends.
class TextMetrics : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, which could not open a font.
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0); }
    void TearDown() override { TTF_Quit(); }
};

TEST_F(TextMetrics, MeasuredSizesAreTheSizesOfTheDrawnPictures) {
    const std::string texts[] = {
        "Hello",
        " ",
        "Score: 12345",
        "a\nb",
        "line one\nlonger line two\n",
        "x\n",
        "\n",
        "a\n\nb",
        "two  spaces  here  and  there  to wrap",
        "The quick brown fox jumps over the lazy dog again and again",
        "Supercalifragilisticexpialidocious word",
        "tab\tin\ttext\rand a return",
        "\xC3\xA9t\xC3\xA9 \xC3\xBC \xE4\xB8\xAD\xE6\x96\x87 trailing space ",
        "\xEF\xBB\xBFwith a byte order mark",
    };
    const int aligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    // The same string is passed to each call without being cleared, so a size must not depend on
    // what an earlier call left in it.
    std::string scratch;
    for (const char* file : {Fonts::kFallbackFont, Fonts::kFallbackBoldFont}) {
        for (int size : {9, 14, 28}) {
            TTF_Font* font = TTF_OpenFont(file, size);
            ASSERT_NE(font, nullptr) << file;
            for (const std::string& text : texts) {
                // A wrap of 0 breaks at newlines alone, while 1 is narrower than a letter and
                // forces breaks inside words.
                for (int wrap : {0, 1, 40, 120, 300}) {
                    for (int align : aligns) {
                        // The alignment is state kept in the font, so it must be set before the
                        // drawing it is compared with. measureText is told just whether it is
                        // left; centre and right both pass false.
                        TTF_SetFontWrappedAlign(font, align);
                        SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
                        const auto measured = measureText(font, text, wrap, align == TTF_WRAPPED_ALIGN_LEFT, scratch);
                        const std::string where = "\"" + text + "\" size " + std::to_string(size) + " wrap " +
                                                  std::to_string(wrap) + " align " + std::to_string(align);
                        // Both must agree on whether there is a picture at all. Being an ASSERT,
                        // it also stops the test before an empty measured is dereferenced below.
                        ASSERT_EQ(measured.has_value(), drawn != nullptr) << where;
                        if (drawn == nullptr) continue;
                        EXPECT_EQ(measured->width, drawn->w) << where;
                        EXPECT_EQ(measured->height, drawn->h) << where;
                        SDL_FreeSurface(drawn);
                    }
                }
            }
            TTF_CloseFont(font);
        }
    }
}

TEST_F(TextMetrics, TextsThatDrawNothingMeasureNothing) {
    TTF_Font* font = TTF_OpenFont(Fonts::kFallbackFont, 14);
    ASSERT_NE(font, nullptr);
    std::string scratch;
    // Neither an empty text nor one of bare newlines has a size, so the result is empty instead of
    // zero by zero.
    for (const char* text : {"", "\n\n"}) {
        EXPECT_FALSE(measureText(font, text, 0, true, scratch)) << text;
    }
    // A null font also gives an empty result.
    EXPECT_FALSE(measureText(nullptr, "Hello", 0, true, scratch));
    TTF_CloseFont(font);
}

}  // namespace
}  // namespace platform
