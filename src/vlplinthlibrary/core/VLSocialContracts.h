// VLSocialContracts: what other subsystems call on the social-network client
// (VLFB), which they reach by name through the module loader. The client
// offers the interface as a facet of its module value; until it exists the
// call is a reported missing module that does nothing visible.
#pragma once

#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace vl::contract {

// The social network's feed dialogue, built from `requestParams` ({name,
// caption, description, link, captionOptions, descriptionOptions});
// `callback` later gets {isError, response} (a cancelled dialogue is an error).
struct WallPost {
    virtual ~WallPost() = default;
    virtual void postToWall(const nlohmann::json& requestParams,
                            std::function<void(const nlohmann::json& response)> callback) = 0;
};

}  // namespace vl::contract
