// ScreenBuffs: the boosts overlay "Choose your Boosts", shown over the game
// scene before a run from the third play on. Four cards offer the one-run
// boosts (red and blue fireflies, more lily pads, the gem-bug radar), each a
// credit of the ledger bought through the shop with tokens or coins; when
// the player is short, the shop offers the matching token or coin pack with
// the card's message. A taken boost (its credit above 0) shows its selected
// look and "Using" and cannot be given back. Every shop purchase refreshes
// the cards and the coin and token counters. Play locks the overlay's
// touches and hides it; the game scene then spends the boosts in the run.
// The overlay swallows every touch so none reaches the run below.
#pragma once

#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/SceneManager.h"
#include "pondvault/screens/GameScreen.h"
#include "vlplinthlibrary/core/VLNotification.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace vl {
class Context;
class VLLabelled;
class VLStateButton;
}  // namespace vl

namespace pv {

class ScreenBuffs : public GameScreen {
public:
    static constexpr double kCardSpacing = 120;  // from card to card
    static constexpr double kPriceScale = 0.6;   // price badges inside the card

    // One boost card.
    struct Card {
        std::string credit;
        vl::ProductPtr product;
        std::string offerProduct, offerMessage;
        std::shared_ptr<platform::Group> group;
        std::shared_ptr<vl::VLStateButton> button;  // state true: taken
        std::shared_ptr<platform::DisplayObject> equipedString;  // "Using"
        std::shared_ptr<vl::VLLabelled> coinsHolder, tokenHolder;
    };

    explicit ScreenBuffs(vl::Context& context) : GameScreen(context, "ScreenBuffs"), context_(context) {}
    ~ScreenBuffs() override;

    void create(const platform::SceneEvent& event) override;
    void didShow(const platform::SceneEvent& event) override;
    void willHide(const platform::SceneEvent& event) override;

    const std::vector<Card>& buffs() const { return buffs_; }
    const std::shared_ptr<platform::Group>& playButton() const { return play_; }
    vl::VLLabelled* tokensHolder() const { return tokensHolder_.get(); }
    vl::VLLabelled* coinsHolder() const { return holder_.get(); }
    // The card's refresh: its look, its price badges and "Using".
    void update(Card& card);

private:
    void buildCard(size_t index, double left, double top);
    void buildCardFoot(Card& card, double width, double height, double descriptionBottom);
    void tapCard(size_t index);
    void addBuff(const Card& card);
    void refresh();
    void play();
    void stopListening();
    double credits(std::string_view name) const;
    static nlohmann::json shown(double amount);

    vl::Context& context_;
    std::vector<Card> buffs_;
    std::shared_ptr<platform::Group> play_;
    std::shared_ptr<vl::VLLabelled> tokensHolder_, holder_;
    std::shared_ptr<platform::DisplayObject> swallower_;
    platform::ListenerId swallowListener_ = 0;
    vl::NotificationToken didBuy_;
};

}  // namespace pv
