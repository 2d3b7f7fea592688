// Tests of timed offers on the virtual wall clock: starting and ending,
// the delay between showings, discounts, purchases and restarts.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Runtime.h"
#include "vlplinthlibrary/economy/EconomyFixture.h"
#include "vlplinthlibrary/economy/VLCredits.h"
#include "vlplinthlibrary/economy/VLOffersManager.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"

namespace {

using nlohmann::json;

// Seconds in an hour: offers are configured in hours while the wall clock counts seconds.
constexpr double kHour = 3600;

// The condition flag and the stop counter live in the fixture, not in a run, so they keep their
// values when a test restarts the game and the offer callbacks of the new run share them.
class VLOffersManager : public economytest::EconomyFixture {
protected:
    void SetUp() override { require("vlplinthlibrary.VLShop"); }
    vl::ProductPtr product(const std::string& name) { return get<vl::VLProducts>().getProduct(name); }
    // A 24-hour showing with a 48-hour delay. The product is looked up in the current run, so a
    // test that restarts the game must call this again rather than reuse an old configuration.
    vl::OfferConfig dayOffer() {
        vl::OfferConfig offer;
        offer.version = 1;
        offer.delay = 48;
        offer.duration = 24;
        offer.product = product("kProductBuff3");
        // The flag is read at each evaluation, so a test can flip it while the offer is already
        // running.
        offer.conditions = {[this](const vl::VLOffer&) { return conditionsHold; }};
        offer.onStop = [this](vl::VLOffer&) { ++stops; };
        return offer;
    }
    // Builds a manager with the single offer "day". The fixed save file name is what lets a second
    // manager, made after a restart, find the state of the first.
    std::shared_ptr<vl::VLOffersManager> manager(vl::OfferConfig offer) {
        vl::OffersManagerConfig config;
        config.offersPriority = {"day"};
        config.offersConfig["day"] = std::move(offer);
        config.saveFilename = "offers.json";
        config.clock.notificationsPrefix = {"offers"};
        return vl::VLOffersManager::create(context(), std::move(config));
    }
    // Moves the wall clock on by hours, then lets the clocks tick once.
    void laterBy(double hours) {
        // The wall clock jumps in one step, with no ticks in between; the 1000 ms afterwards let
        // the offers notice, and add one second to the elapsed time.
        runtime().virtualClock()->setWallSeconds(runtime().wallSeconds() + hours * kHour);
        runtime().advance(1000);
    }
    bool conditionsHold = true;
    int stops = 0;
};

TEST_F(VLOffersManager, AShowingStartsRunsItsHoursAndComesBackAfterTheDelay) {
    auto offers = manager(dayOffer());
    auto& day = *offers->offers().at("day");
    EXPECT_FALSE(day.active());
    ASSERT_EQ(offers->checkForActiveOffers().size(), 1u);  // a new version starts at once
    laterBy(23);
    EXPECT_TRUE(day.active());
    // 23 hours and one ticking second have gone, which leaves about 3599 seconds of the 24 hours,
    // hence the tolerance of 2.
    EXPECT_NEAR(day.remainingSeconds(), kHour, 2);
    // 23 + 1.1 = 24.1 hours is past the duration, so the tick alone ends the showing, without a
    // call to checkForActiveOffers().
    laterBy(1.1);
    EXPECT_FALSE(day.active());
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(offers->checkForActiveOffers().empty()) << "same version: the delay applies";
    laterBy(48);
    EXPECT_EQ(offers->checkForActiveOffers().size(), 1u);
}

TEST_F(VLOffersManager, FailingConditionsStopAShowing) {
    auto offers = manager(dayOffer());
    offers->checkForActiveOffers();
    std::vector<std::string> posted;
    // The listeners are added after the offer has started, so only the signals of the stop are
    // recorded. The signal is captured by value because the loop variable changes.
    for (const char* signal : {vl::kVLOfferStopedNotification, vl::kVLOfferUpdatedNotification})
        get<vl::VLNotification>().registerListener(signal, [&, signal](vl::VLNotification&, const json&) { posted.push_back(signal); });
    conditionsHold = false;
    // The check itself ends the showing: the stop is posted first, then the update.
    EXPECT_TRUE(offers->checkForActiveOffers().empty());
    EXPECT_EQ(posted, (std::vector<std::string>{"kVLOfferStopedNotification", "kVLOfferUpdatedNotification"}));
}

TEST_F(VLOffersManager, ADiscountSellsItsProductForItsFirstHours) {
    vl::OfferConfig offer = dayOffer();
    // The last value is the discount's length in hours: for the first 2 of the 24 hours the offer
    // sells kProductBuff4 in place of its own product.
    offer.discount = vl::OfferDiscount{json("50%"), product("kProductBuff4"), 2};
    auto offers = manager(offer);
    auto& day = *offers->offers().at("day");
    offers->checkForActiveOffers();
    EXPECT_EQ(day.getOfferedProduct(), product("kProductBuff4"));
    EXPECT_TRUE(day.getDiscount()->remainingTime);
    // 2.5 hours is past the discount but well inside the showing, so the offer falls back to its
    // own product. The discount's value can still be read; only its remaining time is gone.
    laterBy(2.5);
    EXPECT_EQ(day.getOfferedProduct(), product("kProductBuff3"));
    EXPECT_FALSE(day.getDiscount()->remainingTime);
    EXPECT_EQ(day.getDiscount()->value, "50%");
}

TEST_F(VLOffersManager, ABoughtOfferEndsWithoutAStopAndOneThatNeverStoppedStartsAgainAtTheNextUpdate) {
    auto offers = manager(dayOffer());
    auto& day = *offers->offers().at("day");
    offers->checkForActiveOffers();
    get<vl::VLCredits>().setCredits("kCreditCoins", 500);
    get<vl::VLShop>().buy(product("kProductBuff4"));  // not the offer's product
    EXPECT_TRUE(day.active());
    // Buying through the offer ends it and records the version bought, here 1, whereas the shop
    // purchase above left it running.
    day.buy();
    EXPECT_FALSE(day.active());
    EXPECT_EQ(get<vl::VLCredits>().getCredits("kCreditBuff3"), 1);
    EXPECT_EQ(day.getLastVersionPurchased(), json(1));
    EXPECT_EQ(stops, 0) << "a purchase is no stop";
    EXPECT_EQ(offers->checkForActiveOffers().size(), 1u) << "no stop time: its delay has long passed";
    EXPECT_TRUE(day.active());
}

TEST_F(VLOffersManager, ARunningShowingResumesAfterARestartAndOneThatEndedMeanwhileStops) {
    auto offers = manager(dayOffer());
    offers->checkForActiveOffers();
    laterBy(10);
    // The next start of the game, `hours` later on the wall clock.
    auto restartAfter = [&](double hours) {
        // The time is read before start(), since the new run brings its own clock, which is then
        // set by hand. The old manager is dropped before its run is replaced, and the new one is
        // made last so that it sees the right time from its first update.
        const double wall = runtime().wallSeconds();
        offers.reset();
        start();
        runtime().virtualClock()->setWallSeconds(wall + hours * kHour);
        offers = manager(dayOffer());
    };
    restartAfter(0);
    // The offer is looked up anew after each restart because a new manager has its own offer
    // objects.
    EXPECT_TRUE(offers->offers().at("day")->active()) << "the first clock update brings it back";
    // 10 of the 24 hours were used before the restart, which leaves 14; the tolerance covers the
    // seconds spent ticking.
    EXPECT_NEAR(offers->offers().at("day")->remainingSeconds(), 14 * kHour, 5);
    // 10 + 20 = 30 hours exceeds the 24, so the showing ended while the game was closed, and its
    // stop callback still runs once.
    restartAfter(20);
    EXPECT_FALSE(offers->offers().at("day")->active());
    EXPECT_EQ(stops, 1);
}

// With an unchanged version an ended showing comes back only once its
// delay, counted in hours, has passed since its end.
TEST_F(VLOffersManager, AnEndedShowingWaitsItsDelayInHoursBeforeComingBack) {
    vl::OfferConfig offer = dayOffer();
    offer.delay = 2;
    offer.duration = 1;
    auto offers = manager(offer);
    auto& day = *offers->offers().at("day");
    ASSERT_EQ(offers->checkForActiveOffers().size(), 1u);
    laterBy(1.01);
    ASSERT_FALSE(day.active());
    struct Step {
        double hours;  // waited since the previous step
        bool back;
    };
    // The waits add up to 0.5, 1.9 and 2.05 hours against a delay of 2, so only the last check
    // brings the offer back. A delay counted in another unit would fail one of the steps.
    for (const Step& step : {Step{0.5, false}, Step{1.4, false}, Step{0.15, true}}) {
        laterBy(step.hours);
        EXPECT_EQ(offers->checkForActiveOffers().size(), step.back ? 1u : 0u) << step.hours << " hours later";
    }
}

}  // namespace
