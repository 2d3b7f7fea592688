// VLEconomyConfig: what the economy services share to reach their
// configuration modules and their stored tables. A stored table that cannot
// be read is reported; the service runs on defaults in memory and saves only
// once table storage has kept the unreadable copy aside.
#pragma once

#include <string>

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

// The game's configuration module `name` under configVL's configuration
// path ("VLConfig." + name); null when the game has none.
nlohmann::json loadConfigModule(Context& context, const std::string& name);

struct StoredTable {
    nlohmann::json table = nlohmann::json::object();
    bool unreadable = false;
    // The unreadable copy could not be kept aside: saving would destroy it.
    bool keepsFileIntact = false;
};

// Reads a table of the documents directory; an absent or unreadable one
// gives an empty object (the latter reported under `owner`).
StoredTable readStoredTable(Context& context, const std::string& fileName, const std::string& owner);
// Writes the table unless `keepsFileIntact`; false when nothing reached the disk.
bool writeStoredTable(Context& context, const nlohmann::json& table, const std::string& fileName,
                      bool keepsFileIntact, const std::string& owner);

// Runs `save` when the application is suspended or exits, while the answer lives.
platform::ScopedListener saveOnSuspendAndExit(Context& context, std::function<void()> save);

}  // namespace vl
