// Tests of the store redirector: the store pop-up, and the Amazon web link
// when no pop-up could be shown.
#include <gtest/gtest.h>

#include "platform/native/NativeUi.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLStoreRedirector.h"

namespace {

using nlohmann::json;

class VLStoreRedirector : public economytest::EconomyFixture {
protected:
    // The calls the platform's native views received on a store, with the pop-up available or not.
    std::vector<platform::NativeCall> redirectOn(const char* storeName, bool popupAvailable) {
        // Exactly one store flag is on, and it is set before start() so that the runtime comes up
        // on that store.
        store = vl::VLStoreFlags{{{storeName, true}}};
        start();
        platform::NativeUi ui(runtime(), run->files, platform::NativeUiParams{platform::NativeMode::Scripted});
        ui.scriptPopupAvailable("appStore", popupAvailable);
        // The deleter does nothing because ui lives on this function's stack; a normal shared_ptr
        // would try to delete it.
        context().set(std::shared_ptr<platform::NativeUi>(&ui, [](platform::NativeUi*) {}));
        vl::VLStoreRedirector(context()).redirect({"123456", std::nullopt, std::string("br.com.velmo.pondvault")});
        // Copied out while ui still exists. The context's entry is then removed before the return,
        // since it would otherwise point at a destroyed object.
        std::vector<platform::NativeCall> calls = ui.calls();
        context().remove<platform::NativeUi>();
        return calls;
    }
    static int count(const std::vector<platform::NativeCall>& calls, const char* name) {
        int n = 0;
        // The comparison adds 1 for a matching name and 0 otherwise.
        for (const auto& call : calls) n += call.name == name;
        return n;
    }
};

TEST_F(VLStoreRedirector, ThePopUpOrTheWebLink) {
    struct Case {
        const char* store;
        bool popup;
        int popups;  // pop-ups asked for
        int links;
    };
    // Only amazon falls back to the link: without a pop-up it gets one request and one link, while
    // google gets the request alone. On microsoft neither call is made.
    for (const Case& c : {Case{"google", true, 1, 0}, Case{"google", false, 1, 0}, Case{"amazon", true, 1, 0},
                          Case{"amazon", false, 1, 1}, Case{"microsoft", true, 0, 0}}) {
        auto calls = redirectOn(c.store, c.popup);
        EXPECT_EQ(count(calls, "showPopup"), c.popups) << c.store << " " << c.popup;
        EXPECT_EQ(count(calls, "openURL"), c.links) << c.store << " " << c.popup;
    }
}

TEST_F(VLStoreRedirector, ThePopUpListsOnlyTheCurrentStoreAndTheLinkIsHttps) {
    auto calls = redirectOn("amazon", true);
    ASSERT_EQ(calls.size(), 1u);
    // Searches the dumped text, so the list must hold amazon and nothing else for the closing
    // bracket to match.
    EXPECT_EQ(calls[0].args.dump().find("\"supportedAndroidStores\":[\"amazon\"]") != std::string::npos, true)
        << calls[0].args.dump();
    calls = redirectOn("amazon", false);
    ASSERT_EQ(count(calls, "openURL"), 1);
    // The link is opened after the pop-up request, which makes it the last call; its p parameter
    // is the third value given to redirect().
    EXPECT_EQ(calls.back().args["url"], "http://www.amazon.com/gp/mas/dl/android?p=br.com.velmo.pondvault");
}

}  // namespace
