// VLPromo: special deals the maker publishes remotely. The list (tag ->
// {product, alertText, id, limit, acceptButton, refuseButton, active}) is
// fetched from `url` of VLPromoConfig when the module loads and on every
// resume, and "InitPromotion" is offered after each fetch that answered a
// body. displayPromo(tag) shows the promotion's alert while its show count
// (per id, in the table "VLPromo.json") is below its limit (negative: no
// limit); accepting buys the product through VLShop.
// Outside documents never change the catalogue's own entries: a promotion
// names an existing catalogue product, or defines one under a new name; an
// entry naming an unknown product, defining one over an existing name or
// lacking an id is ignored. The list is fetched over https only (plain http
// is allowed for loopback hosts, where local servers run).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Events.h"
#include "vlplinthlibrary/economy/VLProductRecord.h"

namespace platform {
struct HttpResponse;
}

namespace vl {

class Context;

struct Promotion {
    ProductPtr product;
    std::string text;
    std::string id;
    double limit = 1;
    std::string acceptButton = "Yes!";
    std::string refuseButton = "No, thanks.";
    nlohmann::json active;  // kept with the promotion; nothing consults it
};

class VLPromo {
public:
    static constexpr const char* kConfigName = "VLPromoConfig";
    static constexpr const char* kCountsFile = "VLPromo.json";
    static constexpr const char* kInitPromotion = "InitPromotion";
    static constexpr const char* kAlertTitle = "Special Offer";

    explicit VLPromo(Context& context);
    ~VLPromo();
    VLPromo(const VLPromo&) = delete;
    VLPromo& operator=(const VLPromo&) = delete;

    // The module's load: fetches now and on every resume.
    void install();
    void fetch();
    void displayPromo(const std::string& tag);

    const std::map<std::string, Promotion>& promotions() const { return promotions_; }
    bool fetching() const { return pendingRequest_.has_value(); }
    // Takes in a fetched list (a JSON object of entries); anything else changes nothing.
    void takeIn(const nlohmann::json& list);

private:
    void answered(const platform::HttpResponse& response);
    std::optional<Promotion> promotionOf(const std::string& tag, const nlohmann::json& entry);
    ProductPtr productOf(const std::string& tag, const nlohmann::json& product);
    void show(const Promotion& promotion);
    void warn(const std::string& text) const;

    Context& context_;
    std::map<std::string, Promotion> promotions_;
    platform::ScopedListener resumeListener_;
    std::optional<std::uint64_t> pendingRequest_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards callbacks that may outlive this
};

}  // namespace vl
