// VLInteractionUsageData: what the interactions remember, one table for the
// whole program keyed by interaction id, each entry a table of criterion
// values plus `version`. Read once through the table store
// ("VLInteractionsUsageDataFileName.json"); written whole, at most once a
// frame, after every change, and on suspend and exit. A stored file that
// cannot be read is reported and never overwritten by this run.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

class VLInteractionUsageData {
public:
    static constexpr const char* kFileName = "VLInteractionsUsageDataFileName.json";

    explicit VLInteractionUsageData(Context& context);

    // The entry of an interaction, made empty on first use.
    nlohmann::json& entry(const std::string& id);
    const nlohmann::json& table() const { return table_; }
    // Schedules the write for the next frame (several changes, one write).
    void changed();
    // Writes now; false when it did not reach the disk or may not be written.
    bool save();

private:
    Context& context_;
    nlohmann::json table_ = nlohmann::json::object();
    bool writable_ = true;
    bool pending_ = false;
    platform::ScopedListener systemListener_;
};

}  // namespace vl
