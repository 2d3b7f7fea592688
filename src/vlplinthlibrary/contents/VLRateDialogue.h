// VLRateDialogue: the rating prompt in a dialogue's shape. When rating is
// possible it pushes the rating content with the given texts and style
// sheet, on the caller's stack or on a stack of its own (made and started
// at the first need, then reused); otherwise it shows the given error alert
// (no listener). `show` answers whether rating is possible. A context service.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace vl {

class Context;
class VLContentStack;

class VLRateDialogue {
public:
    explicit VLRateDialogue(Context& context) : context_(context) {}
    ~VLRateDialogue();

    // {rateAlert, stylesheet, errorAlert {title, message, button}}, all optional.
    bool show(const nlohmann::json& config, VLContentStack* stack = nullptr);
    // The dialogue's own stack, once made.
    const std::shared_ptr<VLContentStack>& contentStack() const { return stack_; }

private:
    Context& context_;
    std::shared_ptr<VLContentStack> stack_;
};

}  // namespace vl
