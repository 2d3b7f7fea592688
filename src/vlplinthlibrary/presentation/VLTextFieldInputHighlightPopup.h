// VLTextFieldInputHighlightPopup: the modal content behind a highlighted
// text field: it darkens the screen, takes the field above the darkness,
// flies it to its typing place and, once there, shows the native input.
// finish() fades it out and pops it. Touches and the back key are locked
// while it flies and fades.
#pragma once

#include <functional>
#include <memory>

#include "platform/display/Shapes.h"
#include "vlplinthlibrary/objects/VLBackKeyListeners.h"
#include "vlplinthlibrary/objects/VLContentStack.h"
#include "vlplinthlibrary/objects/VLGameObject.h"
#include "vlplinthlibrary/presentation/VLTextField.h"

namespace vl {

struct VLTextFieldPopupParams {
    std::shared_ptr<VLTextField> textField;
    VLTextFieldHighlightParams highlightTextFieldParams;
    std::function<void(VLTextField& field)> onStartCallback;  // once the field has arrived
    VLGameObject::Notifications gameObjectNotifications;
};

class VLTextFieldInputHighlightPopup : public VLContent {
public:
    static std::shared_ptr<VLTextFieldInputHighlightPopup> create(Context& context, VLTextFieldPopupParams params);
    VLTextFieldInputHighlightPopup(Context& context, VLTextFieldPopupParams params);
    ~VLTextFieldInputHighlightPopup() override;

    VLGameObject* gameObject() override { return gameObject_.get(); }
    // Fades out and pops the pop-up (only while it is active).
    void finish();
    bool isActive() const { return active_; }
    const std::shared_ptr<platform::Rect>& background() const { return background_; }
    const std::shared_ptr<VLTextField>& textField() const { return params_.textField; }

private:
    void build();
    void onStart();
    void onStop();
    void lock();
    void unlock();

    Context& context_;
    VLTextFieldPopupParams params_;
    std::shared_ptr<VLGameObject> gameObject_;
    std::shared_ptr<platform::Rect> background_;
    std::shared_ptr<int> lockToken_ = std::make_shared<int>(0);  // its own back-key lock token
    BackKeyListener finishListener_;
    std::weak_ptr<VLBackKeyListeners> backKeys_;
    VLContentStack* contentStack_ = nullptr;
    bool active_ = false;
};

}  // namespace vl
