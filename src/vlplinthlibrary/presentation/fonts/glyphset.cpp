// glyphset: the bitmap-font descriptor reader and the string layout.
#include "vlplinthlibrary/presentation/fonts/glyphset.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/Files.h"
#include "platform/display/Display.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/presentation/VLUtf8.h"

namespace vl::glyphset {

namespace {

// Turns bitmap-font descriptor text into a Font and lays strings out in it as groups of glyph
// images. Parsing fills the font in file order, so a page line must come before the char lines
// that draw from it, and a common line before the pages it gives a size. Loading then cuts a sheet
// per page, once the page's frames are complete. A BitmapText discards its children and rebuilds
// them on each layout: the glyph pass fills words and lines through shared running positions, the
// box goes in last, then alignment and colour are applied.
bool isKeyChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The number must use up the whole text: "12" is read, while "12px", "+12", " 12" and an empty
// text give nothing. The words "inf" and "nan" do parse.
std::optional<double> toNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// An absent field quietly gives the fallback, but one that is present and malformed throws,
// quoting the whole line.
double requireNumber(const Fields& fields, const char* key, const std::string& line, double otherwise = 0) {
    auto it = fields.find(key);
    if (it == fields.end()) return otherwise;
    auto number = toNumber(it->second);
    if (!number) throw Error("glyphset : load - field " + std::string(key) + " is not a number in: " + line);
    return *number;
}

// A field that names something (a char, a page): a whole number within
// [low, high]. A number beyond it (char id=1e300) cannot name anything and
// would not fit the integer it is kept in, so it stops the load.
long long requireWhole(const Fields& fields, const char* key, const std::string& line, long long low, long long high) {
    // An absent key counts as 0, which the callers' lower limit of 0 lets through, so a char line
    // without an id is kept as letter 0.
    const double number = requireNumber(fields, key, line);
    // The tests come before the cast because converting a double that does not fit the integer is
    // undefined. Infinity and NaN can reach this point, since toNumber accepts them.
    if (!std::isfinite(number) || std::floor(number) != number || number < static_cast<double>(low) ||
        number > static_cast<double>(high)) {
        throw Error("glyphset : load - field " + std::string(key) + " is out of range (" + std::to_string(low) + " to " +
                    std::to_string(high) + ") in: " + line);
    }
    return static_cast<long long>(number);
}

// Unicode's code points: the letters a descriptor can name.
constexpr long long kMaxGlyphLetter = 0x10FFFF;
// A page line grows the page list to its id plus one, so this limit caps the list at 4097 entries.
constexpr long long kMaxGlyphPageId = 4096;

// One line: its tag and its key=value entries.
struct Line {
    std::string tag;
    Fields fields;
};

// Cuts char id=65 letter="A" into the tag "char" and the fields id 65 and letter A. It never
// fails: reading stops at the first thing that is not key=, and the fields found so far are kept.
Line readLine(std::string_view text) {
    Line line;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    while (i < text.size() && isKeyChar(text[i])) line.tag += text[i++];
    while (i < text.size() && isBlank(text[i])) ++i;
    while (i < text.size()) {
        size_t keyEnd = i;
        while (keyEnd < text.size() && isKeyChar(text[keyEnd])) ++keyEnd;
        // Keys hold letters and underscores only, so x2=5 stops at the digit and the rest of the
        // line is dropped.
        if (keyEnd == i || keyEnd >= text.size() || text[keyEnd] != '=') break;
        std::string key(text.substr(i, keyEnd - i));
        i = keyEnd + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            // Quotes let a value hold blanks, as file names may. There is no escape sign: the next
            // quote ends the value, and an unclosed one runs to the end of the line.
            size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) close = text.size();
            value = std::string(text.substr(i + 1, close - i - 1));
            // Without a closing quote, close is already the text's size, so the minimum keeps i
            // from passing the end.
            i = std::min(text.size(), close + 1);
        } else {
            while (i < text.size() && !isBlank(text[i])) value += text[i++];
        }
        // A key repeated on the line keeps its last value.
        line.fields[key] = value;
        while (i < text.size() && isBlank(text[i])) ++i;
    }
    return line;
}

// Each char line gives an entry in chars, but only one with a positive width and height also gets
// a frame and a sprite. A space usually has neither, so layout only advances for it.
void readChar(Font& font, const Line& line, const std::string& raw) {
    Char glyph;
    glyph.fields = line.fields;
    glyph.letter = static_cast<int>(requireWhole(line.fields, "id", raw, 0, kMaxGlyphLetter));
    const double width = requireNumber(line.fields, "width", raw);
    const double height = requireNumber(line.fields, "height", raw);
    // The results are dropped on purpose: the calls are made for their exception. After this,
    // Char::number would silently read a malformed value as 0.
    for (const char* key : {"x", "y", "xoffset", "yoffset", "xadvance", "page"}) requireNumber(line.fields, key, raw);
    if (width > 0 && height > 0) {
        const auto page = static_cast<size_t>(requireWhole(line.fields, "page", raw, 0, kMaxGlyphPageId));
        // Ids that the page lines skipped still have an entry, left by the resize in parse, so an
        // empty file name also means undeclared.
        if (page >= font.spritesheets.size() || font.spritesheets[page].file.empty()) {
            throw Error("glyphset : load - char " + std::to_string(glyph.letter) + " lies on undeclared page " +
                        std::to_string(page));
        }
        platform::SheetFrame frame;
        frame.x = requireNumber(line.fields, "x", raw);
        frame.y = requireNumber(line.fields, "y", raw);
        frame.width = width;
        frame.height = height;
        auto& frames = font.spritesheets[page].frames;
        frames.push_back(frame);
        // The count is taken after the push, which makes the frame number 1-based: the first frame
        // is 1. A repeated id points at its newest frame.
        font.sprites[glyph.letter] = Sprite{page, static_cast<int>(frames.size())};
    }
    // The index is read before the assignment empties glyph, because std::move by itself moves
    // nothing.
    font.chars[glyph.letter] = std::move(glyph);
}

}  // namespace

// Missing and malformed values both read as 0, so layout never throws here. The numeric keys it
// asks for were checked by readChar.
double Char::number(const char* key) const {
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    return toNumber(it->second).value_or(0);
}

// The fallback also covers a value that is no number: info and common lines are stored unchecked,
// so lineHeight=abc ends up here.
double Font::infoNumber(const char* key, double otherwise) const {
    auto it = info.find(key);
    if (it == info.end()) return otherwise;
    return toNumber(it->second).value_or(otherwise);
}

// Lines with other tags are ignored. An exception from a bad field passes to the caller and the
// partly filled font is discarded.
std::shared_ptr<Font> parse(const std::string& text) {
    auto font = std::make_shared<Font>();
    bool anyChar = false;
    std::istringstream lines(text);
    std::string raw;
    while (std::getline(lines, raw)) {
        // getline cuts at the newline only. The carriage return of a CRLF file would otherwise
        // show up in error messages and in an unclosed quoted value.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line = readLine(raw);
        if (line.tag == "info" || line.tag == "common") {
            for (auto& [key, value] : line.fields) font->info[key] = value;
        } else if (line.tag == "page") {
            const auto id = static_cast<size_t>(requireWhole(line.fields, "id", raw, 0, kMaxGlyphPageId));
            // Ids may come out of order or leave gaps. The list only grows, and skipped ids become
            // entries without a file.
            if (font->spritesheets.size() <= id) font->spritesheets.resize(id + 1);
            // The reference is taken after the resize, which may move the pages in memory.
            Page& page = font->spritesheets[id];
            auto file = line.fields.find("file");
            page.file = file == line.fields.end() ? std::string() : file->second;
            // The size is copied as known at this moment. If no common line came earlier it stays
            // unset, and load uses the bitmap's own size.
            if (font->info.count("scaleW")) page.scaleW = font->infoNumber("scaleW");
            if (font->info.count("scaleH")) page.scaleH = font->infoNumber("scaleH");
        } else if (line.tag == "char") {
            readChar(*font, line, raw);
            anyChar = true;
        } else if (line.tag == "kerning") {
            const int first = static_cast<int>(requireWhole(line.fields, "first", raw, 0, kMaxGlyphLetter));
            const int second = static_cast<int>(requireWhole(line.fields, "second", raw, 0, kMaxGlyphLetter));
            // Keyed by the left letter, then the right one; a repeated pair keeps its last amount.
            // For first=65 second=86 amount=-2, layout pulls a V that follows an A back by 2 times
            // the scale.
            font->kernings[first][second] = requireNumber(line.fields, "amount", raw);
        }
    }
    return anyChar ? font : nullptr;
}

// The path is put before both the descriptor's name and the page images' names, so the images are
// looked for beside the descriptor.
std::shared_ptr<Font> load(platform::Display& display, const std::string& fileName, const std::string& path) {
    const std::string relative = path + fileName;
    platform::ReadResult read = platform::readWholeFile(display.resources().resourceDir() / relative);
    if (!read.ok()) throw Error("glyphset : load - cannot read font file '" + relative + "'");
    auto font = parse(read.contents);
    if (!font) return nullptr;
    for (auto& page : font->spritesheets) {
        if (page.file.empty()) continue;
        // The name comes from the descriptor's text and is about to be joined to a path, so it is
        // checked before anything is opened.
        if (!platform::isSafeFileName(page.file)) throw Error("glyphset : load - bad page file name '" + page.file + "'");
        auto bitmap = display.resources().bitmap(path + page.file);
        if (!bitmap) throw Error("glyphset : load - page image '" + path + page.file + "' does not load");
        platform::SheetInfo info;
        // Copied, not moved: layoutGlyphs still reads the sizes from the page's own frames.
        info.frames = page.frames;
        info.sheetContentWidth = page.scaleW.value_or(bitmap->width);
        info.sheetContentHeight = page.scaleH.value_or(bitmap->height);
        page.sheet = platform::ImageSheet::create(bitmap, std::move(info));
    }
    return font;
}

// --- layout ---------------------------------------------------------------------

std::shared_ptr<BitmapText> BitmapText::create(const StringParams& params) {
    auto text = std::make_shared<BitmapText>();
    text->setAnchorChildren(true);
    // An explicit size wins, then the font's base, then 1.
    text->size_ = params.fontSize.value_or(params.font ? params.font->infoNumber("base", 1) : 1);
    text->align_ = params.align;
    // Zero or less leaves the limit unset, and without a limit no line is wrapped.
    if (params.width > 0) text->maxWidth_ = params.width;
    if (params.height > 0) text->maxHeight_ = params.height;
    text->colorForCharacter_ = params.colorForCharacter;
    // Nothing is laid out yet, so this only stores the font. The setText call then does the first
    // layout, with size, limits, alignment and colours already in place.
    text->setFont(params.font);
    text->setText(params.text);
    if (params.parent != nullptr) params.parent->insert(text);
    if (params.x) text->setX(*params.x);
    if (params.y) text->setY(*params.y);
    return text;
}

std::shared_ptr<BitmapText> newString(const StringParams& params) { return BitmapText::create(params); }

void BitmapText::setText(const std::string& text) {
    // laidOut_ matters for an empty first text: it equals the initial text_, and without the flag
    // the first layout, box included, would be skipped.
    if (laidOut_ && text == text_) return;
    text_ = text;
    laidOut_ = true;
    layout();
}

// A null font is accepted; the layout then holds only the box.
void BitmapText::setFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    if (laidOut_) layout();
}

void BitmapText::setSize(double size) {
    size_ = size;
    if (laidOut_) layout();
}

// Gives all children, the box included, the same horizontal anchor and x, so lines of different
// width share an edge or a centre. With "right" and a maximum width of 200, the right edges meet
// at 200. Any other word aligns left.
void BitmapText::setAlign(const std::string& align) {
    double anchor = 0, commonX = 0;
    if (align == "center") {
        anchor = 0.5;
        commonX = x();
    } else if (align == "right") {
        anchor = 1;
        commonX = maxWidth_.value_or(0);
    }
    for (const auto& child : children()) {
        child->setAnchorX(anchor);
        child->setX(commonX);
    }
    align_ = align;
}

void BitmapText::setFillColor(platform::Color color) {
    // Stored as well as applied, because a layout replaces the glyphs and has to colour the new
    // ones.
    color_ = color;
    for (const auto& line : lines()) {
        for (const auto& word : line->children()) {
            auto* group = dynamic_cast<platform::Group*>(word.get());
            // The line's filler is a Rect, not a group of glyphs, and is passed over here.
            if (group == nullptr) continue;
            for (const auto& glyph : group->children()) {
                auto* image = dynamic_cast<GlyphImage*>(glyph.get());
                if (image != nullptr && !image->unchangeableColor) image->setFillColor(color);
            }
        }
    }
}

std::vector<std::shared_ptr<platform::Group>> BitmapText::lines() const {
    std::vector<std::shared_ptr<platform::Group>> result;
    for (const auto& child : children()) {
        if (auto group = std::dynamic_pointer_cast<platform::Group>(child)) result.push_back(group);
    }
    return result;
}

std::shared_ptr<platform::Rect> BitmapText::box() const {
    // Children are numbered from 1 and the box is inserted last. While the glyphs are being laid
    // out the last child is a line, and the cast gives null.
    return numChildren() == 0 ? nullptr : std::dynamic_pointer_cast<platform::Rect>(child(numChildren()));
}

std::shared_ptr<platform::Group> BitmapText::newLine() {
    auto line = platform::Group::create();
    line->setAnchorChildren(true);
    line->setAnchor(0, 0);
    // With a lineHeight of 20 and a scale of 0.5, the third line has lineCount_ 2 and sits at 20 *
    // 2 * 0.5 = 20.
    line->setPosition(0, font_->infoNumber("lineHeight", size_) * lineCount_ * scale_);
    auto filler = platform::Rect::create(1, size_ * scale_);
    filler->setAnchor(0, 0);
    filler->setPosition(0, font_->infoNumber("lineFillerY") * scale_);
    filler->setVisible(false);
    // The filler is the first child of every line, which is why lineHasWord asks for more than
    // one.
    line->insert(filler);
    insert(line);
    ++lineCount_;
    currentLine_ = line;
    // letterX_ is left alone: when a pending word moves to this line, its next letters still
    // continue from its earlier ones.
    wordX_ = 0;
    return line;
}

void BitmapText::newWord() {
    currentWord_ = platform::Group::create();
    currentWord_->setAnchorChildren(true);
    currentWord_->setAnchor(0, 0);
    // Tracks the smallest y in the word, starting at the baseline, 0.
    lowest_ = 0;
}

void BitmapText::endWord(bool lineBreak) {
    // Glyph y values are relative to the baseline, but the group is placed by its top. With base
    // 30, scale 1 and a yoffset of 10, the glyph's y and lowest_ are -20, so the word's top lands
    // at 30 - 20 = 10, the yoffset again.
    currentWord_->setPosition(wordX_, font_->infoNumber("base", 1) * scale_ + lowest_);
    currentLine_->insert(currentWord_);
    if (lineBreak) {
        newLine();
        // Without this the finished word's advance would be added below and indent the new line.
        letterX_ = 0;
    }
    newWord();
    // letterX_ includes the advance of the space that ended the word, so the next word starts
    // after the gap.
    wordX_ += letterX_;
    letterX_ = 0;
}

namespace {

bool wordHasGlyph(const platform::Group& word) { return word.numChildren() > 0; }
// A word other than the filler has joined the line.
bool lineHasWord(const platform::Group& line) { return line.numChildren() > 1; }
double widthOf(const platform::Group& group) { return group.childrenBounds().empty() ? 0 : group.childrenBounds().width(); }

}  // namespace

void BitmapText::layoutGlyphs() {
    const Font& font = *font_;
    // Also the divisor of the scale: base 40 and size 21 give 20 / 40 = 0.5, and a base of 0
    // divides by 1 instead.
    const double base = font.infoNumber("base", 1);
    // One less than the requested size: the default size draws at (base - 1) / base.
    scale_ = (size_ - 1) / (base == 0 ? 1 : base);
    lineCount_ = 0;
    letterX_ = 0;
    newLine();
    newWord();
    std::optional<int> last;
    size_t bytes = 0;
    const double outline = font.infoNumber("outline");
    // Measures the groups as they stand at each call. With a maximum of 100, a line of 60, a word
    // of 30 and 12 to come, 102 overflows.
    auto overflows = [&](double extra) {
        return maxWidth_ && widthOf(*currentLine_) + widthOf(*currentWord_) + extra > *maxWidth_;
    };
    for (std::string_view character : utf8::characters(text_)) {
        // Counted before any skip, so it is the position of this character's last byte in the full
        // text, as the keys of colorForCharacter_ expect. In "éa" the é is at 2 and the a at 3.
        bytes += character.size();
        // Bytes that form no character become code 0 and are skipped unless the font has a char 0.
        const int code = static_cast<int>(utf8::codePoint(character).value_or(0));
        auto found = font.chars.find(code);
        if (code == 10 || code == 32) {
            letterX_ += (found == font.chars.end() ? 0 : found->second.number("xadvance")) * scale_;
            // The line must change before endWord inserts the word, so that the word lands on the
            // new one. A line with no word yet is kept, since a new one would be no wider.
            if (overflows(0) && lineHasWord(*currentLine_)) newLine();
            last = code;
            endWord(code == 10);
            continue;
        }
        // A letter the font lacks takes no room and leaves last unchanged, so the letters on
        // either side of it are kerned as neighbours.
        if (found == font.chars.end()) continue;
        const Char& glyph = found->second;
        if (auto sprite = font.sprites.find(code); sprite != font.sprites.end()) {
            const Page& page = font.spritesheets[sprite->second.page];
            const platform::SheetFrame& frame = page.frames[sprite->second.frame - 1];
            // A word without glyphs is not broken, so a single glyph wider than the limit is still
            // placed.
            if (overflows(frame.width * scale_) && wordHasGlyph(*currentWord_)) {
                if (!lineHasWord(*currentLine_)) {
                    endWord(true);  // the word is split; its rest goes on the next line
                } else {
                    newLine();      // the whole word moves there when it ends
                }
            }
            if (last) {
                auto row = font.kernings.find(*last);
                if (row != font.kernings.end()) {
                    auto amount = row->second.find(code);
                    if (amount != row->second.end()) letterX_ += amount->second * scale_;
                }
            }
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            // A font that came from parse alone has no sheets. Its glyphs get no bitmap but are
            // still sized and placed.
            if (page.sheet) page.sheet->frameTexture(frame, u0, v0, u1, v1);
            auto image = std::make_shared<GlyphImage>(page.sheet ? page.sheet->bitmap() : nullptr, frame.width,
                                                      frame.height, u0, v0, u1, v1);
            // The image shares ownership of its sheet, so the sheet outlives a change of font for
            // as long as the image exists.
            image->keepAlive = page.sheet;
            image->setAnchor(0, 0);
            image->setScale(scale_, scale_);
            image->setPosition(glyph.number("xoffset") * scale_ + letterX_, (glyph.number("yoffset") - base) * scale_);
            lowest_ = std::min(lowest_, image->y());
            if (auto colour = colorForCharacter_.find(bytes); colour != colorForCharacter_.end()) {
                image->setFillColor(colour->second);
                // Without the mark, the setFillColor call at the end of layout would paint over
                // this colour.
                image->unchangeableColor = true;
            }
            currentWord_->insert(image);
            last = code;
        }
        // Half the outline is added to each advance: xadvance 18, outline 2 and scale 0.5 move on
        // by (18 + 1) * 0.5 = 9.5.
        letterX_ += (glyph.number("xadvance") + outline * 0.5) * scale_;
    }
    if (overflows(0)) {
        newLine();
        letterX_ = 0;
    }
    // No blank follows the last word, so it is placed here as endWord would do it, without opening
    // another word.
    currentWord_->setPosition(wordX_, base * scale_ + lowest_);
    currentLine_->insert(currentWord_);
}

void BitmapText::addBox() {
    // The sizes are read before the insert, so an unset limit takes the measure of the lines
    // alone.
    auto box = platform::Rect::create(maxWidth_.value_or(width()), maxHeight_.value_or(height()));
    box->setVisible(false);
    insert(box);
    box->setAnchorY(1);
    box->setY(height() / 2);
}

void BitmapText::layout() {
    const double anchorX = this->anchorX(), anchorY = this->anchorY();
    const double xScale = this->xScale(), yScale = this->yScale();
    // The lines are built and measured at scale 1; the caller's scale and anchor are put back at
    // the end.
    setScale(1, 1);
    while (numChildren() > 0) removeAt(numChildren());
    if (font_) layoutGlyphs();
    currentLine_.reset();
    currentWord_.reset();
    addBox();
    // Runs after addBox because the box has to be aligned along with the lines.
    setAlign(align_);
    setFillColor(color_);
    setAnchor(anchorX, anchorY);
    setScale(xScale, yScale);
}

}  // namespace vl::glyphset
