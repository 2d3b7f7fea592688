// VLTextBox: the library's older editable text. It draws its text itself,
// word-wrapped to a fixed width, and when tapped lays a native input over
// the drawing (a secure one-line field for a password box, else a
// multi-line box); a tap anywhere, Return or the submit key ends editing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/native/TextInput.h"

namespace vl {

class Context;
class VLTextBox;

struct VLTextBoxParams {
    double x = 0, y = 0;  // centre of the box in `group`
    platform::Group* group = nullptr;
    std::string font;     // empty: the system font
    double size = 12;
    double width = 100;
    std::string align = "center";
    platform::Color color{1, 1, 1, 1};  // its alpha is not used
    platform::Color backgroundColor{0, 0, 0, 0};
    std::optional<size_t> maxLength;    // in bytes
    bool isPasswordField = false;
    std::string text;
    std::function<void(const std::string& text)> callback;
    std::function<void(VLTextBox& box, const std::string& text)> onSubmitCallback;
    std::function<void()> onStartEditing;
};

// Lines of `text` wrapped at `width` as `measure` gives line widths.
std::vector<std::string> wrapTextLines(const std::string& text, double width,
                                       const std::function<double(const std::string&)>& measure);

class VLTextBox : public std::enable_shared_from_this<VLTextBox> {
public:
    static std::shared_ptr<VLTextBox> create(Context& context, VLTextBoxParams params);
    VLTextBox(Context& context, VLTextBoxParams params);
    ~VLTextBox();

    void updateText();
    void addEditableTextField();
    // Ends editing.
    void removeEditableTextField();
    void handlerFunction(const nlohmann::json& event);
    // Takes the box off the screen; onSubmitCallback is not called.
    void remove();

    const std::string& text() const { return params_.text; }
    bool isEditing() const { return isEditing_; }
    const std::shared_ptr<platform::Group>& textArea() const { return textArea_; }
    const std::shared_ptr<platform::Rect>& touchArea() const { return touchArea_; }
    const std::shared_ptr<platform::TextInputControl>& nativeTextField() const { return native_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    bool onTouch(const platform::TouchEvent& event);

    Context& context_;
    VLTextBoxParams params_;
    std::shared_ptr<platform::Group> textArea_;
    std::shared_ptr<platform::Rect> touchArea_;
    std::shared_ptr<platform::TextInputControl> native_;
    std::vector<std::string> lines_;
    bool isEditing_ = false;
};

}  // namespace vl
