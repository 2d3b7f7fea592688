// VLTableStoreAdapter: puts table storage (VLTableToDisk) behind the core
// services' TableStoreSeam, so the observable data store, clocks, alarms and
// the time manager keep their tables where every other service does.
// Start-up calls installTableStorage(context) once, before those services load.
#pragma once

#include "vlplinthlibrary/core/TableStoreSeam.h"

namespace vl {

class Context;

class VLTableStoreAdapter final : public TableStoreSeam {
public:
    explicit VLTableStoreAdapter(Context& context) : context_(context) {}
    StoredTable read(std::string_view name) override;
    bool write(std::string_view name, const nlohmann::json& table) override;

private:
    Context& context_;
};

// Installs the adapter as the context's table store.
void installTableStorage(Context& context);

}  // namespace vl
