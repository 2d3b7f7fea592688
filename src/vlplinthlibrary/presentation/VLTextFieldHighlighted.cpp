// VLTextFieldHighlighted: the field's flight there and back.
#include "vlplinthlibrary/presentation/VLTextFieldHighlighted.h"

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"

namespace vl {

namespace {

// What a highlighted field remembers while it is away from its parent.
struct Excursion {
    // Position in the original parent's coordinates, the target of the flight back.
    double originalX = 0, originalY = 0;
    std::weak_ptr<platform::Group> parent;
    // Weak on purpose: the field owns its callbacks, they own this record, and the pop-up owns the
    // field. A shared pointer here would close that circle and keep all of them alive.
    std::weak_ptr<VLTextFieldInputHighlightPopup> holder;
};

}  // namespace

std::shared_ptr<VLTextField> VLTextFieldHighlighted::create(Context& context, VLTextFieldParams params) {
    // One record shared by both callbacks: the start callback fills it and the submit callback
    // reads it.
    auto excursion = std::make_shared<Excursion>();
    auto callerStart = params.onStartCallback;
    auto callerSubmit = params.onSubmitCallback;
    Context* ctx = &context;
    params.onStartCallback = [ctx, excursion, callerStart](VLTextField& field) {
        if (callerStart) callerStart(field);
        const auto& highlight = field.params().highlightTextFieldParams;
        // Returning false lets the field open its native input in place, like a plain text field.
        if (!highlight || highlight->contentStack == nullptr) return false;
        // Place and parent must be noted before the push, because the pop-up's build() moves the
        // field into itself and gives it a new position.
        excursion->originalX = field.x();
        excursion->originalY = field.y();
        excursion->parent = field.parent() ? std::static_pointer_cast<platform::Group>(field.parent()->shared_from_this())
                                           : nullptr;
        VLTextFieldPopupParams popup;
        popup.textField = std::static_pointer_cast<VLTextField>(field.shared_from_this());
        popup.highlightTextFieldParams = *highlight;
        // Runs when the flight has landed. Opening the input earlier would leave it behind, as its
        // bounds are computed once from the field's position at that moment.
        popup.onStartCallback = [](VLTextField& arrived) { arrived.addEditableTextField(); };
        auto module = std::make_shared<VLContentModule>();
        module->create = [ctx, popup](VLContentStack&, const VLContentParams&) {
            return VLTextFieldInputHighlightPopup::create(*ctx, popup);
        };
        auto content = highlight->contentStack->pushContentAndStart(VLContentModulePtr(module));
        excursion->holder = std::dynamic_pointer_cast<VLTextFieldInputHighlightPopup>(content);
        return true;
    };
    params.onSubmitCallback = [excursion, callerSubmit](VLTextField& field, const std::string& text) {
        // Empty when input was started without a pop-up; then just the caller's own callback runs.
        if (auto holder = excursion->holder.lock()) {
            if (auto parent = excursion->parent.lock()) {
                // Measured while the field still sits in the pop-up. Converting through content
                // coordinates keeps it in place on the screen when its parent changes: for an
                // unscaled parent at y 50, a field at screen y 100 gets local y 50, and the tween
                // leaves from there.
                const platform::Point screen = field.localToContent(0, 0);
                const platform::Point inParent = parent->contentToLocal(screen.x, screen.y);
                parent->insert(field.shared_from_this());
                field.setPosition(inParent.x, inParent.y);
                platform::TweenParams back;
                back.values = {{"x", excursion->originalX}, {"y", excursion->originalY}};
                // The parameters are certain to be present, since a holder is recorded only after
                // the start callback has checked them.
                back.time = field.params().highlightTextFieldParams->animationTime.value_or(150);
                back.transition = "outCirc";
                field.gameObject().transitions().transitionTo(field.shared_from_this(), back);
            }
            // Comes after the field has been moved out, because finish() fades the pop-up with all
            // its children.
            holder->finish();
            excursion->holder.reset();
        }
        if (callerSubmit) callerSubmit(field, text);
    };
    return VLTextField::create(context, std::move(params));
}

}  // namespace vl
