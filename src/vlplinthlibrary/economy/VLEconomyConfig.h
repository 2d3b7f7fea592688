// VLEconomyConfig: what the economy services share to reach their
// configuration modules and their stored tables. A stored table that cannot
// be read, or reads but is no record (an object), is reported; the service
// runs on defaults in memory and saves only once table storage has kept the
// unusable copy aside (tried again at each save). One that could not be
// read just now is never replaced in this run. Tables changed by one purchase are saved together,
// all or nothing across a crash.
#pragma once

#include <string>

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Events.h"

namespace vl {

class Context;

// The game's configuration module `name` under configVL's configuration
// path ("VLConfig." + name); null when the game has none.
nlohmann::json loadConfigModule(Context& context, const std::string& name);

struct StoredTable {
    nlohmann::json table = nlohmann::json::object();
    bool stored = false;  // the store held a usable table under the name
    bool unreadable = false;
    // The unreadable copy could not be kept aside, or the store could not be
    // read just now: saving would destroy it.
    bool keepsFileIntact = false;
};

// Reads a table of the documents directory; an absent or unreadable one
// gives an empty object (the latter reported under `owner`).
StoredTable readStoredTable(Context& context, const std::string& fileName, const std::string& owner);
// Writes the table unless the file must be kept intact: `keepsFileIntact`
// is cleared once the unusable copy could be kept aside after all. False
// when nothing reached the disk.
bool writeStoredTable(Context& context, const nlohmann::json& table, const std::string& fileName,
                      bool& keepsFileIntact, const std::string& owner);

// One owner's table in a save of several together.
struct StagedTable {
    std::string fileName;
    const nlohmann::json* table = nullptr;
    bool* keepsFileIntact = nullptr;  // the owner's flag (see writeStoredTable)
    std::string owner;
};

// Saves the tables all or nothing (none when one of them must keep its file
// intact); false when they are not all on disk yet.
bool writeStoredTables(Context& context, const std::vector<StagedTable>& tables);

// Runs `save` when the application is suspended or exits, while the answer lives.
platform::ScopedListener saveOnSuspendAndExit(Context& context, std::function<void()> save);

}  // namespace vl
