// VLTextField: the editable one-line text (see the header).
#include "vlplinthlibrary/presentation/VLTextField.h"

#include <cctype>
#include <utility>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/presentation/VLTextInputSupport.h"
#include "vlplinthlibrary/presentation/VLUtf8.h"

namespace vl {

namespace {

// Draws a text line and, while it is being edited, swaps that drawing for a native input. The game
// object's start and stop hooks switch touches on and off. A tap reaches onTouch(), which shows
// the input; its events come back through handlerFunction(), which cleans the typed text, stores
// it in params_.text and redraws. Return, the back key or a second tap lead to cancelInputText(),
// which submits. native_ being set means the input is showing, so drawing code hides the text area
// on that condition. create() must be used, since build() needs the field to be owned by a
// shared_ptr.
bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// A whitespace character yields a space when its predecessor in the input is not whitespace, so a
// run counts once whatever it mixes: "a \t b" becomes "a b". A run at the very start also leaves
// one space, which trimLeft() can take off.
std::string collapseWhitespace(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isWhite(text[i])) {
            out += text[i];
        } else if (i == 0 || !isWhite(text[i - 1])) {
            out += ' ';
        }
    }
    return out;
}

std::string trimLeft(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && isWhite(text[first])) ++first;
    return text.substr(first);
}

std::string trimRight(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && isWhite(text[end - 1])) --end;
    return text.substr(0, end);
}

// Inner runs shrink but stay: "  a \n b " becomes " a b " after collapsing, then "a b" once both
// ends are trimmed.
std::string trimFully(const std::string& text) { return trimRight(trimLeft(collapseWhitespace(text))); }

// Two steps, because build() calls shared_from_this(), which cannot work inside a constructor.
std::shared_ptr<VLTextField> VLTextField::create(Context& context, VLTextFieldParams params) {
    auto field = std::make_shared<VLTextField>(context, std::move(params));
    field->build();
    return field;
}

VLTextField::VLTextField(Context& context, VLTextFieldParams params) : context_(context), params_(std::move(params)) {}

// Covers a field dropped in the middle of input. The native listener holds the field weakly, so an
// event raised by this removal finds nothing to call. backKeys_ stays empty until the first input
// is shown.
VLTextField::~VLTextField() {
    if (native_) native_->remove();
    if (auto backKeys = backKeys_.lock(); backKeys && cancelClosure_) backKeys->removeBackKeyListener(cancelClosure_);
}

void VLTextField::build() {
    platform::Display& display = requireDisplay(context_, "VLTextField");
    // The hooks, the closure and the touch listener end up in objects the field itself owns. A
    // shared pointer captured there would form a cycle and the field would never be destroyed.
    std::weak_ptr<VLTextField> self = std::static_pointer_cast<VLTextField>(shared_from_this());
    VLGameObject::Callbacks hooks;
    hooks.onStart = [self](const nlohmann::json&) {
        if (auto field = self.lock()) field->onStart();
    };
    hooks.onStop = [self](const nlohmann::json&) {
        if (auto field = self.lock()) field->onStop();
    };
    gameObject_ = VLGameObject::create(context_, std::move(hooks));
    cancelClosure_ = makeBackKeyListener([self] {
        if (auto field = self.lock()) field->cancelInputText();
    });

    if (params_.backgroundImageParams) {
        // Copied so that the parent can be set without changing the stored parameters.
        ImageParams image = *params_.backgroundImageParams;
        image.parent = this;
        background_ = context_.get<VLStyle>().newImage(image);
    }
    textGroup_ = display.newGroup(this);
    if (params_.maskParams) {
        textGroup_->setMask(display.newMask(params_.maskParams->path));
        textGroup_->maskScaleX = params_.maskParams->maskScaleX;
        textGroup_->maskScaleY = params_.maskParams->maskScaleY;
        textGroup_->maskX = params_.maskParams->maskX.value_or(0);
        textGroup_->maskY = params_.maskParams->maskY.value_or(0);
    }
    touchArea_ = display.newRect(textGroup_.get(), 0, 0, params_.width, params_.size);
    touchArea_->setVisible(false);
    // Stays deaf to touches until onStart() turns hit testing on, so a field that was built but
    // not started cannot be edited.
    touchArea_->setHitTestable(false);
    if (editsByTouch(context_)) {
        touchArea_->addTouchListener([self](const platform::TouchEvent& event) {
            auto field = self.lock();
            return field ? field->onTouch(event) : false;
        });
    }
    setPosition(params_.x, params_.y);
    if (params_.group != nullptr) params_.group->insert(shared_from_this());
    updateText();
}

// Replaces the whole text area, since the backing rectangle takes its size from the text just laid
// out. It also runs on accepted keystrokes, when native_ is set, and then the new drawing stays
// hidden under the input.
void VLTextField::updateText() {
    if (textArea_) textArea_->removeSelf();
    platform::Display& display = requireDisplay(context_, "VLTextField");
    textArea_ = display.newGroup(textGroup_.get());
    textArea_->setAnchorChildren(true);
    platform::TextParams params;
    // Stars go into the drawing alone; params_.text keeps the real password for the callbacks and
    // the native input.
    params.text = params_.isPasswordField ? utf8::stars(params_.text) : params_.text;
    params.font = params_.font;
    params.fontSize = params_.size;
    params.width = params_.width;
    params.align = textAlignOf(params_.align);
    params.color = params_.color;
    auto text = display.newText(textArea_.get(), params);
    auto back = display.newRect(textArea_.get(), 0, 0, text->width(), text->height());
    back->setFillColor(params_.backgroundColor);
    back->toBack();
    textArea_->setAnchor(0.5, 0);
    // The anchor is the middle of the top edge, so y places the top of the text: with size 12 and
    // no offset that is -0.5 * 12 - 3 = -9.
    textArea_->setPosition(params_.xOffset, -0.5 * params_.size - 3 + params_.yOffset);
    textArea_->setVisible(running_ && native_ == nullptr);
    textArea_->setHitTestable(running_);
    passTouchesTo(*textArea_, touchArea_);
}

void VLTextField::setText(const std::string& text) {
    params_.text = text;
    updateText();
}

void VLTextField::onStart() {
    running_ = true;
    textArea_->setVisible(native_ == nullptr);
    textArea_->setHitTestable(true);
    touchArea_->setHitTestable(true);
}

void VLTextField::onStop() {
    running_ = false;
    remove();
}

void VLTextField::releaseFocus() {
    requireDisplay(context_, "VLTextField").touch().setFocus(nullptr);
}

// Ends input without submitting: native_ is emptied before the control goes, so an end-of-input
// event raised by the removal makes cancelInputText() return before onSubmitCallback.
void VLTextField::remove() {
    if (textArea_) {
        textArea_->setVisible(false);
        textArea_->setHitTestable(false);
    }
    touchArea_->setHitTestable(false);
    releaseFocus();
    if (auto control = std::exchange(native_, nullptr)) control->remove();
    // Input stopped from outside ends here too, so the next tap starts it afresh.
    isEditing_ = false;
    // Looked up with find() and checked, so stopping also works in a context that has no back-key
    // listeners.
    if (auto* backKey = context_.find<VLBackKeyListeners>()) backKey->removeBackKeyListener(cancelClosure_);
}

bool VLTextField::onTouch(const platform::TouchEvent& event) {
    if (event.phase != platform::TouchPhase::Began) return true;
    if (isEditing_) {
        cancelInputText();
        return true;
    }
    // When the callback returns true no input is opened here; the caller must call
    // addEditableTextField() later, as the highlighted field does once its flight is over.
    const bool callerShowsInput = params_.onStartCallback && params_.onStartCallback(*this);
    if (!callerShowsInput) addEditableTextField();
    // With the focus on the touch area, later touches arrive here wherever they fall, which is how
    // a tap elsewhere ends input.
    requireDisplay(context_, "VLTextField").touch().setFocus(touchArea_);
    isEditing_ = true;
    return true;
}

void VLTextField::addEditableTextField() {
    context_.get<VLBackKeyListeners>().insertBackKeyListener(cancelClosure_, 1);
    backKeys_ = context_.findShared<VLBackKeyListeners>();
    platform::TextInput& input = requireTextInput(context_, "VLTextField");
    // Twice the font size in height, centred on the field's origin: size 12 gives a box 24 high.
    native_ = input.newTextField(centredViewBounds(*this, params_.width, 2 * params_.size));
    native_->setSecure(params_.isPasswordField);
    native_->setText(params_.text);
    native_->setHasBackground(false);
    native_->setEditable(true);
    native_->setKeyboardType(params_.inputType);
    native_->setLook({params_.textFieldFont.value_or(params_.font), params_.size, params_.align,
                      {params_.color.r, params_.color.g, params_.color.b, 1}});
    std::weak_ptr<VLTextField> self = std::static_pointer_cast<VLTextField>(shared_from_this());
    native_->setListener([self](const nlohmann::json& event) {
        if (auto field = self.lock()) field->handlerFunction(event);
    });
    input.setKeyboardFocus(native_);
    textArea_->setVisible(false);
}

void VLTextField::removeEditableTextField() {
    if (auto control = std::exchange(native_, nullptr)) control->remove();
    if (textArea_) textArea_->setVisible(running_);
    releaseFocus();
}

void VLTextField::handlerFunction(const nlohmann::json& event) {
    const std::string phase = event.value("phase", std::string());
    if (phase == "submitted" || phase == "ended") {
        cancelInputText();
        return;
    }
    if (phase != "editing" || !native_) return;
    std::string typed = native_->text();
    // A line break counts as Return. The typed text is dropped at this point, so params_.text
    // keeps its last accepted value without the break.
    if (typed.find_first_of("\r\n") != std::string::npos) {
        cancelInputText();
        return;
    }
    // Only the left end is trimmed while typing, otherwise a space could never be entered before
    // the next word: "  a  b " becomes "a b ". With maxLength 3 the next line then leaves "a b".
    std::string kept = params_.trimWhitespace ? trimLeft(collapseWhitespace(typed)) : typed;
    if (params_.maxLength && kept.size() > *params_.maxLength) kept = cutToBytes(kept, *params_.maxLength);
    if (kept != typed) native_->setText(kept);
    params_.text = kept;
    updateText();
    if (params_.callback) params_.callback(params_.text);
}

void VLTextField::cancelInputText() {
    context_.get<VLBackKeyListeners>().removeBackKeyListener(cancelClosure_);
    // Taken first: removing the input reports the end of input again.
    auto control = std::exchange(native_, nullptr);
    if (!control) return;
    // Focus is given back before the submit callback runs, so the callback may move the field or
    // open other content without touches still being tied to this one.
    releaseFocus();
    control->remove();
    if (textArea_) textArea_->setVisible(running_);
    if (params_.onSubmitCallback) params_.onSubmitCallback(*this, params_.text);
    isEditing_ = false;
    if (params_.trimWhitespace) params_.text = trimFully(params_.text);
}

}  // namespace vl
