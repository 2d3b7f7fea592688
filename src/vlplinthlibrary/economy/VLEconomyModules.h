// VLEconomyModules: registers the economy's modules (the credits ledger, the
// product catalogue and database, upgradables, the shop, store transactions
// and store modules, the store redirector and timed offers) in the library's
// module table under their dotted paths.
#pragma once

#include <string>

namespace vl {

class VLModuleRegistry;

void registerEconomyModules(VLModuleRegistry& registry, const std::string& libPath = "vlplinthlibrary.");

}  // namespace vl
