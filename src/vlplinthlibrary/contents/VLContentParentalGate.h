// VLContentParentalGate: a boxed content in front of a feature meant for
// adults. It asks for the sum of two numbers; the player types the sum's two
// digits on a keypad, and as soon as two digits are typed the gate closes
// and reports a right or a wrong answer (there is no second try). Its close
// button closes it with a third outcome; the back key closes it with none.
// The outcomes are called after the gate has left its stack.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Random.h"
#include "vlplinthlibrary/contents/VLModalContent.h"

namespace vl {

struct VLContentParentalGateParams {
    std::optional<nlohmann::json> stylesheet;  // default: the default data's
    std::function<void()> onRightAnswerEvent, onWrongAnswerEvent, onCloseEvent;
};

// The dice of the gates' questions, one per context.
struct VLParentalGateDice {
    explicit VLParentalGateDice(Context&) {}
    platform::Random random;
};

class VLContentParentalGate : public VLModalContent {
public:
    static std::shared_ptr<VLContentParentalGate> create(VLContentStack& stack, VLContentParentalGateParams params);
    VLContentParentalGate(Context& context, VLContentParentalGateParams params);

    static nlohmann::json defaultStylesheet(Context& context);
    static VLContentModulePtr module();

    int correctAnswer() const { return correctAnswer_; }
    int firstAddend() const { return firstAddend_; }
    // "%02d + %02d = " of the two addends.
    const std::string& question() const { return question_; }
    const std::shared_ptr<platform::DisplayObject>& questionText() const { return questionText_; }
    const std::string& typedAnswer() const { return typed_; }

    // The keys' actions.
    void pressDigit(int digit);
    void erase();
    void close();
    // Compares the typed text with the sum and finishes with the outcome.
    void checkAnswer(const std::string& answer);
    // Where each digit key lies in the box group (x, y), from the key layout.
    std::pair<double, double> keyPosition(int digit) const;

private:
    void build();
    void buildKeypad(const nlohmann::json& sheet);
    void onBackKey() override { finish(); }
    void finishWith(const std::function<void()>& outcome);

    VLContentParentalGateParams params_;
    int correctAnswer_ = 0, firstAddend_ = 0;
    std::string question_, typed_;
    std::shared_ptr<platform::DisplayObject> answerText_, questionText_;
    double xOffset_ = 80, yOffset_ = 70, initialY_ = -60;
    bool answered_ = false;
};

}  // namespace vl
