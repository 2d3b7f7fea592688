// TextInput: native text input fields (one line) and boxes (several lines)
// over the display. A field holds its text and the keyboard focus; typing
// comes from the window's text input (or a test) through the manager, and
// every change reaches the field's listener as a "userInput" event with a
// phase: "began" (focus gained), "editing" (text changed), "submitted" (the
// submit key of a one-line field) and "ended" (focus lost).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Geometry.h"
#include "platform/native/NativeUi.h"

union SDL_Event;

namespace platform {

enum class TextInputKind { Field, Box };

// How a control shows what is typed: a native font (empty: the system
// font) and size, the alignment ("left", "center", "right") and the colour
// of the text (its alpha is not used).
struct TextInputLook {
    std::string font;
    double size = 12;
    std::string align = "center";
    Color color{1, 1, 1, 1};
};

using TextInputListener = std::function<void(const nlohmann::json& event)>;

class TextInput;

class TextInputControl {
public:
    TextInputKind kind() const { return kind_; }
    const ViewBounds& bounds() const { return bounds_; }
    const std::string& text() const { return text_; }
    // Sets the text without an event (as the native setter does).
    void setText(std::string text) { text_ = std::move(text); }
    // Secure entry: the window draws bullets instead of the characters.
    bool isSecure() const { return secure_; }
    void setSecure(bool secure) { secure_ = secure; }
    const std::string& keyboardType() const { return keyboardType_; }  // "default", "number", "email", ...
    void setKeyboardType(std::string type) { keyboardType_ = std::move(type); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string text) { placeholder_ = std::move(text); }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool hasBackground() const { return background_; }
    void setHasBackground(bool background) { background_ = background; }
    const TextInputLook& look() const { return look_; }
    void setLook(TextInputLook look) { look_ = std::move(look); }
    void setListener(TextInputListener listener) { listener_ = std::move(listener); }
    bool hasFocus() const;
    // What the window shows: the text, or bullets for secure entry.
    std::string displayedText() const;
    // Removes the control; it loses the focus first (with "ended").
    void remove();
    bool isRemoved() const { return removed_; }

private:
    friend class TextInput;
    TextInputControl(TextInput& owner, TextInputKind kind, ViewBounds bounds) : owner_(&owner), kind_(kind), bounds_(bounds) {}
    void emit(const nlohmann::json& event);

    TextInput* owner_;
    TextInputKind kind_;
    ViewBounds bounds_;
    std::string text_;
    bool secure_ = false;
    std::string keyboardType_ = "default";
    std::string placeholder_;
    bool editable_ = true;
    bool background_ = true;
    TextInputLook look_;
    bool removed_ = false;
    TextInputListener listener_;
};

class TextInput {
public:
    TextInput() = default;
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
    ~TextInput();

    std::shared_ptr<TextInputControl> newTextField(ViewBounds bounds);
    std::shared_ptr<TextInputControl> newTextBox(ViewBounds bounds);

    // Gives the keyboard focus to a control, or takes it away (null): the
    // control losing it hears "ended", the one gaining it "began".
    void setKeyboardFocus(const std::shared_ptr<TextInputControl>& control);
    std::shared_ptr<TextInputControl> focused() const { return focused_.lock(); }
    // True while a control has the focus (the window turns SDL text input on).
    bool wantsTextInput() const { return focused() != nullptr; }

    // --- input from the window (SDL_TEXTINPUT / key events) or a test ---
    // Typed UTF-8 text; a newline in a one-line field submits instead.
    void typeText(const std::string& text);
    // Deletes the last character (a whole UTF-8 sequence).
    void backspace();
    // The submit key: "submitted" for a field, a newline for a box.
    void submit();
    // The window's keyboard while a control has the focus: typed text,
    // Backspace and Return. Answers true when the event was used.
    bool handleSdlEvent(const SDL_Event& event);

    std::vector<std::shared_ptr<TextInputControl>> controls() const;

private:
    friend class TextInputControl;
    std::shared_ptr<TextInputControl> add(TextInputKind kind, ViewBounds bounds);
    void removeControl(TextInputControl& control);
    void insert(TextInputControl& control, const std::string& text);

    std::vector<std::shared_ptr<TextInputControl>> controls_;
    std::weak_ptr<TextInputControl> focused_;
};

}  // namespace platform
