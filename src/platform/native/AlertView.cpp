#include "platform/native/AlertView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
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
}  // namespace

AlertView::AlertView(Runtime& runtime, Display& display, Alerts& alerts)
    : runtime_(runtime), display_(display), alerts_(alerts) {
    alerts_.setChangeListener([this] { redraw(); });
    // While the dialog shows, every key is its own: the back key dismisses it
    // and no game listener sees the press (it would open the dialog again).
    runtime_.setModalKeyHandler([this](const nlohmann::json& key) {
        if (!isShowing()) return false;
        if (key.value("keyName", "") == "back" && key.value("phase", "") == "up") {
            if (const AlertDialog* front = alerts_.front()) alerts_.dismiss(front->id);
        }
        return true;
    });
}

AlertView::~AlertView() {
    runtime_.setModalKeyHandler({});
    alerts_.setChangeListener({});
    clear();
}

void AlertView::clear() {
    if (panel_) panel_->removeSelf();
    panel_.reset();
}

void AlertView::redraw() {
    clear();
    const AlertDialog* dialog = alerts_.front();
    if (dialog == nullptr) return;
    const AlertId id = dialog->id;
    ModalLayer layer = newModalLayer(display_);
    panel_ = layer.group;
    const double centerX = layer.centerX, centerY = layer.centerY;

    TextParams titleParams;
    titleParams.text = dialog->title;
    titleParams.fontSize = 18;
    titleParams.width = kPanelWidth - 2 * kPadding;
    titleParams.align = TextAlign::Center;
    titleParams.color = kDialogInkColor;
    TextParams messageParams = titleParams;
    messageParams.text = dialog->message;
    messageParams.fontSize = 14;
    auto title = display_.newText(nullptr, titleParams);
    auto message = display_.newText(nullptr, messageParams);
    const double panelHeight =
        kPadding * 4 + title->height() + message->height() + kButtonHeight * static_cast<double>(dialog->buttons.size());
    auto panel = display_.newRoundedRect(panel_.get(), centerX, centerY, kPanelWidth, panelHeight, 12);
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
        auto button = display_.newRoundedRect(panel_.get(), centerX, y + kButtonHeight / 2 - 2, kPanelWidth - 2 * kPadding,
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
