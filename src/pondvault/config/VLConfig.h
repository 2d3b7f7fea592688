// VLConfig: the game's root configuration of the library: configVL,
// the store flags VLStore, the module-name redirects VLRequireConfig and the
// names of the mission events.
#pragma once

#include <string_view>

#include "vlplinthlibrary/core/VLConfigRoot.h"

namespace pv {

// Mission events, posted by the run with a value to the missions manager.
inline constexpr std::string_view kDistanceTraveledEvent = "kDistanceTraveledEvent";
inline constexpr std::string_view kSwingEvent = "kSwingEvent";
inline constexpr std::string_view kEnterCannonEvent = "kEnterCannonEvent";
inline constexpr std::string_view kCollectCoinsEvent = "kCollectCoinsEvent";
inline constexpr std::string_view kCollectTokensEvent = "kCollectTokensEvent";
inline constexpr std::string_view kUsedBuffEvent = "kUsedBuffEvent";
inline constexpr std::string_view kUsedCharacterEvent = "kUsedCharacterEvent";
inline constexpr std::string_view kReviveEvent = "kReviveEvent";

// The game's numeric identifier in the iOS store (a setting; the published
// build sets the real one).
inline constexpr std::string_view kAppStoreId = "123456789";

// The root configuration as the game's file leaves it: a release build for
// the Google store.
vl::VLConfigRoot makeVLConfig();

}  // namespace pv
