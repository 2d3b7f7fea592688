// VLInteractionGTMParser: interaction descriptions from remote tags. Each
// member of `gtmMacros` names an interaction id: a table is the description
// itself, anything else means the description is the remote tag of that key.
// The descriptions are copied; each criterion's `update` and `condition`
// names are checked against the caller's `actions`, then the built-in ones.
// An unknown update name is removed (the criterion ignores its signal); an
// unknown condition name is kept, so the interaction reports it and that
// criterion never holds. An `action` that names anything but the library's
// own prompts is removed and reported.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vlplinthlibrary/contents/VLInteractionCommonActions.h"

namespace vl {

class Context;

struct VLInteractionGTMParserParams {
    nlohmann::json gtmMacros;  // required: interaction id -> description or anything
    std::shared_ptr<const VLInteractionActions> actions;  // optional
};

struct VLInteractionsConfig {
    std::map<std::string, nlohmann::json> descriptions;  // by interaction id, ready for addInteraction
    std::shared_ptr<const VLInteractionActions> actions;  // hand these to addInteraction as well
    std::vector<std::string> problems;                    // what was removed or left unknown
};

class VLInteractionGTMParser {
public:
    // Throws vl::Error when `gtmMacros` is not a table.
    static VLInteractionsConfig newInteractionsConfig(Context& context, const VLInteractionGTMParserParams& params);
};

}  // namespace vl
