// VLFBOldEvents: what the earlier social-network clients share in reading
// the plug-in's events and list answers, and in reaching the plug-in.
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
// Whether a list entry has every field of `filters` (an object) at its value.
bool matchesFilters(const nlohmann::json& entry, const nlohmann::json& filters);
// The platform's social plug-in, null when the host registered none.
std::shared_ptr<platform::vendors::SocialNetworkPlugin> socialPlugin(Context& context, const std::string& clientName);
void debugPrint(Context& context, const std::string& line);
// A downloaded picture's file in the temporary directory: a hash of its
// address with a picture extension, so nothing remote becomes part of a path.
std::string pictureFileName(const std::string& url);

}  // namespace fbold
}  // namespace vl
