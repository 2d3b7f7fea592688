// VLSocialContracts: what screens and services below the social subsystem
// call on the social-network client ("vlplinthlibrary.VLFB") through the
// module loader. A missing client is a reported missing module and the
// call does nothing.
#pragma once

#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace vl::contract {

struct SocialPosting {
    virtual ~SocialPosting() = default;
    // Queues the feed dialog of a post record {name, caption, description,
    // link, captionOptions, descriptionOptions}; `callback` (may be empty)
    // receives {isError, response}; a cancelled dialog answers isError.
    virtual void postToWall(const nlohmann::json& requestParams, std::function<void(const nlohmann::json&)> callback) = 0;
    // Opens the maker's page on the social network.
    virtual void openVelmoFBPage() = 0;
};

}  // namespace vl::contract
