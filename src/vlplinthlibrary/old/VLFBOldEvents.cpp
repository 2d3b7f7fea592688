// VLFBOldEvents: event reading and plug-in look-up of the earlier social clients.
#include "vlplinthlibrary/old/VLFBOldEvents.h"

#include <cctype>

#include "platform/Crypto.h"
#include "platform/Json.h"
#include "platform/Url.h"
#include "platform/Plugins.h"
#include "platform/vendors/SocialNetwork.h"
#include "vlplinthlibrary/core/VLConfigRoot.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLLogger.h"

namespace vl::fbold {

using json = nlohmann::json;

bool isError(const json& event) { return event.is_object() && event.value("isError", false) == true; }

std::string responseText(const json& event) {
    if (!event.is_object() || !event.contains("response") || !event["response"].is_string()) return {};
    return event["response"].get<std::string>();
}

json decodedResponse(const json& event) {
    if (!event.is_object() || !event.contains("response")) return nullptr;
    if (!event["response"].is_string()) return event["response"];
    auto decoded = platform::decodeJson(event["response"].get<std::string>());
    return decoded.value ? *decoded.value : json();
}

std::shared_ptr<platform::vendors::SocialNetworkPlugin> socialPlugin(Context& context, const std::string& clientName) {
    std::shared_ptr<platform::vendors::SocialNetworkPlugin> plugin;
    try {
        plugin = context.plugins().load<platform::vendors::SocialNetworkPlugin>(platform::vendors::SocialNetwork::kName);
    } catch (const Error&) {
        plugin = nullptr;  // a context without plug-ins
    }
    if (!plugin) context.get<VLLogger>().debugLine(clientName + ": no social-network plug-in.");
    return plugin;
}

void debugPrint(Context& context, const std::string& line) {
    const auto* root = context.find<VLConfigRoot>();
    if (root != nullptr && root->configVL.debug) context.get<VLLogger>().printLine(line);
}

}  // namespace vl::fbold
