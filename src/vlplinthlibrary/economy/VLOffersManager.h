// VLOffersManager: the timed offers of one configuration, built in priority
// order on one set of wall-clock clocks, and the list of the active ones.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vlplinthlibrary/core/VLRealWorldClocks.h"
#include "vlplinthlibrary/economy/VLOffer.h"

namespace vl {

struct OffersManagerConfig {
    std::vector<std::string> offersPriority;
    std::map<std::string, OfferConfig> offersConfig;
    std::string saveFilename;
    VLRealWorldClocksConfig clock;  // its notificationsPrefix is required
};

class VLOffersManager {
public:
    static std::shared_ptr<VLOffersManager> create(Context& context, OffersManagerConfig config);
    VLOffersManager(Context& context, OffersManagerConfig config);

    // Updates every offer in priority order and answers the active ones.
    std::vector<std::shared_ptr<VLOffer>> checkForActiveOffers();

    const std::map<std::string, std::shared_ptr<VLOffer>>& offers() const { return offers_; }
    VLRealWorldClocks& realWorldClocks() { return *clocks_; }

private:
    OffersManagerConfig config_;
    std::shared_ptr<VLRealWorldClocks> clocks_;
    std::map<std::string, std::shared_ptr<VLOffer>> offers_;
};

}  // namespace vl
