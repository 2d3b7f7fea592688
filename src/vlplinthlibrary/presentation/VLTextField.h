// VLTextField: an editable one-line text as a game object. It draws its
// text over a coloured rectangle and, when tapped, lays a native input over
// it for typing; a tap anywhere, Return, the end of input or the back key
// ends input. Optional: whitespace trimming, a length limit in bytes, a
// password form, a background image and a mask.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/native/TextInput.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLGameObject.h"
#include "vlplinthlibrary/presentation/VLStyle.h"

namespace vl {

class Context;
class VLTextField;
class VLContentStack;

struct VLTextFieldMask {
    std::string path;
    double maskScaleX = 1, maskScaleY = 1;
    std::optional<double> maskX, maskY;
};

// Where a highlighted field flies while it is typed into.
struct VLTextFieldHighlightParams {
    VLContentStack* contentStack = nullptr;  // required
    std::optional<double> animationTime;     // ms; 160 there and 150 back by default
    std::optional<double> textFieldXPosition, textFieldYPosition;  // default centerX, screenTop + 100
};

struct VLTextFieldParams {
    double x = 0, y = 0;
    platform::Group* group = nullptr;
    std::optional<ImageParams> backgroundImageParams;
    std::optional<VLTextFieldMask> maskParams;
    double width = 100;
    double size = 12;
    std::string font;                         // empty: the system font
    std::optional<std::string> textFieldFont;  // of the native input; default `font`
    std::string align = "center";
    double xOffset = 0, yOffset = 0;
    platform::Color color{1, 1, 1, 1};
    platform::Color backgroundColor{1, 1, 1, 0};
    std::string text;
    std::optional<size_t> maxLength;  // in bytes
    std::string inputType = "default";
    bool isPasswordField = false;
    bool trimWhitespace = false;
    std::function<void(const std::string& text)> callback;
    // True: the caller shows the native input itself later (addEditableTextField).
    std::function<bool(VLTextField& field)> onStartCallback;
    std::function<void(VLTextField& field, const std::string& text)> onSubmitCallback;
    std::optional<VLTextFieldHighlightParams> highlightTextFieldParams;  // the highlighted variant
};

// Whitespace runs become one space, then leading and trailing whitespace go.
std::string collapseWhitespace(const std::string& text);
std::string trimLeft(const std::string& text);
std::string trimRight(const std::string& text);
std::string trimFully(const std::string& text);

class VLTextField : public platform::Group {
public:
    // A drawn field, not yet started: start its game object, or insert it
    // into a running one.
    static std::shared_ptr<VLTextField> create(Context& context, VLTextFieldParams params);
    VLTextField(Context& context, VLTextFieldParams params);
    ~VLTextField() override;

    VLGameObject& gameObject() { return *gameObject_; }
    const std::shared_ptr<VLGameObject>& gameObjectPointer() const { return gameObject_; }

    void updateText();
    // Stores and draws the text; no trimming, no limit, no callback.
    void setText(const std::string& text);
    void addEditableTextField();
    void removeEditableTextField();
    void handlerFunction(const nlohmann::json& event);
    // Ends input (the field's back-key listener does the same).
    void cancelInputText();
    // The stop hook's work, without changing the game-object state.
    void remove();

    const std::string& text() const { return params_.text; }
    bool isEditing() const { return isEditing_; }
    const std::shared_ptr<platform::Rect>& touchArea() const { return touchArea_; }
    const std::shared_ptr<platform::Group>& textArea() const { return textArea_; }
    const std::shared_ptr<platform::Group>& textGroup() const { return textGroup_; }
    const std::shared_ptr<platform::TextInputControl>& nativeTextField() const { return native_; }
    const BackKeyListener& cancelInputTextClosure() const { return cancelClosure_; }
    VLTextFieldParams& params() { return params_; }

private:
    friend class VLTextFieldHighlighted;
    void build();
    void onStart();
    void onStop();
    bool onTouch(const platform::TouchEvent& event);
    void releaseFocus();

    Context& context_;
    VLTextFieldParams params_;
    std::shared_ptr<VLGameObject> gameObject_;
    std::shared_ptr<platform::Group> textGroup_, textArea_;
    std::shared_ptr<platform::DisplayObject> background_;
    std::shared_ptr<platform::Rect> touchArea_;
    std::shared_ptr<platform::TextInputControl> native_;
    BackKeyListener cancelClosure_;
    std::weak_ptr<VLBackKeyListeners> backKeys_;  // where the closure was inserted (destruction needs no context)
    bool isEditing_ = false;
    bool running_ = false;
};

}  // namespace vl
