/*
 * Checks how a notification center delivers a signal, given as a name or a path of names, to the
 * functions and observers registered for it. The fixture takes the center from a fresh context,
 * and listeners append their names to one shared list, so a test compares the order of delivery
 * with the order of registration. Delivery walks the path from its top node down and, within a
 * node, from the latest registration to the earliest. The tests also change registrations during a
 * delivery, let listeners throw, and end registrations through tokens, names, observers,
 * definitions and scoped owners.
 */
#include "vlplinthlibrary/core/VLNotification.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"

using nlohmann::json;
using Center = vl::VLNotification;

namespace {

// The order of the members matters: the context holds a pointer to the runtime and the center is
// taken from the context, so they are built in this order and destroyed in reverse.
struct VLNotification : ::testing::Test {
    platform::Runtime runtime;
    vl::Context context{vl::ContextPlatform{&runtime}};
    Center& center = context.get<Center>();
    std::vector<std::string> calls;

    // The listener owns a copy of the name but points back to the fixture for the list, so it may
    // not be called after the fixture is gone.
    Center::Listener record(std::string name) {
        return [this, name](Center&, const json&) { calls.push_back(name); };
    }
};

// An observer that writes into the fixture's list through a pointer, so that what it heard can
// still be read after it has been destroyed.
struct Watcher {
    std::vector<std::string>* calls;
    std::string name;
    void heard(Center&, const json&) { calls->push_back(name); }
};

// The watcher arrives as an argument at delivery instead of being captured, so the method cannot
// keep its observer alive.
Center::Method<Watcher> heard() {
    return [](Watcher& watcher, Center& center, const json& payload) { watcher.heard(center, payload); };
}

}  // namespace

TEST_F(VLNotification, LatestRegistrationFirstAndAnswersInThatOrder) {
    for (const char* name : {"A", "B", "C"}) {
        center.registerAnswering("x", [this, name](Center& subject, const json& payload) -> json {
            EXPECT_EQ(&subject, &center);
            calls.push_back(name);
            return std::string(name) + payload.get<std::string>();
        });
    }
    // Registered last and so called first, but as a plain listener it adds nothing to the results,
    // which hold three answers for four calls.
    center.registerListener("x", record("silent"));
    const auto results = center.notify("x", "!");
    EXPECT_EQ(calls, (std::vector<std::string>{"silent", "C", "B", "A"}));
    EXPECT_EQ(results, (Center::Results{"C!", "B!", "A!"}));
}

TEST_F(VLNotification, PathDeliversTopNodeFirstAndOnlyAlongThePath) {
    center.registerListener("a", record("a"));
    center.registerListener({"a", "b"}, record("ab"));
    center.registerListener({"a", "c"}, record("ac"));
    center.registerListener({"a", "b", "c"}, record("abc"));
    center.notify({"a", "b"});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "ab"}));

    calls.clear();
    center.deregisterAll("a");
    // Registering the deeper path again brings back a node for a, but without listeners of its
    // own, so posting a alone reaches nobody.
    center.registerListener({"a", "b"}, record("ab"));
    EXPECT_TRUE(center.notify("a").empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(VLNotification, NumbersAndTheirTextAreTheSameCrumb) {
    // A number used as a signal is turned into its text, so registering under 5 and posting the
    // string, the number or a path all meet at one node.
    center.registerListener(5, record("five"));
    center.notify("5");
    center.notify(5);
    const vl::SignalPath path{"5"};
    center.notify(path);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(VLNotification, RemovalDuringDeliveryFollowsTheSlotOrder) {
    vl::NotificationToken tokenA = center.registerListener("x", record("A"));
    center.registerListener("x", record("B"));
    center.registerListener("x", [&](Center&, const json&) {
        calls.push_back("C");
        // The slots are A, B, C and the walk starts at C. Removing A moves C into the first slot,
        // and the walk goes on to B; C is not called a second time although its new slot had not
        // been visited yet.
        center.deregister(tokenA);  // C moves into A's slot, below the walk
    });
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B"}));

    calls.clear();
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));  // slots now C, B
}

TEST_F(VLNotification, ListenersRemovingThemselvesAreEachCalledOnce) {
    // Sized in advance, because the listeners look up their token by index when they run, after
    // registration has filled it in.
    std::vector<vl::NotificationToken> tokens(5);
    std::vector<int> callsOf(5, 0);
    for (int i = 0; i < 5; ++i) {
        tokens[i] = center.registerListener("pause", [&, i](Center&, const json&) {
            ++callsOf[i];
            center.deregister(tokens[i]);
            // Adding to another signal in the middle of a delivery must not disturb the walk over
            // this one.
            center.registerListener("resume", record("resume"));
        });
    }
    center.notify("pause");
    EXPECT_EQ(callsOf, (std::vector<int>(5, 1)));
    EXPECT_EQ(center.listenerCount("pause"), 0u);
    EXPECT_EQ(center.listenerCount("resume"), 5u);
}

TEST_F(VLNotification, ListenerAddedDeeperDuringDeliveryIsCalledAppendedOneIsNot) {
    center.registerListener("a", [&](Center&, const json&) {
        calls.push_back("a");
        // Registers on the first call only. The listener appended to the node being delivered is
        // left out of this posting, while the one below is found, because the deeper node is read
        // after this one is finished.
        if (calls.size() == 1) {
            center.registerListener("a", record("late a"));
            center.registerListener({"a", "b"}, record("new ab"));
        }
    });
    center.notify({"a", "b"});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "new ab"}));
}

TEST_F(VLNotification, NestedPostingRunsToItsEndAtOnce) {
    center.registerListener("inner", record("inner"));
    center.registerListener("outer", record("outer first"));
    center.registerListener("outer", [&](Center&, const json&) {
        calls.push_back("outer last");
        // The inner posting completes before this call returns, so its listener is heard ahead of
        // the remaining outer one.
        center.notify("inner");
    });
    center.notify("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer last", "inner", "outer first"}));
}

TEST_F(VLNotification, ObserversAreHeldWeaklyAndDeadEntriesDropped) {
    auto kept = std::make_shared<Watcher>(Watcher{&calls, "kept"});
    auto gone = std::make_shared<Watcher>(Watcher{&calls, "gone"});
    center.registerObserver("x", kept, "heard", heard());
    center.registerObserver("x", gone, "heard", heard());
    center.registerObserver("x", kept, "heard", heard());  // a second, distinct entry
    // Shows that registration did not take a share of ownership: dropping the test's pointer
    // destroys the watcher.
    std::weak_ptr<Watcher> watch = gone;
    gone.reset();
    EXPECT_TRUE(watch.expired());

    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "kept"}));
    // Three entries were registered; the delivery dropped the one whose observer is gone. The two
    // for the same observer and method remain separate.
    EXPECT_EQ(center.listenerCount("x"), 2u);
}

TEST_F(VLNotification, DeregisterObserverRemovesOnlyThatObserversEntries) {
    auto mine = std::make_shared<Watcher>(Watcher{&calls, "mine"});
    auto theirs = std::make_shared<Watcher>(Watcher{&calls, "theirs"});
    center.registerObserver("x", mine, "heard", heard());
    center.registerObserver("x", mine, "other", heard());
    center.registerObserver({"x", "deep"}, mine, "heard", heard());
    center.registerObserver("x", theirs, "heard", heard());
    center.registerListener("x", record("function"));

    // Without a method name, both methods go, and so does the entry on the deeper path below x.
    // Observers are told apart by address, so the other watcher stays.
    center.deregisterObserver("x", mine.get());
    center.notify({"x", "deep"});
    EXPECT_EQ(calls, (std::vector<std::string>{"function", "theirs"}));
    EXPECT_EQ(center.listenerCount({"x", "deep"}), 0u);
}

TEST_F(VLNotification, DeregisterObserverByMethodNameKeepsItsOtherMethods) {
    auto mine = std::make_shared<Watcher>(Watcher{&calls, "mine"});
    center.registerObserver("x", mine, "heard", heard());
    center.registerObserver("x", mine, "other", [](Watcher& watcher, Center&, const json&) {
        watcher.calls->push_back("other");
    });
    // The method name given at registration serves as the key here; it narrows the removal to that
    // one entry.
    center.deregisterObserver("x", mine.get(), "heard");
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
}

TEST_F(VLNotification, ThrowingObserverBecomesUnhandledErrorAndDeliveryGoesOn) {
    json reported;
    runtime.events().addListener("unhandledError", [&](const platform::Event& event) { reported = event.data; });
    auto watcher = std::make_shared<Watcher>(Watcher{&calls, "w"});
    center.registerListener("x", record("first registered"));
    // Registered last and so called first: the earlier listener is heard only if delivery survives
    // this throw.
    center.registerObserver("x", watcher, "boom", [](Watcher&, Center&, const json&) {
        throw std::runtime_error("observer failed");
    });
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"first registered"}));
    EXPECT_EQ(reported["errorMessage"], "observer failed");
    EXPECT_EQ(reported["safeCall"], true);
}

TEST_F(VLNotification, ThrowingFunctionListenerStopsDeliveryAndReachesThePoster) {
    center.registerListener({"x", "y"}, record("deeper"));
    center.registerListener("x", record("first registered"));
    // Unlike an observer's error, this one leaves notify. As the latest registration it runs
    // first, so neither the other listener on x nor the one on the deeper path is reached.
    center.registerListener("x", [](Center&, const json&) { throw std::runtime_error("listener failed"); });
    EXPECT_THROW(center.notify({"x", "y"}), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    center.notify("other");  // the center is still usable after the throw
    center.registerListener("other", record("other"));
    center.notify("other");
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
}

TEST_F(VLNotification, DeregisterAllDropsATopLevelNameNotAPath) {
    center.registerListener("x", record("x"));
    center.registerListener({"x", "y"}, record("xy"));
    // There is no top-level signal y, only one below x, so this removes nothing and both listeners
    // are still called.
    center.deregisterAll("y");
    center.notify({"x", "y"});
    EXPECT_EQ(calls.size(), 2u);
    // Dropping the top-level name takes the listeners on deeper paths with it.
    center.deregisterAll("x");
    calls.clear();
    center.notify({"x", "y"});
    EXPECT_TRUE(calls.empty());
}

TEST_F(VLNotification, PrivateCentersShareNothing) {
    // Built directly on the same context without being stored in it, so it keeps listeners of its
    // own under the same signal names.
    auto own = std::make_shared<Center>(context);
    own->registerListener("x", record("private"));
    center.registerListener("x", record("shared"));
    own->notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"private"}));
    own->deregisterAll("x");
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"private", "shared"}));
}

TEST_F(VLNotification, PostingWithoutASignalIsAnError) {
    const vl::SignalPath empty;
    EXPECT_THROW(center.notify(empty), vl::Error);
    EXPECT_THROW(center.registerListener(empty, record("x")), vl::Error);
}

TEST_F(VLNotification, PosterPostsItsSignalWithTheArgument) {
    json heardPayload;
    center.registerListener({"VLFB", "requestBegan"}, [&](Center&, const json& payload) {
        heardPayload = payload;
    });
    // The returned callable remembers the path, so the caller supplies nothing but the payload.
    auto post = center.poster({"VLFB", "requestBegan"});
    post(json{{"type", "login"}});
    EXPECT_EQ(heardPayload["type"], "login");
}

TEST_F(VLNotification, ADefinitionRegistersAndDeregistersAllItsLeaves) {
    auto service = std::make_shared<Watcher>(Watcher{&calls, "service"});
    const std::vector<Center::DefinitionLeaf<Watcher>> definition = {
        {{"VLFB", "requestBegan", "logout"}, "onLogoutBegan", heard()},
        {{"VLFB", "requestFinished", "login"}, "onLoginFinished", heard()},
    };
    center.registerDefinition(definition, service);
    center.notify({"VLFB", "requestBegan", "logout"});
    center.notify({"VLFB", "requestFinished", "login"});
    // No leaf of the definition matches this path, so the count stays at 2.
    center.notify({"VLFB", "requestFinished", "logout"});
    EXPECT_EQ(calls.size(), 2u);
    // Takes the same leaves and the observer's address, so the definition has to be unchanged
    // since it was registered.
    center.deregisterDefinition(definition, service.get());
    center.notify({"VLFB", "requestBegan", "logout"});
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(center.listenerCount("VLFB"), 0u);
}

TEST_F(VLNotification, ScopedRegistrationEndsWithItsOwner) {
    // The scoped owner takes the center as a shared pointer, which the fixture's plain reference
    // cannot supply.
    auto shared = context.findShared<Center>();
    {
        vl::ScopedNotification scoped(shared, center.registerListener("x", record("scoped")));
        center.notify("x");
        vl::ScopedNotification moved = std::move(scoped);
        // If the moved-from object still held the registration, this reset would end it and the
        // second posting would go unheard. The closing brace destroys the real owner, so the third
        // posting adds nothing and the total is 2.
        scoped.reset();  // the moved-from one no longer owns the listener
        center.notify("x");
    }
    center.notify("x");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(VLNotification, OneFunctionInTwoSlotsIsCalledOnceAndRemovedAtOnce) {
    // Identity comes from the shared pointer, since two function objects cannot be compared with
    // each other.
    auto shared = std::make_shared<const Center::Listener>(record("shared"));
    center.registerFunction("x", shared);
    center.registerListener("x", record("other"));
    center.registerFunction("x", shared);
    // The slots are shared, other, shared. The walk starts at the last, calls it, then other, and
    // passes over the first slot because that function has already been called.
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"shared", "other"}));
    // One call clears both slots, leaving a single listener.
    center.deregisterFunction("x", shared);
    calls.clear();
    center.notify("x");
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
    EXPECT_EQ(center.listenerCount("x"), 1u);
}

TEST_F(VLNotification, DeprecatedDeregisterByNameRemovesEverybodysListenersUnderIt) {
    auto watcher = std::make_shared<Watcher>(Watcher{&calls, "watcher"});
    center.registerListener("x", record("x"));
    center.registerObserver(vl::SignalPath{"x", "deep"}, watcher, "heard", heard());
    center.registerListener("y", record("y"));
    center.deregister(vl::SignalPath{"x", "deep"});  // a path removes nothing
    EXPECT_EQ(center.listenerCount(vl::SignalPath{"x", "deep"}), 1u);
    // A single name removes what was registered at x and below it, including another owner's
    // observer on the deeper path.
    center.deregister("x");
    center.notify(vl::SignalPath{"x", "deep"});
    center.notify("y");
    EXPECT_EQ(calls, std::vector<std::string>{"y"});
}

TEST_F(VLNotification, MethodNamesAreLookedUpAtEachDelivery) {
    // An observer that answers for its methods by name when asked; a null answer means it has no
    // such method.
    struct Named : vl::VLNotificationObserver {
        std::vector<std::string>* calls;
        std::string current = "first";
        NotificationMethod notificationMethod(std::string_view name) override {
            if (name != "onSignal") return nullptr;
            return [this](Center&, const json&) { calls->push_back(current); };
        }
    };
    auto observer = std::make_shared<Named>();
    observer->calls = &calls;
    center.registerObserver("x", observer, "onSignal");
    // Registering an unknown method name is accepted; the failure shows up at delivery, as an
    // unhandledError event, and does not keep the other entry from being called.
    center.registerObserver("x", observer, "missing");
    std::vector<json> errors;
    runtime.events().addListener("unhandledError", [&](const platform::Event& event) { errors.push_back(event.data); });
    center.notify("x");
    // Changed between two postings without registering again, so the second delivery must pick up
    // the new value.
    observer->current = "replaced";
    center.notify("x");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "replaced"}));
    ASSERT_EQ(errors.size(), 2u) << "the missing method, once per delivery";
}

TEST_F(VLNotification, RegisteringWithoutACallableIsAnErrorOnlyInADebugBuild) {
    center.setDebug(false);
    // Outside debug the call returns an empty token and stores nothing.
    EXPECT_FALSE(center.registerListener("x", nullptr));
    EXPECT_EQ(center.listenerCount("x"), 0u);
    center.setDebug(true);
    // Capturing has to begin before the refused call, because the warning is printed before the
    // error is thrown. The text is fetched after the handler.
    testing::internal::CaptureStderr();
    try {
        center.registerListener("x", nullptr);
        FAIL() << "a debug build refuses it";
    } catch (const vl::Error& error) {
        EXPECT_STREQ(error.what(),
                     "ERROR : VLNotification :: Error :: Trying to register without a signal nor listener definition.");
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("VLNotification :: Warning :: registration or deregistration parameters without a callable "
                           "method\nstack traceback:"),
              std::string::npos);
}
