// VLContentParentalGate: the sum question with its keypad (see the header).
#include "vlplinthlibrary/contents/VLContentParentalGate.h"

#include <fmt/format.h>

#include "platform/display/Text.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

namespace {

// Both bounds have two digits, and the keypad relies on it: `pressDigit` checks the answer as soon
// as two digits are typed, so a sum of 9 or 100 could never be answered.
constexpr int kLowestSum = 10, kHighestSum = 99;


}  // namespace

json VLContentParentalGate::defaultStylesheet(Context& context) {
    const ConfigVL config = contentsConfigVL(context);
    // The text and button styles below name this font, so it is loaded before any content is built
    // from the sheet.
    loadContentFont(context);
    const json black = {0, 0, 0, 1};
    return {
        {"background", standardBackground(context)},
        {"border", velmoBoxBorders(context)},
        {"text", {{"AnswerText", {{"font", "VLkomikatitle"}, {"size", 22}, {"color", black}}},
                  {"Title", {{"font", "VLkomikatitle"}, {"size", 15}, {"color", {1, 0, 0, 1}}}}}},
        {"button", {{"AnswerNumber", {{"defaultImage", "bt_number_notpressed"}, {"overImage", "bt_number_pressed"},
                                      {"font", "VLkomikatitle"}, {"fontSize", 20},
                                      {"labelColor", {{"default", black}}}, {"labelXOffset", 0}, {"labelYOffset", -3}}},
                    {"CloseButton", {{"defaultImage", "bt_closesimple_notpressed"},
                                     {"overImage", "bt_closesimple_pressed"}}}}},
        {"box", {{"Default", {{"color", {13 / 255.0, 172 / 255.0, 248 / 255.0, 1}}, {"border", "Box"}, {"inset", 32}}}}},
        {"boxDimensions", {{"width", 220}, {"height", 300}}},
        {"answerNumbersOffsets", {{"xOffset", 55}, {"yOffset", 55}, {"initialY", -50}}},
        {"images", {{"icon", "velmopop_logo"}, {"answerBox", "holder_result"}, {"eraseButton", "calculatorback"}}},
        {"positions", {{"Title", stylePoint(0, -138)}, {"Icon", stylePoint(-100, -125)}, {"Answer", stylePoint(40, -112)}}},
        {"sound", standardSoundSection(config.libAssetsFolder)},
        {"imageSheet", config.libAssetsFolder + "VLContentParentalGate/VLContentParentalGate-sheet.png"},
        {"sheetInfo", config.libPath + "VLAssets.VLContentParentalGate.VLContentParentalGate-sheet"},
    };
}

// `build` uses `shared_from_this`, so it can run only after the shared pointer exists and not in
// the constructor.
std::shared_ptr<VLContentParentalGate> VLContentParentalGate::create(VLContentStack& stack,
                                                                     VLContentParentalGateParams params) {
    auto content = std::make_shared<VLContentParentalGate>(stack.context(), std::move(params));
    content->build();
    return content;
}

VLContentParentalGate::VLContentParentalGate(Context& context, VLContentParentalGateParams params)
    : VLModalContent(context, VLModalBehaviour{true, true}), params_(std::move(params)) {}

void VLContentParentalGate::build() {
    // A given sheet replaces the default one whole; nothing is merged. It must therefore hold the
    // sections that are indexed directly, among them `boxDimensions`, `images`, `positions`,
    // `text`, `button` and `answerNumbersOffsets`, because indexing a const json object by a
    // missing key is undefined. The default sheet is made even when another is given, as
    // `value_or` evaluates its argument first, so the font is loaded in both cases.
    const json sheet = params_.stylesheet.value_or(defaultStylesheet(context()));
    takeButtonSound(sheet);
    buildFrame(sheet);

    const double width = sheet["boxDimensions"].value("width", 220.0);
    const double height = sheet["boxDimensions"].value("height", 300.0);
    addBox(sheet, width, height);
    const json& images = sheet["images"];
    const json& positions = sheet["positions"];
    // The icon is optional, but a sheet that names one must also give its `Icon` position.
    if (images.contains("icon")) {
        addSheetImage(sheet, images["icon"], positions["Icon"].value("x", 0.0), positions["Icon"].value("y", 0.0), 58,
                      56);
    }

    // The question: a sum from 10 to 99 split into two addends of at least 1.
    platform::Random& dice = context().get<VLParentalGateDice>().random;
    correctAnswer_ = static_cast<int>(dice.next(kLowestSum, kHighestSum));
    // The upper limit of sum - 1 leaves at least 1 for the second addend, and since the sum is 10
    // or more the range is never empty.
    firstAddend_ = static_cast<int>(dice.next(1, correctAnswer_ - 1));
    // Both addends are padded to two digits: a sum of 12 with a first addend of 5 reads "05 + 07 =
    // ".
    question_ = fmt::format("{:02d} + {:02d} = ", firstAddend_, correctAnswer_ - firstAddend_);
    const double answerX = positions["Answer"].value("x", 0.0), answerY = positions["Answer"].value("y", 0.0);
    // The answer field and the typed digits share this group, so their positions are relative to
    // the `Answer` point and they move together.
    auto answer = platform::Group::create();
    answer->setPosition(answerX, answerY);
    boxGroup().insert(answer);
    auto field = addSheetImage(sheet, images.value("answerBox", "holder_result"), 0, 0, 46, 32, answer.get());
    const json& digitsAt = positions.value("AnswerText", json::object());
    answerText_ = newStyledText(context(), answer.get(), sheet["text"]["AnswerText"], "", digitsAt.value("x", 0.0),
                                digitsAt.value("y", 0.0));
    // Its right edge meets the answer field's left edge (or the `Question`
    // point), so it reads on into the field.
    const bool placed = positions.contains("Question");
    const double fieldWidth = field ? field->width() : 0;
    // With the default sheet and a field 46 wide, the edge lies at 40 - 23 = 17.
    const double rightEdge = placed ? positions["Question"].value("x", 0.0) : answerX - fieldWidth / 2;
    const double questionY = placed ? positions["Question"].value("y", answerY) : answerY;
    questionText_ = newStyledText(context(), &boxGroup(), sheet["text"]["AnswerText"], question_, 0, questionY);
    // The width is known only once the text exists, so it is created at 0 and moved afterwards.
    // Its x is its centre: a question 60 wide whose right edge is at 17 goes to 17 - 30 = -13.
    if (questionText_) questionText_->setX(rightEdge - questionText_->width() / 2);
    buildKeypad(sheet);

    // Optional, and absent from the default sheet. It is added ahead of the title text that
    // belongs on it.
    if (images.contains("titleHolder")) {
        const json& holder = positions.value("TitleHolder", json::object());
        addSheetImage(sheet, images["titleHolder"], holder.value("x", 0.0), holder.value("y", 0.0), 0, 0);
    }
    const std::string title = loadedI18n(context()).t("VLContentParentalGate Title");
    newStyledText(context(), &boxGroup(), sheet["text"]["Title"], title, positions["Title"].value("x", 0.0),
                  positions["Title"].value("y", 0.0), 300);
    // The button is part of this content, so a strong pointer in its function would keep the
    // content alive for good.
    std::weak_ptr<VLContentParentalGate> weak = std::static_pointer_cast<VLContentParentalGate>(shared_from_this());
    // The top right corner of the box, moved 5 units inwards: (105, -145) for a box of 220 by 300.
    addButton(sheet["button"]["CloseButton"], sheet, "", width / 2 - 5, -height / 2 + 5, {36, 38},
              [weak] { if (auto self = weak.lock()) self->close(); });
}

std::pair<double, double> VLContentParentalGate::keyPosition(int digit) const {
    // Zero sits alone in the middle of a fourth row and must be handled first: the formulas below
    // would give it column -1, outside the grid.
    if (digit == 0) return {0, initialY_ + 3 * yOffset_};
    // Keys 9 down to 1 fill rows right to left: 7 8 9, 4 5 6, 1 2 3.
    const int row = (9 - digit) / 3;
    // With offsets of 55 and a first row at -50, digit 8 has row 0 and column 1 and lands at (0,
    // -50), while digit 3 has row 2 and column 2 and lands at (55, 60).
    const int column = (digit - 1) % 3;  // 0 left, 2 right
    return {(column - 1) * xOffset_, initialY_ + row * yOffset_};
}

void VLContentParentalGate::buildKeypad(const json& sheet) {
    const json& offsets = sheet["answerNumbersOffsets"];
    // The offsets must be stored before the loop, because `keyPosition` reads them from the
    // members. The fallbacks apply only to a sheet that leaves a value out.
    xOffset_ = offsets.value("xOffset", 80.0);
    yOffset_ = offsets.value("yOffset", 70.0);
    initialY_ = offsets.value("initialY", -60.0);
    std::weak_ptr<VLContentParentalGate> weak = std::static_pointer_cast<VLContentParentalGate>(shared_from_this());
    for (int digit = 0; digit <= 9; ++digit) {
        const auto [x, y] = keyPosition(digit);
        addButton(sheet["button"]["AnswerNumber"], sheet, std::to_string(digit), x, y, {38, 38}, [weak, digit] {
            if (auto self = weak.lock()) self->pressDigit(digit);
        });
    }
    const json& buttons = sheet["button"];
    const double eraseY = initialY_ + 3 * yOffset_;
    const auto onErase = [weak] {
        if (auto self = weak.lock()) self->erase();
    };
    // The erase key stands to the right of zero. A sheet may style it by itself; otherwise a blank
    // number key gets the `eraseButton` picture at its centre. With neither entry there is no
    // erase key.
    if (buttons.contains("EraseButton")) {
        addButton(buttons["EraseButton"], sheet, "", xOffset_, eraseY, {38, 38}, onErase);
    } else if (sheet["images"].contains("eraseButton")) {
        auto key = addButton(buttons["AnswerNumber"], sheet, "", xOffset_, eraseY, {38, 38}, onErase);
        addSheetImage(sheet, sheet["images"]["eraseButton"], 0, 0, 16, 20, key.get());
    }
}

void VLContentParentalGate::pressDigit(int digit) {
    // `active()` may be empty, which also differs from true, so presses before the start are
    // ignored as well. `answered_` stops further digits once an outcome has been chosen.
    if (active() != true || answered_) return;
    playButtonSound();
    typed_ += std::to_string(digit);
    if (auto* text = dynamic_cast<platform::Text*>(answerText_.get())) text->setText(typed_);
    // The second digit submits by itself, after the text has been updated to show it. For a sum of
    // 42, "4" only waits and "42" is checked.
    if (typed_.size() == 2) checkAnswer(typed_);
}

void VLContentParentalGate::erase() {
    if (active() != true) return;
    playButtonSound();
    // Only a first digit can be corrected in practice, since the second one submits at once. With
    // nothing typed, the key still makes its sound.
    if (!typed_.empty()) typed_.pop_back();
    if (auto* text = dynamic_cast<platform::Text*>(answerText_.get())) text->setText(typed_);
}

void VLContentParentalGate::close() {
    if (active() != true) return;
    playButtonSound();
    finishWith(params_.onCloseEvent);
}

void VLContentParentalGate::checkAnswer(const std::string& answer) {
    // Compared as text, so a leading zero counts: "07" is simply a wrong answer. The sum always
    // has two digits, which matches the length typed.
    finishWith(answer == std::to_string(correctAnswer_) ? params_.onRightAnswerEvent : params_.onWrongAnswerEvent);
}

void VLContentParentalGate::finishWith(const std::function<void()>& outcome) {
    // Set before `finish`, so that a digit pressed while the gate is going away is already
    // refused.
    answered_ = true;  // one gate gives at most one outcome
    finish(outcome);
}

VLContentModulePtr VLContentParentalGate::module() {
    static const VLContentModulePtr module = std::make_shared<const VLContentModule>(
        VLContentModule{[](VLContentStack& stack, const VLContentParams& params) -> std::shared_ptr<VLContent> {
            VLContentParentalGateParams gate;
            const json record = params.args.is_array() && !params.args.empty() ? params.args[0] : json::object();
            // Only the style sheet can come from a record. The outcome events are functions, so a
            // caller that needs the answer passes them to `create`.
            if (record.is_object() && record.contains("stylesheet") && record["stylesheet"].is_object()) {
                gate.stylesheet = record["stylesheet"];
            }
            return create(stack, std::move(gate));
        }});
    return module;
}

}  // namespace vl
