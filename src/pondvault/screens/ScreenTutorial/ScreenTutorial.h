// ScreenTutorial: the game's instruction pages, one at a time in a framed
// box; each touch that begins turns to the next page. The pages are the
// style sheet's section "tutorial" (image parameters, in showing order) and
// run on a state machine, one state per page and a final state. Passing
// the last page writes "didShowTutorial" and then does what the scene's
// `callback` parameter names: kThenPlay (the first run, from home's Play)
// goes to the game scene; kThenHide (over home, from its Tutorial button)
// hides the overlay; without one the tutorial closes itself.
// Each page's picture carries its own caption.
// The back key closes the overlay early; when the tutorial is a scene of its
// own (the first Play) there is no overlay to hide and it goes home.
#pragma once

#include <memory>
#include <string>

#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLStateMachine.h"

namespace pv {

class ScreenTutorial : public GameScreen {
public:
    static constexpr const char* kThenPlay = "play";
    static constexpr const char* kThenHide = "hide";
    static constexpr const char* kInputNext = "next";
    static constexpr const char* kFinalState = "final";

    explicit ScreenTutorial(vl::Context& context);

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;

    // The state's name: "page1" .. "pageN", then kFinalState.
    const std::string& state() const;
    std::size_t pageCount() const { return pages_.size(); }
    const std::shared_ptr<platform::DisplayObject>& currentPage() const { return page_; }

private:
    void buildMachine();
    void showPage(std::size_t index);
    void removePage();
    void finish();
    void close();
    void back();
    bool touched(const platform::TouchEvent& event);

    std::string callback_;
    nlohmann::json pages_ = nlohmann::json::array();
    std::shared_ptr<platform::DisplayObject> page_;
    std::unique_ptr<vl::VLStateMachine> machine_;
    bool listening_ = false;
};

}  // namespace pv
