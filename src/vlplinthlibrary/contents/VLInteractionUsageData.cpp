// VLInteractionUsageData: the interactions' persistent table (see the header).
#include "vlplinthlibrary/contents/VLInteractionUsageData.h"

#include "platform/Runtime.h"
#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/core/VLTimer.h"
#include "vlplinthlibrary/persistence/VLStorageReporter.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

VLInteractionUsageData::VLInteractionUsageData(Context& context) : context_(context) {
    TableRead stored = context_.get<VLTableToDisk>().readTable(kFileName);
    // A missing file is the normal first run: it matches neither branch, so the table stays empty,
    // writing stays allowed and nothing is reported.
    if (stored.ok() && stored.table.is_object()) {
        table_ = std::move(stored.table);
    } else if (stored.status != TableReadStatus::Absent) {
        // When no copy was kept aside, save() refuses to write for the rest of the run and changes
        // live only in memory. A file that was read but holds no table takes this path too.
        writable_ = stored.keptAside;  // the player's copy is safe elsewhere only when kept aside
        storageReporter(context_).error("VLInteractionUsageData: the usage data could not be read; starting empty");
    }
    auto& runtime = context_.runtime();
    systemListener_ = platform::ScopedListener(
        runtime.events(), runtime.events().addListener("system", [this](const platform::Event& event) {
            const std::string type = event.data.value("type", std::string());
            // Saves directly instead of through changed(), because a timer set now might not fire
            // before the program stops.
            if (type == platform::system_event::kSuspend || type == platform::system_event::kExit) save();
        }));
}

// Returns a reference into the shared table, so whoever edits it must call changed() to have it
// written. A stored value that is not a table is replaced by an empty one.
nlohmann::json& VLInteractionUsageData::entry(const std::string& id) {
    nlohmann::json& found = table_[id];
    if (!found.is_object()) found = nlohmann::json::object();
    return found;
}

void VLInteractionUsageData::changed() {
    // The first change sets the mark and starts the timer, and later ones return here: three
    // changes before it fires make one write.
    if (pending_) return;
    pending_ = true;
    context_.get<VLTimer>().performWithDelay(0, [this](const TimerFiring&) {
        // A save on suspend or by a direct call clears the mark, and the timer then has nothing
        // left to write.
        if (pending_) save();
    });
}

bool VLInteractionUsageData::save() {
    // Cleared before the write and whatever its result, so after a failed write the next changed()
    // can schedule another.
    pending_ = false;
    if (!writable_) return false;
    return context_.get<VLTableToDisk>().write(table_, kFileName);
}

}  // namespace vl
