// StoreWithoutKeepAside: a table store that can read and write but never
// move unreadable data aside (as when no recovery name can be made), put in
// place of every strategy of a table storage.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "vlplinthlibrary/persistence/VLTableToDisk.h"

namespace testsupport {

class StoreWithoutKeepAside : public vl::VLTableStrategy {
public:
    explicit StoreWithoutKeepAside(vl::VLTableStrategy& store) : store_(store) {}
    vl::TableRead read(std::string_view name, platform::Directory directory,
                       const std::optional<vl::StrategyDefault>& fallback) override {
        return store_.read(name, directory, fallback);
    }
    bool write(const nlohmann::json& table, std::string_view name, platform::Directory directory) override {
        return store_.write(table, name, directory);
    }
    std::string getFilenameInDiskFor(std::string_view name) const override { return store_.getFilenameInDiskFor(name); }
    std::optional<std::string> keepAside(std::string_view, platform::Directory) override { return std::nullopt; }

private:
    vl::VLTableStrategy& store_;
};

// Every strategy the storage reads or writes through can no longer keep aside.
inline void keepNothingAside(vl::VLTableToDisk& disk) {
    std::set<std::string> paths(disk.fallbackPaths().begin(), disk.fallbackPaths().end());
    paths.insert(disk.primaryPath());
    for (const std::string& path : paths) {
        if (vl::VLTableStrategy* store = disk.strategyAt(path))
            disk.registerStrategy(path, std::make_shared<StoreWithoutKeepAside>(*store));
    }
}

}  // namespace testsupport
