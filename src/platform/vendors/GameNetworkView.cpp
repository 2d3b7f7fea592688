// GameNetworkView: the game network's screens drawn in the window (see the header).
#include "platform/Json.h"
#include "platform/vendors/GameNetworkView.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Group.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/native/ModalLayer.h"
#include "platform/vendors/GameNetwork.h"

namespace platform::vendors {

namespace {

// Draws the panel the game network reports open and takes it down when there is none. The
// network's panel listener calls redraw, which removes the old group first, then builds a modal
// layer, the lines from rowTexts and a Close button inside a new one. The back key and the button
// both close through the network instead of removing the group here, so the drawing follows the
// network's state.
constexpr double kPanelWidth = 320;
constexpr double kRowHeight = 20;
constexpr double kPadding = 12;

// One line of text per row: "1. Player  1234" or "identifier  100%".
std::vector<std::string> rowTexts(const GameNetworkPanel& panel) {
    std::vector<std::string> lines;
    const auto add = [&lines](const nlohmann::json& rows) {
        if (!rows.is_array()) return;
        for (const auto& row : rows) {
            // The limit holds for all categories together, since each call of add appends to the
            // same list: categories of 5 and 6 rows give 5 lines, then 3.
            if (lines.size() >= static_cast<size_t>(GameNetworkView::kShownRows)) return;
            if (row.contains("rank")) {
                lines.push_back(fmt::format("{}. {}  {}", row.value("rank", 0), row.value("alias", ""),
                                            platform::encodeJson(row.value("value", nlohmann::json(0)))));
            } else {
                lines.push_back(fmt::format("{}  {}%", row.value("identifier", ""), row.value("percentComplete", 0.0)));
            }
        }
    };
    if (panel.rows.is_object()) {
        for (const auto& [category, rows] : panel.rows.items()) add(rows);
    } else {
        add(panel.rows);
    }
    if (lines.empty()) lines.push_back("Nothing here yet");
    return lines;
}

}  // namespace

GameNetworkView::GameNetworkView(Runtime& runtime, Display& display, GameNetwork& network)
    : display_(display), network_(network), keys_(runtime) {
    network_.setPanelListener([this] { redraw(); });
}

GameNetworkView::~GameNetworkView() {
    // The listener captures this, so it is taken off first; a later panel change would otherwise
    // call redraw on a destroyed view.
    network_.setPanelListener({});
    clear();
}

void GameNetworkView::clear() {
    // The shapes and texts are children of this group, so they leave the window with it.
    if (panel_) panel_->removeSelf();
    panel_.reset();
}

void GameNetworkView::redraw() {
    clear();
    const auto& open = network_.panel();
    if (!open) {
        keys_.release();
        return;
    }
    // The back key belongs to the open screen: it closes it and reaches no game listener.
    keys_.takeBackKey([this] { network_.closePanel(); });
    ModalLayer layer = newModalLayer(display_);
    panel_ = layer.group;
    const double centerX = layer.centerX, centerY = layer.centerY;

    const std::vector<std::string> lines = rowTexts(*open);
    // Grows with the rows: 3 lines give 48 + 24 + 60 + 30 = 162.
    const double panelHeight = kPadding * 4 + 24 + kRowHeight * static_cast<double>(lines.size()) + 30;
    auto panel = display_.newRoundedRect(panel_.get(), centerX, centerY, kPanelWidth, panelHeight, 12);
    panel->setFillColor(kDialogPanelColor);

    // y is the centre of the next item. With 3 lines the title sits at centerY - 57, the rows at
    // -23, -3 and 17, and Close at 49.
    double y = centerY - panelHeight / 2 + kPadding + 12;
    TextParams title;
    title.text = open->screen == "leaderboards" ? "Leaderboards" : "Achievements";
    title.fontSize = 18;
    title.color = kDialogInkColor;
    display_.newText(panel_.get(), title, centerX, y);
    y += 12 + kPadding + kRowHeight / 2;
    for (const std::string& line : lines) {
        TextParams row;
        row.text = line;
        row.fontSize = 13;
        row.color = kDialogInkColor;
        display_.newText(panel_.get(), row, centerX, y);
        y += kRowHeight;
    }
    y += kPadding;
    auto close = display_.newRoundedRect(panel_.get(), centerX, y, 120, 28, 8);
    close->setFillColor(kDialogButtonColor);
    TextParams label;
    label.text = "Close";
    label.fontSize = 15;
    display_.newText(panel_.get(), label, centerX, y);
    close->addTouchListener([this](const TouchEvent& event) {
        // Closed after the listener returns: closing removes this very button.
        if (event.phase == TouchPhase::Ended) {
            // The posted call holds the network and not this, so it does not need the view to
            // exist when it runs.
            GameNetwork* network = &network_;
            display_.runtime().post([network] { network->closePanel(); });
        }
        return true;
    });
}

}  // namespace platform::vendors
