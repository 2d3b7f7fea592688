// VLTabView: the strip of style state buttons and the swapped content.
#include "vlplinthlibrary/controls/VLTabView.h"

#include "vlplinthlibrary/controls/VLControlsStyle.h"
#include "vlplinthlibrary/controls/VLStateButton.h"
#include "vlplinthlibrary/core/VLPresentationContracts.h"
#include "vlplinthlibrary/core/VLStartupContracts.h"

namespace vl {

namespace {

// Keys of `extra` fill what `params` lacks; keys already set win.
nlohmann::json completedFrom(nlohmann::json params, const nlohmann::json& extra) {
    // A null or other non-object value adds nothing.
    if (!extra.is_object()) return params;
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // With the label "Home" in params, an extra {"label": "X", "width": 80} adds the width and
        // leaves "Home".
        if (!params.contains(it.key())) params[it.key()] = it.value();
    }
    return params;
}

}  // namespace

std::shared_ptr<VLTabView> VLTabView::create(Context& context, VLTabViewParams params) {
    // Building is a second step because makeTab calls shared_from_this(), which works only once a
    // shared_ptr owns the view, so not in the constructor.
    auto view = std::make_shared<VLTabView>(Private{}, context, std::move(params));
    view->build();
    return view;
}

VLTabView::VLTabView(Private, Context& context, VLTabViewParams params) : context_(context), p_(std::move(params)) {}

std::shared_ptr<platform::Group> VLTabView::makeView(const VLTabViewPlace& place) {
    auto view = platform::Group::create();
    view->setPosition(place.x, place.y);
    insert(place.zIndex, view);
    if (!place.backgroundImage.is_null()) {
        auto style = controlsStyle<contract::StyleFactories>(context_);
        if (auto image = style ? style->newImage(place.backgroundImage) : nullptr) {
            image->setAnchor(0, 0);
            image->setPosition(0, 0);
            view->insert(image);
        }
    }
    return view;
}

void VLTabView::build() {
    // The content view goes in first; with the default zIndex values 1 and 2 the tabs then lie
    // above the content.
    contentView_ = makeView(p_.contentViewParams);
    buttonView_ = makeView(p_.buttonViewParams);
    double cursorX = 0, cursorY = 0;
    for (int index = 1; index <= static_cast<int>(p_.buttons.size()); ++index) makeTab(index, cursorX, cursorY);
    // Comes last because it needs both views and the filled buttons_.
    setContentIndex(p_.initialContentIndex);
}

void VLTabView::makeTab(int index, double& cursorX, double& cursorY) {
    const VLTabRecord& tab = p_.buttons[static_cast<size_t>(index - 1)];
    // The view owns its buttons and they hold this handler, so a strong pointer here would be an
    // ownership cycle.
    std::weak_ptr<VLTabView> weak = std::static_pointer_cast<VLTabView>(shared_from_this());
    auto release = [weak, index](const platform::TouchEvent&) {
        if (auto self = weak.lock()) self->onTabReleased(index);
    };
    // Only the unselected state's release switches content. Releasing the tab already selected
    // runs its own action, if any, and does not ask for the content again.
    std::vector<contract::StyleStateRequest> states{
        {completedFrom({{"state", false}, {"style", tab.defaultStyle}, {"label", tab.label}}, tab.defaultParams), release},
        {completedFrom({{"state", true}, {"style", tab.selectedStyle}, {"label", tab.label}}, tab.selectedParams),
         contract::releaseAction(tab.selectedOnRelease)}};
    auto style = controlsStyle<contract::StyleStateButtons>(context_);
    auto button = style ? style->newStateButton(states, index == p_.initialContentIndex) : nullptr;
    // Stored even when null, so that tab number index stays at position index - 1.
    buttons_.push_back(button);
    if (button) {
        button->setAnchor(0, 0);
        button->setPosition(cursorX, cursorY);
        buttonView_->insert(button);
    }
    // Both offsets apply in either orientation, while the button's size counts along the strip
    // alone. A horizontal strip with offset 5 and buttons 80 wide starts its tabs at 0, 85 and
    // 170.
    cursorX += p_.buttonOffsetX;
    cursorY += p_.buttonOffsetY;
    if (button && p_.orientation == "horizontal") cursorX += button->contentWidth();
    if (button && p_.orientation == "vertical") cursorY += button->contentHeight();
}

void VLTabView::onTabReleased(int index) {
    const VLTabRecord& tab = p_.buttons[static_cast<size_t>(index - 1)];
    if (tab.sound) {
        if (auto player = controlsSoundPlayer(context_)) player->playSound(*tab.sound);
    }
    setContentIndex(index);
}

void VLTabView::setContentIndex(int index) {
    if (!p_.contentCallback) return;
    // Asked before anything changes: if the callback gives no content, the old content and the
    // selected tab both stay.
    auto content = p_.contentCallback(index);
    if (!content) return;
    selectButton(index);
    // The callback may accept an index that has no tab; the content is then swapped and no tab is
    // left selected.
    if (index >= 1 && index <= static_cast<int>(buttons_.size()) && buttons_[static_cast<size_t>(index - 1)]) {
        buttonView_->toFront(buttons_[static_cast<size_t>(index - 1)].get());
    }
    insertTabViewContent(std::move(content));
}

void VLTabView::selectButton(int index) {
    for (int i = 1; i <= static_cast<int>(buttons_.size()); ++i) {
        // The cast gives null for missing buttons and for other group types, which are skipped.
        if (auto* state = dynamic_cast<VLStateButton*>(buttons_[static_cast<size_t>(i - 1)].get())) {
            // The VLStateName wrapper matters: a bare bool would be promoted to int and chosen as
            // a state number.
            state->setState(VLStateName{i == index});
        }
    }
}

void VLTabView::insertTabViewContent(std::shared_ptr<platform::DisplayObject> content) {
    // Runs before the null test, so passing null empties the content area.
    removeTabViewContent();
    if (!content) return;
    if (!p_.ignoreReferencePoint) content->setAnchor(0, 0);
    content->setPosition(0, 0);
    contentView_->insert(content);
    content_ = std::move(content);
    if (p_.onInsert) p_.onInsert(*this, *content_);
}

void VLTabView::removeTabViewContent() {
    if (!content_) return;
    // Called while the content is still in place and getContent() still returns it.
    if (p_.onRemove) p_.onRemove(*this, *content_);
    // The local pointer keeps the object alive through removeSelf(), when content_ is already
    // empty.
    std::shared_ptr<platform::DisplayObject> old = std::move(content_);
    content_.reset();
    old->removeSelf();
}

}  // namespace vl
