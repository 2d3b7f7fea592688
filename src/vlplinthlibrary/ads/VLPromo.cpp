// VLPromo: fetching the promotion list, counting shows and offering deals.
#include "vlplinthlibrary/ads/VLPromo.h"

#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Runtime.h"
#include "platform/native/Alerts.h"
#include "vlplinthlibrary/ads/AdsSupport.h"
#include "vlplinthlibrary/core/VLConfiguration.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"
#include "vlplinthlibrary/economy/VLProducts.h"
#include "vlplinthlibrary/economy/VLShop.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

using nlohmann::json;

namespace {

// Fetches a remote list of promotions, ties its usable entries to catalogue products and offers
// them in an alert that leads to a purchase. A fetched body passes through answered, takeIn,
// promotionOf and productOf into promotions_, after which displayPromo offers the initial
// promotion. Show counts live on disk under the promotion's id, so a limit holds across restarts
// and for every tag sharing that id. The request and alert callbacks hold a weak reference to
// alive_ and do nothing once the object is gone.
std::string textOr(const json& entry, const char* key, const std::string& fallback) {
    return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : fallback;
}

}  // namespace

VLPromo::VLPromo(Context& context) : context_(context) {}

VLPromo::~VLPromo() {
    *alive_ = false;
    if (pendingRequest_ && context_.http() != nullptr) context_.http()->cancel(*pendingRequest_);
}

void VLPromo::install() {
    auto& events = context_.runtime().events();
    resumeListener_ = platform::ScopedListener(events, events.addListener("system", [this](const platform::Event& event) {
        // Other system events pass through here too; only a resume fetches again.
        if (event.data.is_object() && event.data.value("type", "") == platform::system_event::kResume) fetch();
    }));
    fetch();
}

void VLPromo::fetch() {
    const json config = configurationModule(context_, kConfigName);
    // Without a configured url the module stays quiet: no request and no warning.
    if (!config.is_object() || !config.contains("url") || !config["url"].is_string()) return;
    const std::string url = config["url"];
    // Promotions reach real players: only a secure address, or a local server.
    if (!ads::isTrustedLocation(url)) {
        warn("the promotion list is only fetched over https, not from " + url);
        return;
    }
    platform::HttpClient* http = context_.http();
    if (http == nullptr) return;
    platform::HttpRequest request;
    request.url = url;
    std::weak_ptr<bool> alive = alive_;
    pendingRequest_ = http->request(std::move(request), [this, alive](const platform::HttpResponse& response) {
        // alive_ is the only lasting owner of the flag, so this turns true with the object's
        // destruction; it has to come before any member is touched.
        if (alive.expired()) return;
        // Cleared first, so fetching() already answers false while the list is taken in and the
        // promotion shown.
        pendingRequest_.reset();
        answered(response);
    });
}

void VLPromo::answered(const platform::HttpResponse& response) {
    if (response.isError || response.body.empty()) return;
    // A body that is no JSON object changes nothing, yet an initial promotion known from an
    // earlier fetch is still offered below.
    takeIn(platform::decodeJsonOrDiscarded(response.body));
    displayPromo(kInitPromotion);
}

void VLPromo::takeIn(const json& list) {
    if (!list.is_object()) return;
    for (const auto& [tag, entry] : list.items()) {
        // The list is merged, not swapped: tags missing from a newer list stay, and an unusable
        // entry leaves the earlier promotion under its tag.
        if (std::optional<Promotion> promotion = promotionOf(tag, entry)) promotions_[tag] = std::move(*promotion);
    }
}

std::optional<Promotion> VLPromo::promotionOf(const std::string& tag, const json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const std::string id = textOr(entry, "id", "");
    if (id.empty()) {
        warn("promotion '" + tag + "' has no id to count its shows under");
        return std::nullopt;
    }
    // A missing product becomes a null value, which productOf turns down with a warning.
    ProductPtr product = productOf(tag, entry.value("product", json()));
    if (!product) return std::nullopt;
    Promotion promotion;
    promotion.product = std::move(product);
    promotion.text = textOr(entry, "alertText", "");
    promotion.id = id;
    // A limit that is absent or not a number leaves the default of 1, a single show.
    if (entry.contains("limit") && entry["limit"].is_number()) promotion.limit = entry["limit"].get<double>();
    promotion.acceptButton = textOr(entry, "acceptButton", promotion.acceptButton);
    promotion.refuseButton = textOr(entry, "refuseButton", promotion.refuseButton);
    promotion.active = entry.value("active", json());
    return promotion;
}

// A name must be in the catalogue; a record defines a product under a new name only.
ProductPtr VLPromo::productOf(const std::string& tag, const json& product) {
    auto& products = context_.get<VLProducts>();
    try {
        if (product.is_string()) {
            ProductPtr found = products.getProduct(product.get<std::string>());
            if (!found) warn("promotion '" + tag + "' names no catalogue product");
            return found;
        }
        if (!product.is_object() || !product.contains("name") || !product["name"].is_string()) {
            warn("promotion '" + tag + "' has no product");
            return nullptr;
        }
        const std::string name = product["name"];
        // A later fetch that defines the same product again also ends here once the name is in the
        // catalogue; the promotion built earlier then stays in promotions_.
        if (products.getProduct(name)) {
            warn("promotion '" + tag + "' would replace the catalogue's product '" + name + "'");
            return nullptr;
        }
        json fields = json::object();
        // Only these four fields are passed on from the outside record, and a null counts as
        // absent.
        for (const char* key : {"purchaseCredits", "chargeCredits", "productId", "consumable"}) {
            if (product.contains(key) && !product[key].is_null()) fields[key] = product[key];
        }
        ProductPtr defined = Product::fromJson(name, fields);
        // The functions are attached before the product enters the catalogue, so nobody finds it
        // there half set up.
        products.addProductFunctions(*defined);
        products.addNewProduct(defined);
        return defined;
    } catch (const Error& error) {
        warn("promotion '" + tag + "' has an unusable product: " + error.what());
        return nullptr;
    }
}

void VLPromo::displayPromo(const std::string& tag) {
    auto found = promotions_.find(tag);
    if (found == promotions_.end()) return;
    const Promotion& promotion = found->second;
    auto& tables = context_.get<VLTableToDisk>();
    const TableRead read = tables.readTable(kCountsFile);
    // An absent table just means no shows so far. Any other failed read must stop here, because
    // the write below would replace the stored counts with this one entry.
    if (read.status != TableReadStatus::Ok && read.status != TableReadStatus::Absent) return;  // counts kept for the player
    json counts = read.ok() && read.table.is_object() ? read.table : json::object();
    const json& entry = counts.contains(promotion.id) ? counts[promotion.id] : json();
    const double count = entry.is_object() && entry.contains("showCount") && entry["showCount"].is_number()
                             ? entry["showCount"].get<double>()
                             : 0;
    // With limit 1 a count of 0 passes and is stored as 1, and the next call stops here. Limit 0
    // never shows; -1 always passes.
    if (promotion.limit >= 0 && count >= promotion.limit) return;
    // Offers are counted, not purchases: a refused alert uses up a show as well.
    counts[promotion.id] = {{"showCount", count + 1}};
    tables.write(counts, kCountsFile);
    show(promotion);
}

void VLPromo::show(const Promotion& promotion) {
    auto* alerts = context_.find<platform::Alerts>();
    if (alerts == nullptr) return;
    std::weak_ptr<bool> alive = alive_;
    // Held separately because promotion refers into promotions_, where a later fetch may replace
    // the entry while the alert is still open.
    ProductPtr product = promotion.product;
    alerts->show(kAlertTitle, promotion.text, {promotion.refuseButton, promotion.acceptButton},
                 [this, alive, product](const platform::AlertAnswer& answer) {
                     // Answers count from 1 in the order the buttons were passed, so 1 refuses and
                     // 2 accepts; swapping the buttons means changing this number.
                     if (alive.expired() || answer.cancelled || answer.index != 2) return;
                     // The shop blocks the interface while the purchase runs.
                     context_.get<VLShop>().buy(product, product->productIsIAP(), std::nullopt, std::nullopt, false);
                 });
}

void VLPromo::warn(const std::string& text) const { context_.get<VLLogger>().printLine("WARNING : VLPromo: " + text); }

}  // namespace vl
