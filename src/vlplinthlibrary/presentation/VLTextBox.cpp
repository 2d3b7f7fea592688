// VLTextBox: the word-wrapped editable text.
#include "vlplinthlibrary/presentation/VLTextBox.h"

#include <cctype>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"
#include "vlplinthlibrary/presentation/VLTextInputSupport.h"
#include "vlplinthlibrary/presentation/VLUtf8.h"

namespace vl {

namespace {

// A line may break after white space or a hyphen. The cast is needed because isspace is undefined
// for negative char values, which bytes of UTF-8 text can be.
bool isSpacer(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0 || c == '-'; }

// Blank lines vanish here, so they take up no room in the wrapped text.
std::vector<std::string> paragraphsOf(const std::string& text) { return splitNonEmpty(text, "\n"); }

}  // namespace

// Fills lines greedily with pieces, each a word plus the spacers after it. If 8 characters fit,
// "one two three" becomes "one two " and "three": the spacers stay on their line and count towards
// its width. Empty text gives no lines.
std::vector<std::string> wrapTextLines(const std::string& text, double width,
                                       const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphsOf(text)) {
        std::string line;
        size_t i = 0;
        do {
            // Each round consumes at least one character, a word or a spacer, because paragraphs
            // are never empty; this is what ends the loop.
            size_t wordEnd = i;
            while (wordEnd < paragraph.size() && !isSpacer(paragraph[wordEnd])) ++wordEnd;
            size_t spacerEnd = wordEnd;
            while (spacerEnd < paragraph.size() && isSpacer(paragraph[spacerEnd])) ++spacerEnd;
            const std::string piece = paragraph.substr(i, spacerEnd - i);
            // An empty line accepts any piece, so a word wider than `width` gets a line of its own
            // instead of being split.
            if (line.empty() || measure(line + piece) <= width) {
                line += piece;
            } else {
                lines.push_back(line);
                line = piece;
            }
            i = spacerEnd;
        } while (i < paragraph.size());
        lines.push_back(line);
    }
    return lines;
}

// Boxes are made here rather than by the constructor alone, because the touch listener needs a
// weak pointer to an already shared box. The weak pointer keeps the listener from holding the box
// alive.
std::shared_ptr<VLTextBox> VLTextBox::create(Context& context, VLTextBoxParams params) {
    auto box = std::make_shared<VLTextBox>(context, std::move(params));
    std::weak_ptr<VLTextBox> self = box;
    if (editsByTouch(context)) box->touchArea_->addTouchListener([self](const platform::TouchEvent& event) {
        auto owner = self.lock();
        return owner ? owner->onTouch(event) : false;
    });
    box->updateText();
    return box;
}

// Makes only the touch area; the text is not drawn until updateText runs. The rectangle is
// invisible yet hit-testable, so it receives touches without being seen.
VLTextBox::VLTextBox(Context& context, VLTextBoxParams params) : context_(context), params_(std::move(params)) {
    platform::Display& display = requireDisplay(context_, "VLTextBox");
    touchArea_ = display.newRect(params_.group, params_.x, params_.y, params_.width, params_.size);
    touchArea_->setVisible(false);
    touchArea_->setHitTestable(true);
}

VLTextBox::~VLTextBox() {
    if (native_) native_->remove();
}

// Throws the old drawing away and builds a new one from `params_`, so any change to the text must
// be stored there first. A password is wrapped and drawn as stars, and lines() then returns the
// stars too.
void VLTextBox::updateText() {
    if (textArea_) textArea_->removeSelf();
    platform::Display& display = requireDisplay(context_, "VLTextBox");
    const std::string shown = params_.isPasswordField ? utf8::stars(params_.text) : params_.text;
    lines_ = wrapTextLines(shown, params_.width, [&](const std::string& line) {
        return display.fonts().measureWidth(params_.font, params_.size, line);
    });
    textArea_ = display.newGroup(params_.group);
    auto background = display.newRect(textArea_.get(), 0, 0, params_.width, 2 * params_.size);
    background->setFillColor(params_.backgroundColor);
    // The group's origin is the centre of the box, so the first line starts above it: at size 12
    // its top is at -8.4. Each further line starts where the measured height of the previous one
    // ends.
    double top = -0.7 * params_.size;
    for (const auto& line : lines_) {
        platform::TextParams text;
        text.text = line;
        text.font = params_.font;
        text.fontSize = params_.size;
        text.width = params_.width;
        text.align = textAlignOf(params_.align);
        text.color = {params_.color.r, params_.color.g, params_.color.b, 1};
        auto drawn = display.newText(textArea_.get(), text, 0, top);
        drawn->setAnchor(0.5, 0);
        top += drawn->height();
    }
    textArea_->setPosition(params_.x, params_.y);
    // While the native input is open the drawing stays hidden, even when typing causes a redraw;
    // otherwise both texts would show.
    textArea_->setVisible(native_ == nullptr);
    passTouchesTo(*textArea_, touchArea_);
}

// Only the start of a touch acts, opening or closing the editor; later phases are just consumed.
bool VLTextBox::onTouch(const platform::TouchEvent& event) {
    if (event.phase != platform::TouchPhase::Began) return true;
    if (isEditing_) {
        removeEditableTextField();
        return true;
    }
    if (params_.onStartEditing) params_.onStartEditing();
    // With the focus on the touch area, a later tap elsewhere also arrives here and ends editing.
    requireDisplay(context_, "VLTextBox").touch().setFocus(touchArea_);
    addEditableTextField();
    isEditing_ = true;
    return true;
}

// Lays the native input over the drawing, with the same width and height as the drawn background,
// and hides the drawing. The input gets the real text, not the stars; setSecure covers the
// password case.
void VLTextBox::addEditableTextField() {
    platform::TextInput& input = requireTextInput(context_, "VLTextBox");
    const platform::ViewBounds bounds = centredViewBounds(*textArea_, params_.width, 2 * params_.size);
    native_ = params_.isPasswordField ? input.newTextField(bounds) : input.newTextBox(bounds);
    native_->setSecure(params_.isPasswordField);
    native_->setText(params_.text);
    native_->setHasBackground(false);
    native_->setEditable(true);
    native_->setLook({params_.font, params_.size, params_.align, {params_.color.r, params_.color.g, params_.color.b, 1}});
    std::weak_ptr<VLTextBox> self = weak_from_this();
    native_->setListener([self](const nlohmann::json& event) {
        if (auto box = self.lock()) box->handlerFunction(event);
    });
    input.setKeyboardFocus(native_);
    textArea_->setVisible(false);
}

// Handles the native input's events; `event` must be a JSON object, as value() throws on other
// types. Phases other than "submitted" and "editing" are ignored, as is editing once the control
// is gone.
void VLTextBox::handlerFunction(const nlohmann::json& event) {
    const std::string phase = event.value("phase", std::string());
    if (phase == "submitted") {
        removeEditableTextField();
        return;
    }
    if (phase != "editing" || !native_) return;
    std::string typed = native_->text();
    if (typed.find('\n') != std::string::npos) {
        removeEditableTextField();  // the text stays as it was before the newline
        return;
    }
    // The limit counts bytes, so accented letters use up more of it than plain ones. The shortened
    // text is written back so that the input shows what is stored.
    if (params_.maxLength && typed.size() > *params_.maxLength) {
        typed = cutToBytes(typed, *params_.maxLength);
        native_->setText(typed);
    }
    // Stored before the redraw, which reads it, and before the callback, which receives it.
    params_.text = typed;
    updateText();
    if (params_.callback) params_.callback(params_.text);
}

// `native_` is emptied before the control is removed, so an "editing" event raised by the removal
// is ignored. During onSubmitCallback the drawing is still hidden and isEditing() still returns
// true.
void VLTextBox::removeEditableTextField() {
    requireDisplay(context_, "VLTextBox").touch().setFocus(nullptr);
    if (auto control = std::move(native_)) control->remove();
    native_.reset();
    if (params_.onSubmitCallback) params_.onSubmitCallback(*this, params_.text);
    if (textArea_) textArea_->setVisible(true);
    requireTextInput(context_, "VLTextBox").setKeyboardFocus(nullptr);
    isEditing_ = false;
}

// The box keeps its pointers to the drawing and the touch area, so textArea() and touchArea()
// still return the removed objects.
void VLTextBox::remove() {
    if (textArea_) textArea_->removeSelf();
    if (touchArea_) touchArea_->removeSelf();
    requireDisplay(context_, "VLTextBox").touch().setFocus(nullptr);
    if (auto control = std::move(native_)) control->remove();
    native_.reset();
}

}  // namespace vl
