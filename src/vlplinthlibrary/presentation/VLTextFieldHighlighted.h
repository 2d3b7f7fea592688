// VLTextFieldHighlighted: a text field that, when tapped, flies to a fixed
// place above a darkened screen (the pop-up pushed on a content stack), is
// typed into there and flies back when input ends. Without highlight
// parameters it is a plain text field.
#pragma once

#include <memory>

#include "vlplinthlibrary/presentation/VLTextField.h"
#include "vlplinthlibrary/presentation/VLTextFieldInputHighlightPopup.h"

namespace vl {

class VLTextFieldHighlighted {
public:
    // Wraps the parameters' onStartCallback and onSubmitCallback, then makes the field.
    static std::shared_ptr<VLTextField> create(Context& context, VLTextFieldParams params);
};

}  // namespace vl
