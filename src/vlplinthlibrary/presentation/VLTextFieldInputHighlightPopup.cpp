// VLTextFieldInputHighlightPopup: the darkened stage of a highlighted field.
#include "vlplinthlibrary/presentation/VLTextFieldInputHighlightPopup.h"

#include "platform/tween/Tweens.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLScreenDimensions.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/presentation/VLTextInputSupport.h"

namespace vl {

namespace {

// Stages the typing of a highlighted field. build() makes the dark backdrop and takes the field
// over; onStart() locks touches and the back key, then flies the field to its place, where the
// completion handler opens the input and unlocks. finish() locks again, fades the whole pop-up and
// asks the content stack to remove it. active_ is true from onStart() until finish() or onStop()
// and decides whether a late completion may still open the input. contentStack_ is set in
// onStart() and cleared in onStop(), so touch locking works only in between.
constexpr double kLockMargin = 8;

// A tween of the platform's facility as a game object's tween controls take it.
std::shared_ptr<platform::PropertyTarget> targetOf(const std::shared_ptr<platform::DisplayObject>& object) {
    // The conversion to the base pointer is the whole work; the result shares ownership with the
    // object passed in.
    return object;
}

}  // namespace

std::shared_ptr<VLTextFieldInputHighlightPopup> VLTextFieldInputHighlightPopup::create(Context& context,
                                                                                       VLTextFieldPopupParams params) {
    auto popup = std::make_shared<VLTextFieldInputHighlightPopup>(context, std::move(params));
    popup->build();
    return popup;
}

VLTextFieldInputHighlightPopup::VLTextFieldInputHighlightPopup(Context& context, VLTextFieldPopupParams params)
    : context_(context), params_(std::move(params)) {}

VLTextFieldInputHighlightPopup::~VLTextFieldInputHighlightPopup() {
    // Goes through the weak pointer saved in onStart(), which is empty if the pop-up never
    // started.
    if (auto backKeys = backKeys_.lock(); backKeys && finishListener_) backKeys->removeBackKeyListener(finishListener_);
}

void VLTextFieldInputHighlightPopup::build() {
    std::weak_ptr<VLTextFieldInputHighlightPopup> self =
        std::static_pointer_cast<VLTextFieldInputHighlightPopup>(shared_from_this());
    VLGameObject::Callbacks hooks;
    hooks.onStart = [self](const nlohmann::json&) {
        if (auto popup = self.lock()) popup->onStart();
    };
    hooks.onStop = [self](const nlohmann::json&) {
        if (auto popup = self.lock()) popup->onStop();
    };
    gameObject_ = VLGameObject::create(context_, std::move(hooks), params_.gameObjectNotifications);
    finishListener_ = makeBackKeyListener([self] {
        if (auto popup = self.lock()) popup->finish();
    });

    const ScreenGeometry& screen = context_.get<VLScreenDimensions>().geometry();
    platform::Display& display = requireDisplay(context_, "VLTextFieldInputHighlightPopup");
    // Centred and oversized, so it reaches 10 units past the left and right edges and 4 past the
    // top and bottom.
    background_ = display.newRect(this, screen.centerX, screen.centerY, screen.screenWidth + 20,
                                  screen.screenHeight + 8);
    background_->setFillColor({0, 0, 0, 0.8f});
    // Returning true consumes the touch, and the next line does the same for taps, so nothing
    // under the backdrop reacts.
    background_->addTouchListener([](const platform::TouchEvent&) { return true; });
    background_->addTapListener([](const platform::TapEvent&) { return true; });
    if (const auto& field = params_.textField) {
        // Read before insert(), which changes the parent and with it the meaning of the field's x
        // and y. Reusing the content position as a local one keeps the field where it was,
        // provided the pop-up's own origin lies at the content origin.
        const platform::Point at = field->localToContent(0, 0);
        insert(field);
        field->setPosition(at.x, at.y);
    }
}

void VLTextFieldInputHighlightPopup::lock() {
    // Without a stack there is nothing to lock touches against, so just the back key is locked.
    // unlock() makes the same test and passes the same token.
    if (contentStack_ != nullptr) context_.get<VLTouchLocker>().lockGlobalTouch(*contentStack_, kLockMargin);
    context_.get<VLBackKeyListeners>().lock(VLTracker::Token(lockToken_));
}

void VLTextFieldInputHighlightPopup::unlock() {
    if (contentStack_ != nullptr) context_.get<VLTouchLocker>().unlockTouch(*contentStack_);
    context_.get<VLBackKeyListeners>().unlock(VLTracker::Token(lockToken_));
}

void VLTextFieldInputHighlightPopup::onStart() {
    // Must be set before lock(), which reads it. The stack from the parameters steps in when the
    // content has no current one.
    contentStack_ = currentContentStack() != nullptr ? currentContentStack() : params_.highlightTextFieldParams.contentStack;
    active_ = true;
    lock();
    context_.get<VLBackKeyListeners>().insertBackKeyListener(finishListener_, 1);
    backKeys_ = context_.findShared<VLBackKeyListeners>();

    platform::TweenParams fade;
    fade.values = {{"alpha", 0.8}};
    fade.time = 160;
    gameObject_->transitions().transitionTo(targetOf(background_), fade, std::string("backgroundAlpha"));

    const ScreenGeometry& screen = context_.get<VLScreenDimensions>().geometry();
    const auto& where = params_.highlightTextFieldParams;
    platform::TweenParams flight;
    // Both coordinates default separately: with just an x given, the field still goes to 100 below
    // the top of the screen.
    flight.values = {{"x", where.textFieldXPosition.value_or(screen.centerX)},
                     {"y", where.textFieldYPosition.value_or(screen.screenTop + 100)}};
    flight.time = where.animationTime.value_or(160);
    flight.transition = "outCirc";
    std::weak_ptr<VLTextFieldInputHighlightPopup> self =
        std::static_pointer_cast<VLTextFieldInputHighlightPopup>(shared_from_this());
    // Held weakly, as the pop-up may be gone by the time the tween ends.
    flight.onComplete = [self] {
        auto popup = self.lock();
        if (!popup) return;
        // If finish() or onStop() came first, active_ is false and no input is opened for a pop-up
        // on its way out.
        if (popup->active_ && popup->params_.onStartCallback && popup->params_.textField) {
            popup->params_.onStartCallback(*popup->params_.textField);
        }
        popup->unlock();
    };
    if (params_.textField) {
        gameObject_->transitions().transitionTo(targetOf(params_.textField), flight, std::string("textFieldTransition"));
    }
}

void VLTextFieldInputHighlightPopup::finish() {
    // Makes repeated calls harmless: the back key and the field's submit callback can both lead
    // here, and only the first one starts the fade.
    if (!active_) return;
    active_ = false;
    lock();
    platform::TweenParams fade;
    fade.values = {{"alpha", 0}};
    fade.time = 160;
    std::weak_ptr<VLTextFieldInputHighlightPopup> self =
        std::static_pointer_cast<VLTextFieldInputHighlightPopup>(shared_from_this());
    fade.onComplete = [self] {
        auto popup = self.lock();
        if (!popup) return;
        // Unlocking comes before the pop, because onStop() clears contentStack_ and unlock() would
        // then skip the touch lock.
        popup->unlock();
        if (auto* stack = popup->contentStack_) stack->popOrStopContent(popup);
    };
    // A cancelled fade never reaches onComplete, so the locks taken above are released here
    // instead.
    fade.onCancel = [self] {
        if (auto popup = self.lock()) popup->unlock();
    };
    gameObject_->transitions().transitionTo(targetOf(shared_from_this()), fade, std::string("popupAlpha"));
}

void VLTextFieldInputHighlightPopup::onStop() {
    // Cleared first so that a flight still under way cannot open the input after the stop.
    active_ = false;
    if (contentStack_ != nullptr) context_.get<VLTouchLocker>().unlockTouch(*contentStack_);
    contentStack_ = nullptr;
    context_.get<VLBackKeyListeners>().removeBackKeyListener(finishListener_);
}

}  // namespace vl
