// ScreenLayout: what a player sees of a screen's texts, buttons and counters
// (holders), for the layout tests. Every visible text (plain, shadowed,
// counting or bitmap) is taken with the box its lines are drawn in, every
// button and holder with its box, all cut by the masks and scroll views that
// clip them (a scrolling list's items are cut to the screen: scrolled out of
// sight is not off screen). The checks: no text overlaps another text, or a
// button or holder it is not part of; no holder overlaps a button; none of
// them leaves the visible screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/DisplayObject.h"
#include "platform/display/Group.h"
#include "platform/display/Image.h"
#include "platform/display/Touch.h"
#include "platform/display/Text.h"
#include "vlplinthlibrary/controls/VLButton.h"
#include "vlplinthlibrary/controls/VLScrollList.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/controls/VLTableView.h"
#include "vlplinthlibrary/controls/WidgetButton.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLStage.h"
#include "vlplinthlibrary/presentation/VLStyle.h"
#include "vlplinthlibrary/presentation/VLText.h"
#include "vlplinthlibrary/presentation/VLTextCreation.h"
#include "pondvault/screens/ScreenAchievements/ScreenAchievements.h"
#include "support/DrawnPixels.h"

namespace layout {

enum class Kind { Text, Button, Holder };

struct Item {
    std::string label;  // the text shown, or "button <name>", "holder <text>"
    platform::Bounds box;
    Kind kind = Kind::Text;
    const platform::DisplayObject* object = nullptr;
    std::vector<const platform::DisplayObject*> owners;  // the buttons and holders it lies in (itself included)
    bool partOf(const platform::DisplayObject* owner) const {
        return std::find(owners.begin(), owners.end(), owner) != owners.end();
    }
};

inline bool isButton(const platform::DisplayObject& object) {
    return dynamic_cast<const vl::WidgetButton*>(&object) || dynamic_cast<const vl::VLStateButton*>(&object) ||
           dynamic_cast<const vl::VLButtonGroup*>(&object);
}

inline bool isText(const platform::DisplayObject& object) {
    return dynamic_cast<const platform::Text*>(&object) || dynamic_cast<const vl::TextHolder*>(&object);
}

inline std::string shownText(const platform::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) return text->text();
    if (const auto* holder = dynamic_cast<const vl::TextHolder*>(&object)) return holder->text();
    return {};
}

inline platform::Bounds cut(const platform::Bounds& box, const platform::Bounds& clip) {
    return platform::Bounds::of(std::max(box.xMin, clip.xMin), std::max(box.yMin, clip.yMin),
                                std::min(box.xMax, clip.xMax), std::min(box.yMax, clip.yMax));
}

inline platform::Bounds toContent(const platform::DisplayObject& object, const platform::Bounds& local) {
    platform::Bounds box;
    for (auto [x, y] : {std::pair{local.xMin, local.yMin}, std::pair{local.xMax, local.yMin},
                        std::pair{local.xMin, local.yMax}, std::pair{local.xMax, local.yMax}}) {
        const platform::Point p = object.localToContent(x, y);
        box.add(p.x, p.y);
    }
    return box;
}

// Where the lines of a text are drawn: a wrapping box's lines may end short of it.
inline platform::Bounds drawnBox(const platform::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) {
        platform::Bounds local = text->localBounds();
        const double spare = local.width() - text->linesWidth();
        if (spare > 0) {
            const platform::TextAlign align = text->params().align;
            if (align == platform::TextAlign::Center) local.xMin += spare / 2, local.xMax -= spare / 2;
            else if (align == platform::TextAlign::Right) local.xMin += spare;
            else local.xMax -= spare;
        }
        return toContent(*text, local);
    }
    platform::Bounds box;  // a shadowed or counting text: its texts together
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) {
            if (child->isVisible()) box.add(drawnBox(*child));
        }
    }
    return box;
}

struct Walk {
    platform::Bounds screen;
    std::vector<Item> items;

    void collect(const platform::DisplayObject& object, platform::Bounds clip,
                 std::vector<const platform::DisplayObject*> owners) {
        if (!object.isVisible() || object.alpha() <= 0.01) return;
        if (isText(object)) {
            const std::string label = shownText(object);
            const platform::Bounds box = cut(drawnBox(object), clip);
            if (!label.empty() && !box.empty() && box.width() > 0.5 && box.height() > 0.5) {
                items.push_back({"\"" + label + "\"", box, Kind::Text, &object, owners});
            }
            return;  // a shadowed or counting text's parts belong to it
        }
        const bool button = isButton(object);
        const bool holder = !button && dynamic_cast<const vl::VLLabelled*>(&object) != nullptr;
        if (button || holder) {
            owners.push_back(&object);
            const platform::Bounds box = cut(object.contentBounds(), clip);
            const std::string label = button ? "button " + object.name : "holder";
            if (!box.empty()) items.push_back({label, box, button ? Kind::Button : Kind::Holder, &object, owners});
        }
        const auto* group = dynamic_cast<const platform::Group*>(&object);
        if (group == nullptr) return;
        if (auto area = group->clipArea()) clip = cut(clip, toContent(*group, *area));
        if (dynamic_cast<const vl::VLScrollList*>(&object) || dynamic_cast<const vl::VLTableView*>(&object)) {
            clip = cut(clip, screen);
        }
        for (const auto& child : group->children()) collect(*child, clip, owners);
    }
};

inline std::vector<Item> itemsUnder(const platform::DisplayObject& root, const vl::ScreenGeometry& screen) {
    Walk walk;
    walk.screen = platform::Bounds::of(screen.screenLeft, screen.screenTop, screen.screenRight, screen.screenBottom);
    const double far = 1e9;
    walk.collect(root, platform::Bounds::of(-far, -far, far, far), {});
    return walk.items;
}

inline bool overlap(const platform::Bounds& a, const platform::Bounds& b, double tolerance) {
    return a.xMin < b.xMax - tolerance && b.xMin < a.xMax - tolerance && a.yMin < b.yMax - tolerance &&
           b.yMin < a.yMax - tolerance;
}

inline bool inside(const platform::Bounds& inner, const platform::Bounds& outer, double tolerance) {
    return inner.xMin >= outer.xMin - tolerance && inner.xMax <= outer.xMax + tolerance &&
           inner.yMin >= outer.yMin - tolerance && inner.yMax <= outer.yMax + tolerance;
}

inline std::string describe(const Item& item) {
    const platform::Bounds& b = item.box;
    return item.label + " (" + std::to_string(static_cast<int>(b.xMin)) + "," + std::to_string(static_cast<int>(b.yMin)) +
           ")-(" + std::to_string(static_cast<int>(b.xMax)) + "," + std::to_string(static_cast<int>(b.yMax)) + ")";
}

// Whether `item` may lie over `other`: a text over its own button or holder,
// a caption or price drawn wholly on a button's face (a card); nested ones.
inline bool belongs(const Item& item, const Item& other) {
    if (item.partOf(other.object) || other.partOf(item.object)) return true;
    return item.kind != Kind::Button && other.kind == Kind::Button && inside(item.box, other.box, 1);
}

// A counter of the screen's own: a holder on no button, and what is in it.
inline bool inCounter(const Item& item, const std::vector<Item>& items) {
    for (const platform::DisplayObject* owner : item.owners) {
        for (const Item& other : items) {
            if (other.object == owner && other.kind == Kind::Holder && other.owners.size() == 1) return true;
        }
    }
    return false;
}

// Boxes that only touch overlap by less than a unit (antialiased edges).
// `counters` false leaves the screen's counters out.
inline void expectTidy(const platform::DisplayObject& root, const vl::ScreenGeometry& screen, const std::string& where,
                       bool counters = true) {
    std::vector<Item> items = itemsUnder(root, screen);
    if (!counters) {
        const std::vector<Item> all = items;
        items.erase(std::remove_if(items.begin(), items.end(), [&all](const Item& item) { return inCounter(item, all); }),
                    items.end());
    }
    EXPECT_FALSE(items.empty()) << where;
    const platform::Bounds visible =
        platform::Bounds::of(screen.screenLeft, screen.screenTop, screen.screenRight, screen.screenBottom);
    for (const Item& item : items) {
        EXPECT_TRUE(inside(item.box, visible, 0.5)) << where << ": " << describe(item) << " leaves the screen";
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            const bool watched = a.kind == Kind::Text || b.kind == Kind::Text || (a.kind != b.kind);
            if (!watched || belongs(a, b) || belongs(b, a)) continue;
            EXPECT_FALSE(overlap(a.box, b.box, 1)) << where << ": " << describe(a) << " overlaps " << describe(b);
        }
    }
}

// --- What a player meets on a screen: buttons that answer, texts that read ---
//
// The walk over a shown screen takes its buttons, its frames (a button's
// face, a holder's plate, a panel's or a list row's card: VLBox) and the
// texts drawn in them, in drawing order, cut by the masks and lists that
// clip them. `expectPressableAndReadable` then holds:
// - every enabled button's centre answers to that button, and no two
//   buttons that are not one inside the other overlap;
// - no two texts overlap, no text runs out of the frame that holds it, and
//   none is drawn smaller than a phone's text can be read;
// - a row (a list's row, a mission's cell) keeps what it holds inside its
//   card: its texts and the drawn pixels of its pictures clear of the card's
//   rim, and a list row's buttons within the card; no picture of a row is
//   drawn over one of its texts;
// - no counter (a holder on no button) overlaps another counter, a button
//   or a panel;
// - with `under` (the scene seen through an overlay), the overlay's texts
//   and counters stay clear of the buttons seen through it.
namespace walk {

enum class FrameKind { Button, Holder, Panel };

struct Frame {
    const platform::DisplayObject* object = nullptr;
    platform::Bounds box;
    FrameKind kind = FrameKind::Panel;
    bool row = false;           // a list's row or a mission's cell
    bool holdsButtons = false;  // a list's row: its buttons lie on its card (a mission's skip button stands beside it)
    platform::Bounds inner;     // a row: its card within its rim, cut where the row is
};

// What a row holds keeps clear of its card's rim: a text or picture on the
// rim reads as lying on the row's edge.
constexpr double kRowRim = 2;

// A row's frame: `card` as drawn, `clip` what cuts it.
inline Frame rowFrame(const platform::DisplayObject* object, const platform::Bounds& card, const platform::Bounds& clip,
                      bool holdsButtons) {
    const platform::Bounds rim =
        platform::Bounds::of(card.xMin + kRowRim, card.yMin + kRowRim, card.xMax - kRowRim, card.yMax - kRowRim);
    return {object, layout::cut(card, clip), FrameKind::Panel, true, holdsButtons, layout::cut(rim, clip)};
}

// A picture or button of a row, with the row's card.
struct RowPart {
    std::string label;
    platform::Bounds box;
    Frame row;
};

// What a picture covers on the screen: its drawn pixels' box, or, turned
// by other than quarter turns, the square about the circle they sweep.
inline platform::Bounds pictureBox(const platform::Image& image) {
    if (std::fmod(std::abs(image.rotation()), 90.0) < 1e-6) return testsupport::drawnContentBox(image);
    const platform::Point centre = image.localToContent(0, 0);
    const double reach = testsupport::drawnPart(image).radius * std::max(std::abs(image.xScale()), std::abs(image.yScale()));
    if (reach <= 0) return {};
    return platform::Bounds::of(centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach);
}

inline const Frame* innermostRow(const std::vector<Frame>& frames) {
    for (auto at = frames.rbegin(); at != frames.rend(); ++at) {
        if (at->row) return &*at;
    }
    return nullptr;
}

// What a row's background covers on the screen: a picture's drawn pixels, a shape's bounds.
inline platform::Bounds drawnBoundsOf(const std::vector<const platform::DisplayObject*>& parts) {
    platform::Bounds box;
    for (const platform::DisplayObject* part : parts) {
        const auto* image = dynamic_cast<const platform::Image*>(part);
        box.add(image != nullptr ? testsupport::drawnContentBox(*image) : part->contentBounds());
    }
    return box;
}

struct Piece {
    std::string label;
    platform::Bounds box;
    std::vector<Frame> frames;  // the frames it is drawn in, innermost last
    const platform::DisplayObject* object = nullptr;
};

struct Control {
    const platform::DisplayObject* object = nullptr;
    std::string label;
    platform::Bounds box;
    bool enabled = true;
};

inline bool enabled(const platform::DisplayObject& object) {
    if (const auto* button = dynamic_cast<const vl::WidgetButton*>(&object)) return button->isEnabled();
    return true;
}

// What a frame is seen as: a holder's plate, a panel's background and border.
inline std::vector<const platform::DisplayObject*> backgroundsOf(const platform::DisplayObject& object) {
    std::vector<const platform::DisplayObject*> parts;
    if (const auto* holder = dynamic_cast<const vl::VLLabelled*>(&object)) parts.push_back(holder->background.get());
    if (const auto* box = dynamic_cast<const vl::VLBox*>(&object)) parts = {box->background.get(), box->border.get()};
    std::erase_if(parts, [](const platform::DisplayObject* part) { return part == nullptr || !part->isVisible(); });
    return parts;
}

inline platform::Bounds boundsOf(const std::vector<const platform::DisplayObject*>& parts) {
    platform::Bounds box;
    for (const platform::DisplayObject* part : parts) box.add(part->contentBounds());
    return box;
}

inline std::string describe(const std::string& label, const platform::Bounds& b) {
    return label + " (" + std::to_string(static_cast<int>(b.xMin)) + "," + std::to_string(static_cast<int>(b.yMin)) + ")-(" +
           std::to_string(static_cast<int>(b.xMax)) + "," + std::to_string(static_cast<int>(b.yMax)) + ")";
}

struct Screen {
    platform::Bounds visible;
    std::vector<Piece> pieces;  // in drawing order
    std::vector<Control> buttons;
    std::vector<Frame> counters, cards;
    std::vector<RowPart> rowParts;
    std::vector<std::string> hiddenTexts;  // a row's text under a picture of the row drawn later

    void collect(const platform::DisplayObject& object, platform::Bounds clip, std::vector<Frame> frames,
                 const std::vector<const platform::DisplayObject*>& skip, bool inList = false) {
        if (!object.isVisible() || object.alpha() <= 0.01) return;
        if (std::find(skip.begin(), skip.end(), &object) != skip.end()) return;
        if (layout::isText(object)) {
            const platform::Bounds box = layout::cut(layout::drawnBox(object), clip);
            const std::string label = layout::shownText(object);
            if (!label.empty() && box.width() > 0.5 && box.height() > 0.5) {
                pieces.push_back({"\"" + label + "\"", box, frames, &object});
            }
            return;
        }
        if (const auto* image = dynamic_cast<const platform::Image*>(&object)) {
            const Frame* row = innermostRow(frames);
            // A button's own art is the button's: its box is checked as the button.
            if (row != nullptr && frames.back().kind != FrameKind::Button) {
                const platform::Bounds box = layout::cut(pictureBox(*image), clip);
                if (box.empty()) return;
                rowParts.push_back({"picture " + object.name, box, *row});
                for (const Piece& piece : pieces) {
                    const Frame* textRow = innermostRow(piece.frames);
                    if (textRow != nullptr && textRow->object == row->object && layout::overlap(box, piece.box, 1)) {
                        hiddenTexts.push_back(describe(piece.label, piece.box) + " lies under " +
                                              describe("a picture", box) + " of its row");
                    }
                }
            }
            return;
        }
        const auto* group = dynamic_cast<const platform::Group*>(&object);
        if (group == nullptr) return;
        std::vector<const platform::DisplayObject*> backgrounds = skip;
        if (const auto* cell = dynamic_cast<const pv::MissionCell*>(&object); cell && cell->background) {
            const Frame row = rowFrame(&object, drawnBoundsOf({cell->background.get()}), clip, false);
            if (!row.box.empty()) frames.push_back(row);
            backgrounds.push_back(cell->background.get());
        }
        if (layout::isButton(object)) {
            const platform::Bounds box = layout::cut(object.contentBounds(), clip);
            if (!box.empty()) {
                buttons.push_back({&object, "button " + object.name, box, enabled(object)});
                const Frame* row = innermostRow(frames);
                if (row != nullptr && row->holdsButtons) rowParts.push_back({"button " + object.name, box, *row});
                frames.push_back({&object, box, FrameKind::Button, false, false, {}});
            }
        } else if (const auto parts = backgroundsOf(object); !parts.empty()) {
            const bool holder = dynamic_cast<const vl::VLLabelled*>(&object) != nullptr;
            const Frame frame{&object, layout::cut(boundsOf(parts), clip), holder ? FrameKind::Holder : FrameKind::Panel, false, false, {}};
            const bool onButton = std::any_of(buttons.begin(), buttons.end(), [&frame](const Control& button) {
                return layout::inside(frame.box, button.box, 1);
            });
            if (holder && !onButton && frames.empty()) counters.push_back(frame);
            if (!holder && frames.empty()) cards.push_back(frame);
            backgrounds.insert(backgrounds.end(), parts.begin(), parts.end());
            if (!frame.box.empty()) frames.push_back(frame);
        }
        // A list's row: its card's background stands beside what it holds.
        for (const auto& child : group->children()) {
            const auto* box = dynamic_cast<const vl::VLBox*>(child.get());
            if (!inList || box == nullptr || box == &object || !box->isVisible()) continue;
            if (const auto parts = backgroundsOf(*box); !parts.empty()) {
                const Frame card = rowFrame(box, drawnBoundsOf(parts), clip, true);
                if (!card.box.empty()) frames.push_back(card), cards.push_back(card);
            }
            break;
        }
        if (auto area = group->clipArea()) clip = layout::cut(clip, layout::toContent(*group, *area));
        if (dynamic_cast<const vl::VLScrollList*>(&object) || dynamic_cast<const vl::VLTableView*>(&object)) {
            clip = layout::cut(clip, visible);
            inList = true;
        }
        for (const auto& child : group->children()) collect(*child, clip, frames, backgrounds, inList);
    }
};

inline Screen walkOf(const platform::DisplayObject& root, const vl::ScreenGeometry& geometry) {
    Screen screen;
    screen.visible = platform::Bounds::of(geometry.screenLeft, geometry.screenTop, geometry.screenRight, geometry.screenBottom);
    const double far = 1e9;
    screen.collect(root, platform::Bounds::of(-far, -far, far, far), {}, {});
    return screen;
}

inline bool within(const platform::DisplayObject* object, const platform::DisplayObject* ancestor) {
    for (const platform::DisplayObject* at = object; at != nullptr; at = at->parent()) {
        if (at == ancestor) return true;
    }
    return false;
}

inline const vl::VLScrollList* listHolding(const platform::DisplayObject* object) {
    for (const platform::DisplayObject* at = object; at != nullptr; at = at->parent()) {
        if (const auto* list = dynamic_cast<const vl::VLScrollList*>(at)) return list;
    }
    return nullptr;
}

// What answers a touch on `button` at the point: the topmost object
// listening for it. A list's invisible touch cover hands a tap on to the
// item under it, so it is looked through when the list holds the button.
inline const platform::DisplayObject* receiverAt(const platform::Touch& touch, double x, double y,
                                                 const platform::DisplayObject* button) {
    const vl::VLScrollList* list = listHolding(button);
    for (const auto& object : touch.hitTest(x, y)) {
        if (!object->hasTouchListeners() && !object->hasTapListeners()) continue;
        if (list != nullptr && !object->isVisible() && listHolding(object.get()) == list) continue;
        return object.get();
    }
    return nullptr;
}

// A button's art keeps a rim of shadow and light around its face.
constexpr double kFaceMargin = 3;

inline void expectButtonsAnswer(const Screen& screen, const platform::Touch& touch, const std::string& where) {
    for (const Control& button : screen.buttons) {
        if (!button.enabled) continue;
        const double x = (button.box.xMin + button.box.xMax) / 2, y = (button.box.yMin + button.box.yMax) / 2;
        const platform::DisplayObject* receiver = receiverAt(touch, x, y, button.object);
        const bool answers = receiver != nullptr && (within(receiver, button.object) ||
                                                     (within(button.object, receiver) && layout::isButton(*receiver)));
        EXPECT_TRUE(answers) << where << ": " << describe(button.label, button.box) << " is covered by "
                             << (receiver ? "\"" + receiver->name + "\"" : std::string("nothing that answers"));
    }
    for (std::size_t i = 0; i < screen.buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < screen.buttons.size(); ++j) {
            const Control &a = screen.buttons[i], &b = screen.buttons[j];
            if (within(a.object, b.object) || within(b.object, a.object)) continue;
            EXPECT_FALSE(layout::overlap(a.box, b.box, kFaceMargin))
                << where << ": " << describe(a.label, a.box) << " overlaps " << describe(b.label, b.box);
        }
    }
}

// Two texts on one line with less than a thin space between them read as
// one word ("0score:"), unless one of them brings its own space (" and ").
constexpr double kWordGap = 2.5;

inline bool runTogether(const Piece& a, const Piece& b) {
    const double shared = std::min(a.box.yMax, b.box.yMax) - std::max(a.box.yMin, b.box.yMin);
    if (shared < std::min(a.box.height(), b.box.height()) / 2) return false;  // not on one line
    const Piece& left = a.box.xMin <= b.box.xMin ? a : b;
    const Piece& right = &left == &a ? b : a;
    const bool spaced = (left.label.size() > 2 && left.label[left.label.size() - 2] == ' ') ||
                        (right.label.size() > 2 && right.label[1] == ' ');  // labels are quoted
    const double gap = right.box.xMin - left.box.xMax;
    return !spaced && gap > -1 && gap < kWordGap;
}

// The first drawn text of a plain, shadowed or counting text.
inline const platform::Text* mainTextOf(const platform::DisplayObject& object) {
    if (const auto* text = dynamic_cast<const platform::Text*>(&object)) return text;
    if (const auto* shadowed = dynamic_cast<const vl::VLShadowText*>(&object)) {
        return shadowed->main ? mainTextOf(*shadowed->main) : nullptr;
    }
    if (const auto* group = dynamic_cast<const platform::Group*>(&object)) {
        for (const auto& child : group->children()) {
            if (const platform::Text* text = child->isVisible() ? mainTextOf(*child) : nullptr) return text;
        }
    }
    return nullptr;
}

// The height of a text's font as drawn, in content units (a bitmap text: 0).
inline double drawnFontSize(const platform::DisplayObject& object) {
    const platform::Text* text = mainTextOf(object);
    if (text == nullptr) return 0;
    const platform::Point top = text->localToContent(0, 0), bottom = text->localToContent(0, text->fontSize());
    return std::abs(bottom.y - top.y);
}

// Below this a text is too small to be read on a phone at arm's length
// (the smallest the game draws on purpose are its prices' figures).
constexpr double kSmallestFont = 9;

inline void expectTextsRead(const Screen& screen, const std::string& where) {
    const auto& pieces = screen.pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const double size = drawnFontSize(*piece.object);
        EXPECT_TRUE(size == 0 || size >= kSmallestFont)
            << where << ": " << describe(piece.label, piece.box) << " is drawn " << size << " units high";
        if (!piece.frames.empty()) {
            const Frame& frame = piece.frames.back();
            EXPECT_TRUE(frame.row ? layout::inside(piece.box, frame.inner, 0) : layout::inside(piece.box, frame.box, 1))
                << where << ": " << describe(piece.label, piece.box) << " runs out of "
                << describe(frame.object->name.empty() ? "its frame" : frame.object->name, frame.box);
        }
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& later = pieces[j];
            EXPECT_FALSE(layout::overlap(piece.box, later.box, 1))
                << where << ": " << describe(later.label, later.box) << " runs into " << describe(piece.label, piece.box);
            EXPECT_FALSE(runTogether(piece, later))
                << where << ": " << describe(later.label, later.box) << " reads as one word with "
                << describe(piece.label, piece.box);
        }
    }
}

// A row's pictures inside its card's rim, a list row's buttons on its card.
inline void expectRowsHoldTheirParts(const Screen& screen, const std::string& where) {
    for (const RowPart& part : screen.rowParts) {
        const bool picture = part.label.rfind("picture", 0) == 0;
        EXPECT_TRUE(picture ? layout::inside(part.box, part.row.inner, 0) : layout::inside(part.box, part.row.box, 1))
            << where << ": " << describe(part.label, part.box) << " passes the bounds of its row "
            << describe("card", part.row.box);
    }
    for (const std::string& hidden : screen.hiddenTexts) ADD_FAILURE() << where << ": " << hidden;
}

inline void expectCountersClear(const Screen& screen, const std::string& where) {
    for (std::size_t i = 0; i < screen.counters.size(); ++i) {
        const Frame& counter = screen.counters[i];
        for (std::size_t j = i + 1; j < screen.counters.size(); ++j) {
            EXPECT_FALSE(layout::overlap(counter.box, screen.counters[j].box, 1))
                << where << ": " << describe("counter", counter.box) << " overlaps " << describe("counter", screen.counters[j].box);
        }
        for (const Frame& card : screen.cards) {  // a card's corners are round
            EXPECT_FALSE(layout::overlap(counter.box, card.box, kFaceMargin))
                << where << ": " << describe("counter", counter.box) << " overlaps " << describe("card", card.box);
        }
        for (const Control& button : screen.buttons) {
            EXPECT_FALSE(layout::overlap(counter.box, button.box, 1))
                << where << ": " << describe("counter", counter.box) << " overlaps " << describe(button.label, button.box);
        }
    }
}

// Texts and counters of an overlay over the buttons of the scene under it.
inline void expectClearOfUnder(const Screen& overlay, const Screen& under, const std::string& where) {
    for (const Control& button : under.buttons) {
        for (const Frame& counter : overlay.counters) {
            EXPECT_FALSE(layout::overlap(counter.box, button.box, 1))
                << where << ": " << describe("counter", counter.box) << " lies over " << describe(button.label, button.box)
                << " of the scene under it";
        }
        for (const Piece& piece : overlay.pieces) {
            EXPECT_FALSE(layout::overlap(piece.box, button.box, 1))
                << where << ": " << describe(piece.label, piece.box) << " lies over " << describe(button.label, button.box)
                << " of the scene under it";
        }
    }
}

inline void expectPressableAndReadable(const platform::DisplayObject& root, const platform::Touch& touch,
                                       const vl::ScreenGeometry& geometry, const std::string& where,
                                       const platform::DisplayObject* under = nullptr, bool hasTexts = true) {
    const Screen screen = walkOf(root, geometry);
    EXPECT_EQ(!screen.pieces.empty(), hasTexts) << where;
    expectButtonsAnswer(screen, touch, where);
    expectTextsRead(screen, where);
    expectRowsHoldTheirParts(screen, where);
    expectCountersClear(screen, where);
    if (under != nullptr) expectClearOfUnder(screen, walkOf(*under, geometry), where);
}

}  // namespace walk
}  // namespace layout
