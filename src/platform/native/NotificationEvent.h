// NotificationEvent: the runtime event that carries local notifications,
// remote (push) notifications and the push registration's device token:
// "notification" with {"type": "local" | "remote" | "remoteRegistration", ...}.
#pragma once

#include <string_view>

namespace platform::notification_event {

inline constexpr std::string_view kName = "notification";
inline constexpr std::string_view kLocal = "local";
inline constexpr std::string_view kRemote = "remote";
inline constexpr std::string_view kRemoteRegistration = "remoteRegistration";
// applicationState: "active" when it arrived while the game ran in front,
// "inactive" when it was delivered at the next start.
inline constexpr std::string_view kActive = "active";
inline constexpr std::string_view kInactive = "inactive";

}  // namespace platform::notification_event
