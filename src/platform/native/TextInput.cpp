// TextInput: the state and events of native text fields and boxes.
#include "platform/native/TextInput.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {

// Number of UTF-8 code points in `text` (continuation bytes not counted).
size_t codePoints(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

bool TextInputControl::hasFocus() const { return !removed_ && owner_->focused().get() == this; }

std::string TextInputControl::displayedText() const {
    if (!secure_) return text_;
    std::string bullets;
    for (size_t i = 0; i < codePoints(text_); ++i) bullets += "\u2022";
    return bullets;
}

void TextInputControl::remove() {
    if (removed_) return;
    owner_->removeControl(*this);
}

void TextInputControl::emit(const nlohmann::json& event) {
    if (listener_) {
        TextInputListener listener = listener_;  // the listener may replace itself
        listener(event);
    }
}

TextInput::~TextInput() {
    for (auto& control : controls_) control->removed_ = true;
}

std::shared_ptr<TextInputControl> TextInput::newTextField(ViewBounds bounds) { return add(TextInputKind::Field, bounds); }
std::shared_ptr<TextInputControl> TextInput::newTextBox(ViewBounds bounds) { return add(TextInputKind::Box, bounds); }

std::shared_ptr<TextInputControl> TextInput::add(TextInputKind kind, ViewBounds bounds) {
    std::shared_ptr<TextInputControl> control(new TextInputControl(*this, kind, bounds));
    controls_.push_back(control);
    return control;
}

std::vector<std::shared_ptr<TextInputControl>> TextInput::controls() const { return controls_; }

void TextInput::setKeyboardFocus(const std::shared_ptr<TextInputControl>& control) {
    auto previous = focused();
    if (previous == control) return;
    if (control && control->removed_) return;
    focused_ = control;
    if (previous) previous->emit({{"name", "userInput"}, {"phase", "ended"}, {"text", previous->text_}});
    if (control) control->emit({{"name", "userInput"}, {"phase", "began"}, {"text", control->text_}});
}

void TextInput::typeText(const std::string& text) {
    auto control = focused();
    if (!control || !control->editable_ || text.empty()) return;
    const size_t newline = text.find_first_of("\r\n");
    if (control->kind_ == TextInputKind::Field && newline != std::string::npos) {
        if (newline > 0) insert(*control, text.substr(0, newline));
        submit();
        return;
    }
    insert(*control, text);
}

void TextInput::insert(TextInputControl& control, const std::string& text) {
    const std::string oldText = control.text_;
    control.text_ += text;
    control.emit({{"name", "userInput"},
                  {"phase", "editing"},
                  {"text", control.text_},
                  {"oldText", oldText},
                  {"startPosition", codePoints(oldText) + 1},
                  {"numDeleted", 0},
                  {"newCharacters", text}});
}

void TextInput::backspace() {
    auto control = focused();
    if (!control || !control->editable_ || control->text_.empty()) return;
    const std::string oldText = control->text_;
    size_t cut = oldText.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(oldText[cut]) & 0xC0) == 0x80) --cut;
    control->text_.erase(cut);
    control->emit({{"name", "userInput"},
                   {"phase", "editing"},
                   {"text", control->text_},
                   {"oldText", oldText},
                   {"startPosition", codePoints(control->text_) + 1},
                   {"numDeleted", 1},
                   {"newCharacters", ""}});
}

void TextInput::submit() {
    auto control = focused();
    if (!control) return;
    if (control->kind_ == TextInputKind::Box) {
        if (control->editable_) insert(*control, "\n");
        return;
    }
    control->emit({{"name", "userInput"}, {"phase", "submitted"}, {"text", control->text_}});
}

bool TextInput::handleSdlEvent(const SDL_Event& event) {
    if (!wantsTextInput()) return false;
    if (event.type == SDL_TEXTINPUT) {
        typeText(event.text.text);
        return true;
    }
    if (event.type != SDL_KEYDOWN) return false;
    switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: backspace(); return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: submit(); return true;
        default: return false;
    }
}

void TextInput::removeControl(TextInputControl& control) {
    if (focused().get() == &control) setKeyboardFocus(nullptr);
    control.removed_ = true;
    std::erase_if(controls_, [&control](const std::shared_ptr<TextInputControl>& held) { return held.get() == &control; });
}

}  // namespace platform
