// VLFBOldEvents: what the earlier social-network clients share in reading
// the plug-in's events and in reaching the plug-in (what they share with the
// current client too is in social/VLFBCommon).
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform::vendors {
class SocialNetworkPlugin;
}

namespace vl {

class Context;

namespace fbold {

bool isError(const nlohmann::json& event);
// The event's response text; empty when it has none.
std::string responseText(const nlohmann::json& event);
// The event's response decoded from its JSON text; null when it is not JSON.
nlohmann::json decodedResponse(const nlohmann::json& event);
// The platform's social plug-in, null when the host registered none.
std::shared_ptr<platform::vendors::SocialNetworkPlugin> socialPlugin(Context& context, const std::string& clientName);
void debugPrint(Context& context, const std::string& line);

}  // namespace fbold
}  // namespace vl
