// VLTableStoreAdapter: table storage behind the core services' seam.
#include "vlplinthlibrary/persistence/VLTableStoreAdapter.h"

#include <memory>

#include "vlplinthlibrary/core/VLContext.h"
#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace vl {

// Passes the core services' table reads and writes on to VLTableToDisk, always in the documents
// directory. A read translates the storage status into the seam's own, which has no separate value
// for a failed read. VLTableToDisk is looked up on each call, not when the adapter is installed.
StoredTable VLTableStoreAdapter::read(std::string_view name) {
    TableRead result = context_.get<VLTableToDisk>().readTable(name, platform::Directory::Documents);
    StoredTable stored;
    switch (result.status) {
        case TableReadStatus::Ok: stored.status = StoredTableStatus::Ok; break;
        case TableReadStatus::Absent: stored.status = StoredTableStatus::Absent; break;
        case TableReadStatus::Unreadable: stored.status = StoredTableStatus::Unreadable; break;
        case TableReadStatus::Refused: stored.status = StoredTableStatus::Refused; break;
        // Not known to be damaged, but nothing may replace it either.
        case TableReadStatus::Failed: stored.status = StoredTableStatus::Unreadable; break;
    }
    // Moved whatever the status; it holds a stored value only when the status is Ok.
    stored.table = std::move(result.table);
    return stored;
}

bool VLTableStoreAdapter::write(std::string_view name, const nlohmann::json& table) {
    return context_.get<VLTableToDisk>().write(table, name, platform::Directory::Documents);
}

// The adapter keeps a reference to the context, so it must not be used after the context is gone.
void installTableStorage(Context& context) {
    context.set<TableStoreSeam>(std::make_shared<VLTableStoreAdapter>(context));
}

}  // namespace vl
