// VLContentWebview: the full-screen web page (see the header).
#include "vlplinthlibrary/contents/VLContentWebview.h"

#include "platform/Runtime.h"
#include "platform/display/Display.h"
#include "platform/display/Shapes.h"
#include "platform/native/Alerts.h"
#include "platform/native/NativeUi.h"
#include "platform/native/WebViewPanel.h"
#include "vlplinthlibrary/contents/VLContentsConfig.h"
#include "vlplinthlibrary/contents/VLModalContent.h"
#include "vlplinthlibrary/controls/ButtonBasic.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLError.h"
#include "vlplinthlibrary/objects/VLTouchLocker.h"
#include "vlplinthlibrary/presentation/VLI18n.h"

namespace vl {

using nlohmann::json;

// Puts a native web view under a drawn header and ties its life to a game object. `create` checks
// the configuration, builds the hidden view and puts it on the top layer; starting the game object
// opens the page, and stopping it closes the page. The close button, the back key and the network
// error timer all end in `finish`, so `onStop` is the one place that takes the page down and calls
// `onClose`. The callbacks hold the view weakly, because the view owns the objects that keep them.
std::shared_ptr<VLContentWebview> VLContentWebview::create(Context& context, VLContentWebviewConfig config) {
    // The two branches differ in value category, so the result is a copy whose life the reference
    // extends. Indexing a missing key yields null, which the next check refuses.
    const json& title = config.stylesheet.is_object() ? config.stylesheet["text"]["Title"] : json();
    if (!title.is_object()) throw Error("ERROR : VLContentWebview : new : the stylesheet needs text.Title");
    if (!config.link) throw Error("ERROR : VLContentWebview : new : a link is required");
    auto view = std::make_shared<VLContentWebview>(context, std::move(config));
    // `build` needs `shared_from_this`, which works only once a shared pointer owns the view, so
    // it can't run in the constructor.
    view->build();
    if (auto* display = context.find<platform::Display>()) display->topLayer()->insert(view);
    return view;
}

VLContentWebview::VLContentWebview(Context& context, VLContentWebviewConfig config)
    : context_(context), config_(std::move(config)) {
    // `urlRequest` calls the listener without a test, so an empty one is replaced here.
    if (!config_.urlRequestListener) config_.urlRequestListener = [](VLContentWebview&, const json&) { return true; };
}

// Covers a view destroyed while still open: the back key entry and the native view go, but
// `onClose` isn't called.
VLContentWebview::~VLContentWebview() {
    if (auto* chain = context_.find<VLBackKeyListeners>(); chain != nullptr && finishClosure_) {
        chain->removeBackKeyListener(finishClosure_);
    }
    if (webView_) webView_->close();
}

void VLContentWebview::build() {
    std::weak_ptr<VLContentWebview> weak = std::static_pointer_cast<VLContentWebview>(shared_from_this());
    VLGameObject::Callbacks callbacks;
    callbacks.onStart = [weak](const json&) {
        if (auto self = weak.lock()) self->onStart();
    };
    callbacks.onStop = [weak](const json&) {
        if (auto self = weak.lock()) self->onStop();
    };
    features_ = VLGameObject::create(context_, std::move(callbacks));
    finishClosure_ = makeBackKeyListener([weak] {
        if (auto self = weak.lock()) self->finish();
    });

    const platform::Bounds screen = visibleScreen(context_);
    const double centerX = (screen.xMin + screen.xMax) / 2, centerY = (screen.yMin + screen.yMax) / 2;
    auto lock = context_.get<VLTouchLocker>().newGlobalLocker(kLockMargin);
    insert(lock);
    auto page = platform::Rect::create(screen.width(), screen.height());
    page->setPosition(centerX, centerY);
    page->setFillColor({0.17f, 0.17f, 0.17f, 1});
    insert(page);

    header_ = platform::Group::create();
    insert(header_);
    // The header's middle: with the screen's top at 0 and a height of 44, y is 22.
    const double headerY = screen.yMin + kHeaderHeight / 2;
    auto band = platform::Rect::create(screen.width(), kHeaderHeight);
    band->setPosition(centerX, headerY);
    band->setVisible(false);
    header_->insert(band);
    newStyledText(context_, header_.get(), config_.stylesheet["text"]["Title"], config_.title, centerX, headerY);

    ButtonBasicConfig close;
    const std::string picture = contentsConfigVL(context_).libAssetsFolder + "VLClose_button.png";
    close.contents = [this, picture](VLButtonGroup&) -> std::shared_ptr<platform::DisplayObject> {
        auto* display = context_.find<platform::Display>();
        std::shared_ptr<platform::DisplayObject> image =
            display != nullptr ? display->newImageRect(nullptr, picture, kHeaderHeight, kHeaderHeight) : nullptr;
        // Without a display or the picture, a plain square keeps the button there to be touched.
        if (!image) image = platform::Rect::create(kHeaderHeight, kHeaderHeight);
        return image;
    };
    close.width = close.height = kHeaderHeight;
    close.onRelease = [weak](platform::Group&, const platform::TouchEvent&) {
        if (auto self = weak.lock()) self->finish();
    };
    closeButton_ = ButtonBasic::create(context_, std::move(close));
    closeButton_->setPosition(screen.xMax - kHeaderHeight / 2, headerY);
    header_->insert(closeButton_);
    setVisible(false);
}

void VLContentWebview::onStart() {
    open_ = true;
    context_.get<VLBackKeyListeners>().insertBackKeyListener(finishClosure_);
    const platform::Bounds screen = visibleScreen(context_);
    if (auto* ui = context_.find<platform::NativeUi>()) {
        // The page gets what the header leaves: on a screen 480 high from 0, it starts at 44 and
        // is 436 high.
        webView_ = ui->newWebView({screen.xMin, screen.yMin + kHeaderHeight, screen.width(),
                                   screen.height() - kHeaderHeight});
        std::weak_ptr<VLContentWebview> weak = std::static_pointer_cast<VLContentWebview>(shared_from_this());
        webView_->setListener([weak](const json& event) {
            auto self = weak.lock();
            // A view that is gone answers false.
            return self && self->urlRequest(event);
        });
        if (auto* display = context_.find<platform::Display>()) {
            panel_ = std::make_unique<platform::WebViewPanel>(*display, context_.http(), webView_);
            // `create` has refused a missing link, so it can be read directly here.
            panel_->load(*config_.link);
        } else {
            webView_->request(*config_.link);
        }
    }
    setVisible(true);
}

bool VLContentWebview::urlRequest(const json& event) {
    const auto code = event.find("errorCode");
    // Requests without a numeric code, and loads cancelled with -999, go to the listener; a code
    // such as -1 goes on to the alert.
    if (code == event.end() || !code->is_number() || code->get<int>() == kCancelledLoad) {
        return config_.urlRequestListener(*this, event);
    }
    auto& i18n = loadedI18n(context_);
    if (auto* alerts = context_.find<platform::Alerts>()) {
        alerts->show(i18n.t("VL Internet Error Title"), i18n.t("VL Internet Error Description"),
                     {i18n.t("VL Generic Confirm")});
    }
    // The view's own timer: it ends with the view if the view closes first.
    std::weak_ptr<VLContentWebview> weak = std::static_pointer_cast<VLContentWebview>(shared_from_this());
    // Finishing right here would close and release the web view while its own listener is still
    // running, so the timer does it afterwards.
    features_->timers().startTimer("networkError", 1, [weak](const TimerFiring&) {
        if (auto self = weak.lock()) self->finish();
    });
    return false;
}

void VLContentWebview::onStop() {
    // The flag is cleared before anything else, so a second stop, even one from `onClose`, does
    // nothing.
    if (!open_) return;
    open_ = false;
    context_.get<VLBackKeyListeners>().removeBackKeyListener(finishClosure_);
    panel_.reset();
    if (webView_) webView_->close();
    webView_.reset();
    setVisible(false);
    // Last, when the page is already down, since the owner may drop the view here; the stop
    // callback's own pointer keeps it alive until this returns.
    if (config_.onClose) config_.onClose(*this);
}

}  // namespace vl
