#include "platform/native/AlertView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Fonts.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/native/ModalLayer.h"
#include "platform/native/Alerts.h"

namespace platform {

namespace {
constexpr double kPanelWidth = 300;
constexpr double kButtonHeight = 34;
constexpr double kPadding = 14;
constexpr double kScreenMargin = 8;  // between a widened panel and the screen's edges
constexpr double kTitleSize = 18;
constexpr double kMessageSize = 14;

// A dialog shows a tab (a stack trace's lines start with one) as space, as
// a phone's dialog does; the font has no glyph for it and would draw a box.
std::string withTabsAsSpaces(std::string text) {
    for (size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at + 4)) {
        text.replace(at, 1, "    ");
    }
    return text;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The width of the widest run of non-space characters in `text`.
double widestWord(Fonts& fonts, double fontSize, const std::string& text) {
    double widest = 0;
    std::string word;
    for (size_t start = 0; start < text.size();) {
        while (start < text.size() && isSpace(text[start])) ++start;
        size_t end = start;
        while (end < text.size() && !isSpace(text[end])) ++end;
        if (end > start) {
            word.assign(text, start, end - start);
            widest = std::max(widest, fonts.measureWidth("", fontSize, word));
        }
        start = end;
    }
    return widest;
}

// The texts' wrap width: the panel widens, up to the visible area's width,
// until no word (an address, say) has to be cut; only a word wider than
// the widest panel still is.
double textWidthFor(Fonts& fonts, const AlertDialog& dialog, double visibleWidth) {
    const double widest = std::max(widestWord(fonts, kTitleSize, dialog.title), widestWord(fonts, kMessageSize, dialog.message));
    const double narrowest = kPanelWidth - 2 * kPadding;
    const double roomiest = std::max(narrowest, visibleWidth - 2 * kScreenMargin - 2 * kPadding);
    // A unit to spare: the wrap width is rounded down to whole pixels.
    return std::clamp(std::ceil(widest) + 1, narrowest, roomiest);
}
}  // namespace

AlertView::AlertView(Runtime& runtime, Display& display, Alerts& alerts)
    : display_(display), alerts_(alerts), keys_(runtime) {
    alerts_.setChangeListener([this] { redraw(); });
}

AlertView::~AlertView() {
    alerts_.setChangeListener({});
    clear();
}

// While the dialog shows, every key is its own: the back key dismisses it
// and no game listener sees the press (it would open the dialog again).
bool AlertView::takeKey(const nlohmann::json& key) {
    if (key.value("keyName", "") == "back" && key.value("phase", "") == "up") {
        if (const AlertDialog* front = alerts_.front()) alerts_.dismiss(front->id);
    }
    return true;
}

void AlertView::clear() {
    if (panel_) panel_->removeSelf();
    panel_.reset();
}

void AlertView::redraw() {
    clear();
    const AlertDialog* dialog = alerts_.front();
    if (dialog == nullptr) {
        keys_.release();
        return;
    }
    keys_.take([this](const nlohmann::json& key) { return takeKey(key); });
    const AlertId id = dialog->id;
    ModalLayer layer = newModalLayer(display_);
    panel_ = layer.group;
    const double centerX = layer.centerX, centerY = layer.centerY;
    const double textWidth = textWidthFor(display_.fonts(), *dialog, layer.width);
    const double panelWidth = textWidth + 2 * kPadding;

    TextParams titleParams;
    titleParams.text = withTabsAsSpaces(dialog->title);
    titleParams.fontSize = kTitleSize;
    titleParams.width = textWidth;
    titleParams.align = TextAlign::Center;
    titleParams.color = kDialogInkColor;
    TextParams messageParams = titleParams;
    messageParams.text = withTabsAsSpaces(dialog->message);
    messageParams.fontSize = kMessageSize;
    auto title = display_.newText(nullptr, titleParams);
    auto message = display_.newText(nullptr, messageParams);
    const double panelHeight =
        kPadding * 4 + title->height() + message->height() + kButtonHeight * static_cast<double>(dialog->buttons.size());
    auto panel = display_.newRoundedRect(panel_.get(), centerX, centerY, panelWidth, panelHeight, 12);
    panel->setFillColor(kDialogPanelColor);

    double y = centerY - panelHeight / 2 + kPadding;
    panel_->insert(title);
    title->setPosition(centerX, y + title->height() / 2);
    y += title->height() + kPadding;
    panel_->insert(message);
    message->setPosition(centerX, y + message->height() / 2);
    y += message->height() + kPadding;
    for (size_t i = 0; i < dialog->buttons.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        auto button = display_.newRoundedRect(panel_.get(), centerX, y + kButtonHeight / 2 - 2, textWidth,
                                              kButtonHeight - 6, 8);
        button->setFillColor(kDialogButtonColor);
        TextParams label;
        label.text = dialog->buttons[i];
        label.fontSize = 15;
        display_.newText(panel_.get(), label, centerX, y + kButtonHeight / 2 - 2);
        button->addTouchListener([this, id, index](const TouchEvent& event) {
            // Pressed on release, and only after the listener returns: the
            // press redraws and removes this very button.
            if (event.phase == TouchPhase::Ended) {
                Alerts* alerts = &alerts_;
                display_.runtime().post([alerts, id, index] { alerts->press(id, index); });
            }
            return true;
        });
        y += kButtonHeight;
    }
}

}  // namespace platform
