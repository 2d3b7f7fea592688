// ScreenTutorial: pages on a state machine, turned by touches.
#include "pondvault/screens/ScreenTutorial/ScreenTutorial.h"

#include "platform/display/Shapes.h"
#include "pondvault/config/Constants.h"
#include "vlplinthlibrary/persistence/VLSettingsFile.h"

namespace pv {

namespace {

// Turns a list of page images into a chain of states and lets touches walk along it. create reads
// the pages, lays out the box and a touch catcher and resets the machine; touched feeds it its one
// input, and the enter and exit callbacks show and remove pictures until the final state runs
// finish. listening_ gates the touches: didShow raises it, and hiding, finishing or going back
// drops it.
std::string pageState(std::size_t index) { return "page" + std::to_string(index); }

}  // namespace

ScreenTutorial::ScreenTutorial(vl::Context& context) : GameScreen(context, "ScreenTutorial") {
    loadSoundGroups(context, {"kGeneralSoundGroup"});
}

// Returns a reference, so before create has built the machine a static empty string is handed out
// instead of a temporary.
const std::string& ScreenTutorial::state() const {
    static const std::string none;
    return machine_ ? machine_->state() : none;
}

void ScreenTutorial::create(const platform::SceneEvent& event) {
    if (event.params.is_object()) callback_ = event.params.value("callback", "");
    const nlohmann::json pages = styleSection("tutorial");
    if (pages.is_array()) pages_ = pages;
    const vl::ScreenGeometry s = screen();
    addBackground(1);
    addBox(1, 400, 270, s.centerX, s.centerY);
    // Every touch on the screen turns the page, wherever the art leaves gaps.
    auto catcher = platform::Rect::create(s.screenWidth, s.screenHeight);
    catcher->setPosition(s.centerX, s.centerY);
    catcher->setVisible(false);
    catcher->setHitTestable(true);
    catcher->addTouchListener([this](const platform::TouchEvent& touch) { return touched(touch); });
    view()->insert(catcher);
    // Must follow the reading of pages_, because the length of the chain is taken from it.
    buildMachine();
    machine_->resetState();
}

void ScreenTutorial::buildMachine() {
    auto states = std::make_shared<vl::VLStateMachine::States>();
    // At least one page, so the first touch never finishes before anything showed.
    const std::size_t count = std::max<std::size_t>(pages_.size(), 1);
    for (std::size_t index = 1; index <= count; ++index) {
        vl::VLStateMachine::State page;
        page.onEnter = [this, index](const nlohmann::json&) { showPage(index); };
        page.onExit = [this](const nlohmann::json&) { removePage(); };
        // With three pages the inputs lead page1, page2, page3, final. With no pages count is 1,
        // and page1 leads straight to final.
        const std::string next = index == count ? kFinalState : pageState(index + 1);
        page.transitionTable = vl::VLStateMachine::TransitionTable{{kInputNext, next}};
        (*states)[pageState(index)] = std::move(page);
    }
    vl::VLStateMachine::State final;
    final.onEnter = [this](const nlohmann::json&) { finish(); };
    (*states)[kFinalState] = std::move(final);
    machine_ = std::make_unique<vl::VLStateMachine>(vl::VLStateMachine::Description{pageState(1), nullptr, states});
}

void ScreenTutorial::showPage(std::size_t index) {
    // True when the style sheet has no pages: page1 exists as a state but has no picture to show.
    if (index > pages_.size()) return;
    const vl::ScreenGeometry s = screen();
    page_ = addImage(pages_[index - 1], s.centerX, s.centerY);
}

void ScreenTutorial::removePage() {
    if (page_) page_->removeSelf();
    page_.reset();
}

void ScreenTutorial::didShow(const platform::SceneEvent&) {
    listening_ = true;
    makeOnlyBackKeyListener([this] { back(); });
}

void ScreenTutorial::willHide(const platform::SceneEvent&) {
    listening_ = false;
    clearBackKeyChain();
}

bool ScreenTutorial::touched(const platform::TouchEvent& event) {
    if (!listening_ || event.phase != platform::TouchPhase::Began) return false;
    KeepAlive keep = keepAlive();  // the last page may leave the scene
    machine_->transitionWithInput(kInputNext);
    playSound("kSFXButtonIn");
    return true;
}

void ScreenTutorial::finish() {
    if (auto* settings = context().find<vl::VLSettingsFile>()) settings->write("didShowTutorial", true);
    // Touches made while the scene changes or the overlay fades must not reach the machine again.
    listening_ = false;
    if (callback_ == kThenPlay) {
        goTo(gameScreenVeskFile, 0, nullptr, "");
    } else if (callback_ == kThenHide) {
        if (manager() != nullptr) manager()->hideOverlay("crossFade", 500);
    } else {
        close();
    }
}

void ScreenTutorial::close() {
    listening_ = false;
    closeOverlay();
}

void ScreenTutorial::back() {
    KeepAlive keep = keepAlive();
    // The same class runs as an overlay or as a scene of its own; the manager's overlay name tells
    // which.
    if (manager() != nullptr && manager()->overlayName() == sceneName()) {
        close();
    } else {
        listening_ = false;
        goTo(homeScreenVeskFile, 400);
    }
}

}  // namespace pv
